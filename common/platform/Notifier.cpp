#include "common/platform/Notifier.h"

#include "common/platform/Logging.h"

#include "common/platform/Resets.h"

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

SilentNotifier gSilent;
thread_local int gUnattended = 0;
std::atomic<Notifier*> gCurrent{&gSilent};
const Resets::Registration kReset(QStringLiteral("Notifier"), [] { Notifier::install(nullptr); });

} // namespace

Notifier& Notifier::current() { return *gCurrent.load(); }

void Notifier::install(Notifier* n) { gCurrent.store(n ? n : &gSilent); }

Notifier::Unattended::Unattended() { ++gUnattended; }

Notifier::Unattended::~Unattended() { --gUnattended; }

bool Notifier::Unattended::held() { return gUnattended > 0; }
