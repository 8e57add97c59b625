#include "logbook/app/tests/OpenedWindows.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/FakeTnc.h"

WinTerminal* openFirstTerminal(const QString& log) {
    const bool borrowed = DBModul::DBase() == nullptr;
    if (borrowed) DBModul::SetDBase(log);
    WinTerminal* t = WinTerminal::OpenDefault();
    if (borrowed) DBModul::ClearDBase();
    return t;
}

void nameTncPort(const FakeTnc& tnc) {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.root->SetString(QStringLiteral("TNCPort"), tnc.slavePath());
    p.Save();
}

OpenTnc::OpenTnc()
    : tnc_(std::make_unique<FakeTnc>()) {
    nameTncPort(*tnc_);
    Windows::Show(QStringLiteral("WinTNC"));
}

OpenTnc::~OpenTnc() {
    Windows::Close(QStringLiteral("WinTNC"));
}

bool OpenTnc::isOpen() const {
    return Windows::Opened(QStringLiteral("WinTNC"));
}
