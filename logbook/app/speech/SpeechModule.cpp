// The speech module: Qt's speech behind the programs' own small interface
// (common/platform/SpeechModule.h).
#include "common/platform/SpeechModule.h"

#include <QTextToSpeech>

namespace {

// Each voice owns its speech engine object, and states cross the interface as plain integers. The
// casts here hold only as long as both enumerations number the states alike, which the assertion
// further down checks at build time for the four states it names.
class QtVoice final : public Speech::Voice {
public:
    explicit QtVoice(const QString& engine)
        : tts_(engine) {}
    void say(const QString& text) override { tts_.say(text); }
    Speech::State state() const override { return Speech::State(int(tts_.state())); }
    void onStateChanged(std::function<void(Speech::State)> handler) override {
        // One handler at a time: the previous connection goes first, or an old handler would be
        // called beside the new one. On the first call the connection is empty and this does
        // nothing.
        QObject::disconnect(connection_);
        connection_ = QObject::connect(&tts_, &QTextToSpeech::stateChanged, &tts_,
                                       [handler = std::move(handler)](QTextToSpeech::State s) {
                                           handler(Speech::State(int(s)));
                                       });
    }

private:
    QTextToSpeech tts_;
    QMetaObject::Connection connection_;
};

class QtSpeech final : public Speech::Module {
public:
    QStringList availableEngines() override { return QTextToSpeech::availableEngines(); }
    std::unique_ptr<Speech::Voice> createVoice(const QString& engine) override {
        return std::make_unique<QtVoice>(engine);
    }
};

// The states are told across by their numbers.
static_assert(int(QTextToSpeech::Ready) == int(Speech::State::Ready) &&
              int(QTextToSpeech::Speaking) == int(Speech::State::Speaking) &&
              int(QTextToSpeech::Paused) == int(Speech::State::Paused) &&
              int(QTextToSpeech::Error) == int(Speech::State::Error));

} // namespace

extern "C" Q_DECL_EXPORT Speech::Module* talvor_speech_module() {
    // Built on the first call and shared by later ones; callers must not delete it.
    static QtSpeech module;
    return &module;
}
