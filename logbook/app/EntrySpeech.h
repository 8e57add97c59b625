#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Speech {
class Voice;
}

// ---- Speech ------------------------------------------------------------------------------------------
// Everything the logbook says goes through one speaker: the system's speech for real, a recording
// one in tests.
class EntrySpeech {
public:
    virtual ~EntrySpeech() = default;
    virtual void say(const QString& text) = 0;
    // The speaker in use: the installed one, else the system's speech.
    static EntrySpeech& current();
    // nullptr returns to the system's speech.
    static void install(EntrySpeech* speaker);
};

// The system's speech through the speech module; the engine is chosen by name, since an engine
// left to Qt's default may be none at all.
class SystemSpeech final : public EntrySpeech {
public:
    SystemSpeech();
    ~SystemSpeech() override;
    void say(const QString& text) override;
    // The engine to speak with: Speech Dispatcher, else flite, else whatever Qt offers; empty when
    // there is none (or no speech module).
    static QString engine();
    // A voice of that engine; null without the speech module.
    static std::unique_ptr<Speech::Voice> voice(const QString& engine);

private:
    std::unique_ptr<Speech::Voice> tts_;
};

// Keeps every sentence instead of speaking it.
class RecordingSpeech final : public EntrySpeech {
public:
    QStringList said;
    void say(const QString& text) override { said << text; }
};
