#include "logbook/app/EntrySpeech.h"
#include "common/platform/Resets.h"

#include <QTextToSpeech>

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
    // Speech Dispatcher first (the desktop's own voice), then flite, which needs no daemon.
    const QStringList engines = QTextToSpeech::availableEngines();
    for (const char* name : {"speechd", "flite"})
        if (engines.contains(QLatin1String(name))) return QLatin1String(name);
    return engines.isEmpty() ? QString() : engines.first();
}

SystemSpeech::SystemSpeech() = default;
SystemSpeech::~SystemSpeech() = default;

void SystemSpeech::say(const QString& text) {
    if (!tts_) {
        const QString name = engine();
        if (name.isEmpty()) return;
        tts_ = std::make_unique<QTextToSpeech>(name);
    }
    if (tts_->state() == QTextToSpeech::Error) return;
    tts_->say(text);
}

namespace {
// Back to the system's speech.
const Resets::Registration kReset(QStringLiteral("EntrySpeech"), [] { EntrySpeech::install(nullptr); });
} // namespace
