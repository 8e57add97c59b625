#include "logbook/app/EntrySpeech.h"
#include "common/platform/Resets.h"

#include "common/platform/SpeechModule.h"

// ---- Speech ------------------------------------------------------------------------------------------

namespace {
EntrySpeech* installedSpeech = nullptr;
} // namespace

EntrySpeech& EntrySpeech::current() {
    if (installedSpeech) return *installedSpeech;
    static SystemSpeech system;
    return system;
}

void EntrySpeech::install(EntrySpeech* speaker) {
    installedSpeech = speaker;
}

QString SystemSpeech::engine() {
    Speech::Module* module = Speech::Load();
    if (!module) return {};
    // Speech Dispatcher first (the desktop's own voice), then flite, which needs no daemon.
    const QStringList engines = module->availableEngines();
    for (const char* name : {"speechd", "flite"})
        if (engines.contains(QLatin1String(name))) return QLatin1String(name);
    return engines.isEmpty() ? QString() : engines.first();
}

std::unique_ptr<Speech::Voice> SystemSpeech::voice(const QString& engine) {
    Speech::Module* module = Speech::Load();
    return module ? module->createVoice(engine) : nullptr;
}

SystemSpeech::SystemSpeech() = default;
SystemSpeech::~SystemSpeech() = default;

void SystemSpeech::say(const QString& text) {
    if (!tts_) {
        const QString name = engine();
        if (name.isEmpty()) return;
        tts_ = voice(name);
        if (!tts_) return;
    }
    if (tts_->state() == Speech::State::Error) return;
    tts_->say(text);
}

namespace {
// Back to the system's speech.
const Resets::Registration kReset(QStringLiteral("EntrySpeech"), [] { EntrySpeech::install(nullptr); });
} // namespace
