#include "common/platform/Notifier.h"

#include "common/platform/Logging.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QDebug>

#include <atomic>

namespace {

class SilentNotifier final : public Notifier {
public:
    void message(const QString& text) override { qCInfo(lcPlatform()).noquote() << "message:" << text; }
    int question(const QString& text, const QStringList&, int defaultButton, int) override {
        qCInfo(lcPlatform()).noquote() << "question:" << text;
        return defaultButton;
    }
    void beep() override {}
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

// What a program with nobody at it says: one line per message, the program's name before it, said
// once. The line is a record of the log, which the toolkit writes to standard error (the terminal,
// and the session's journal of a program the desktop started) or hands to the handler that takes
// the log instead; a second copy written beside it would show every message twice at the terminal.
class StandardErrorNotifier final : public Notifier {
public:
    void message(const QString& text) override { say(text); }
    int question(const QString& text, const QStringList& buttons, int defaultButton,
                 int cancelButton) override {
        const int chosen = cancelButton >= 0 ? cancelButton : defaultButton;
        say(text + (chosen >= 0 && chosen < buttons.size() ? QStringLiteral(" [%1]").arg(buttons[chosen])
                                                           : QString()));
        return chosen;
    }
    void beep() override {}
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }

private:
    static void say(const QString& text) {
        // The default category: its lines carry no category's name, so the line reads as the
        // program's own ("Talvor: ..."), and no rule that quiets a subsystem's log drops it.
        qWarning().noquote()
            << (QCoreApplication::applicationName() + QStringLiteral(": ") + text).simplified();
    }
};

SilentNotifier gSilent;
thread_local int gUnattended = 0;
StandardErrorNotifier gStandardError;
std::atomic<Notifier*> gCurrent{&gSilent};
const Resets::Registration kReset(QStringLiteral("Notifier"), [] { Notifier::install(nullptr); });

} // namespace

Notifier& Notifier::current() {
    return speaksToStandardError() ? gStandardError : *gCurrent.load();
}

bool Notifier::speaksToStandardError() {
    return ProgramQuit::isSignalled();
}

void Notifier::install(Notifier* n) { gCurrent.store(n ? n : &gSilent); }

Notifier::Unattended::Unattended() {
    ++gUnattended;
}

Notifier::Unattended::~Unattended() {
    --gUnattended;
}

bool Notifier::Unattended::held() {
    return gUnattended > 0;
}
