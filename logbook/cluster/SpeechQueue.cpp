#include "logbook/cluster/SpeechQueue.h"

#include "common/platform/Resets.h"
#include "logbook/app/EntrySpeech.h"

#include "common/platform/SpeechModule.h"

#include <deque>
#include <memory>

namespace {

// The system's voice of the queue; its state tells when the next sentence may start.
struct Voice {
    std::unique_ptr<Speech::Voice> tts;
    std::deque<QString> waiting;
    bool failed = false;

    bool ready() {
        if (tts || failed) return tts != nullptr;
        const QString engine = SystemSpeech::engine();
        if (engine.isEmpty()) {
            failed = true;
            return false;
        }
        tts = SystemSpeech::voice(engine);
        if (!tts) {
            failed = true;
            return false;
        }
        tts->onStateChanged([this](Speech::State s) {
            if (s == Speech::State::Ready) next();
            if (s == Speech::State::Error) waiting.clear();
        });
        return true;
    }
    void next() {
        if (waiting.empty() || !tts || tts->state() == Speech::State::Speaking) return;
        const QString s = waiting.front();
        waiting.pop_front();
        tts->say(s);
    }
};

Voice& voice() {
    static Voice v;
    return v;
}

const Resets::Registration kReset(QStringLiteral("SpeechQueue"), [] { voice().waiting.clear(); });

} // namespace

namespace SpeechQueue {

void Say(const QString& sentence) {
    // A speaker installed in place of the system's (a recording one) takes each sentence as it comes.
    if (!dynamic_cast<SystemSpeech*>(&EntrySpeech::current())) {
        EntrySpeech::current().say(sentence);
        return;
    }
    Voice& v = voice();
    if (!v.ready()) return;
    v.waiting.push_back(sentence);
    // A burst of spots must not leave the voice minutes behind: the oldest waiting one goes.
    while (v.waiting.size() > size_t(kMostWaiting))
        v.waiting.pop_front();
    v.next();
}

int Waiting() {
    return int(voice().waiting.size());
}

} // namespace SpeechQueue
