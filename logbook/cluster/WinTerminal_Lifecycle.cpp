// How a terminal window comes up and goes down: the settings it reads when it opens and writes when
// it closes, the openers of the application's window commands, and the window-menu commands.
#include "logbook/cluster/WinTerminal.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/QuietShow.h"
#include "common/ui/WindowPlacement.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/cluster/ClusterWindows.h"
#include "logbook/cluster/SpotOutput.h"
#include "logbook/db/DBModul.h"
#include "logbook/texts/Localisations.h"

#include <QComboBox>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include "common/ui/OutputArea.h"
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <utility>

namespace {

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

const bool kMenuItems = WinTerminal::AddMenuItems(
    ToolFrame{}, {{"WindowProperties", [](WinTerminal& w, int) { return ClusterWindows::Properties(w.EditIn); }}});

// The opener's steps once the window is made: number, node row and bounds, given before it is
// shown (a window mapped at one place and then moved stands unpainted meanwhile), then shown, then
// Connect.
WinTerminal* openNumbered(int n, plistDict* settings, bool byItself) {
    auto* t = new WinTerminal();
    if (!t->Event_Open()) return nullptr;
    t->myindex = n;
    std::unique_ptr<plist> prefs;
    if (!settings) {
        prefs = std::make_unique<plist>(prefsFile());
        settings = prefs->root.get();
    }
    const QString suffix = n == 1 ? QString() : QStringLiteral("_%1").arg(n);
    const int row = settings->GetInteger(QStringLiteral("ClusterIndex") + suffix, 0);
    if (row >= 0 && row < t->PopCluster->count()) t->PopCluster->setCurrentIndex(row);
    const bool storedBounds = settings->Exists(QStringLiteral("WinTerminal") + suffix);
    settings->GetWindow(QStringLiteral("WinTerminal") + suffix, t);
    if (!storedBounds) WindowPlacement::PlaceNew(t);
    if (byItself)
        QuietShow::Show(t);
    else
        t->show();
    t->ConnectAtOpen();
    return t;
}

} // namespace

QString WinTerminal::CrLfLineEnds(const QString& text) {
    QString t = text;
    t.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("\r\n"));
    return t;
}

WinTerminal* WinTerminal::OpenDefault(plistDict* settings, bool byItself) {
    for (WinTerminal* t : Open())
        t->raise();
    if (WinTerminal* d = Default()) {
        d->show();
        d->raise();
        return d;
    }
    return openNumbered(1, settings, byItself);
}

WinTerminal* WinTerminal::OpenNew() {
    int n = 2;
    auto taken = [](int i) {
        for (WinTerminal* t : Open())
            if (t->myindex == i) return true;
        return false;
    };
    while (n <= 100 && taken(n))
        ++n;
    if (n > 100) return nullptr;
    return OpenNumbered(n);
}

WinTerminal* WinTerminal::OpenNumbered(int n, plistDict* settings, bool byItself) {
    if (n == 1) return OpenDefault(settings, byItself);
    return openNumbered(n, settings, byItself);
}

QString WinTerminal::suffix() const {
    return myindex == 1 ? QString() : QStringLiteral("_%1").arg(myindex);
}

bool WinTerminal::Event_Open() {
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        closing_ = true;
        deleteLater();
        return false;
    }
    opened_ = true;
    App* app = App::instance();
    if (app) {
        SpotOutput::CopyColours(*this, *app);
        QPalette p = centralWidget()->palette();
        p.setColor(QPalette::Window, app->WinBGColour);
        centralWidget()->setPalette(p);
        QPalette e = EditCmd->palette();
        e.setColor(QPalette::Base, app->EditFieldBGColour);
        e.setColor(QPalette::Text, app->EditTextColour);
        EditCmd->setPalette(e);
        QPalette o = EditIn->palette();
        o.setColor(QPalette::Base, app->ClusterColour);
        o.setColor(QPalette::Text, app->ClusterTextColour);
        EditIn->setPalette(o);
    }

    plist prefs(prefsFile());
    plistDict& r = *prefs.root;
    MarkForDxMarathon = r.GetBoolean(QStringLiteral("MarkForDxMarathon"), false);
    QFont f = EditIn->font();
    f.setPixelSize(qMax(6, r.GetInteger(QStringLiteral("WinTerminalFontSize"), 12)));
    EditIn->setFont(f);
    Style = r.GetInteger(QStringLiteral("WinTerminalStyle"), 0);
    SpotOutput::ReadSettings(r, *this);
    AutoConnect = OrgAutoConnect = r.GetBoolean(QStringLiteral("AutoConnect"), false);

    // The nodes' passwords are the keyring's, which may take its time (a prompt, a keyring still
    // locked): they are read once the window is up, when a connection first needs them (or soon
    // after the opening), and the connection waits for them.
    DXCluster = Cluster::NodeList(r, false);
    passwordsRead_ = false;
    QTimer::singleShot(0, this, &WinTerminal::loadPasswords);
    {
        const QSignalBlocker block(PopCluster);
        PopCluster->clear();
        for (const Cluster& c : DXCluster)
            PopCluster->addItem(c.name);
        PopCluster->setCurrentIndex(0);
    }
    PopCluster_Change();

    setWindowTitle(Localisations::Title_Terminal());

    for (int i = 1; i <= 8; ++i) {
        QPushButton* b = PushDX(i);
        b->setText(r.GetString(QStringLiteral("DxCaption_%1").arg(i), QStringLiteral("Macro %1").arg(i)));
        Macro[size_t(i)] = r.GetString(QStringLiteral("DxText_%1").arg(i), QString());
        if (!Macro[size_t(i)].trimmed().isEmpty()) {
            b->setEnabled(true);
        } else if (i == 1) {
            Macro[1] = QStringLiteral("show/dx/10 %tx");
            b->setText(QStringLiteral("sh/dx"));
        } else if (i == 2) {
            Macro[2] = QStringLiteral("show/wwv  %tx");
            b->setText(QStringLiteral("sh/wwv"));
        } else {
            b->setEnabled(false);
        }
    }

    SpotInExtraWindow = r.GetBoolean(QStringLiteral("SpotExtraWindow"), true);
    eMailAddress = r.GetString(QStringLiteral("EmailTo"), QString()).trimmed();
    UseEmailAlert = r.GetBoolean(QStringLiteral("CheckUseEmailAlert"), false);
    UseGrowlAlert = r.GetBoolean(QStringLiteral("CheckUseGrowl"), false);
    AnnounceDxMarathon = r.GetBoolean(QStringLiteral("CheckDxMarathonAnnounce"), false);
    AnnounceDxMarathonPerBand = r.GetBoolean(QStringLiteral("CheckDxMarathonPerBandAnnounce"), false);
    ClusterInitCmd = CrLfLineEnds(r.GetString(QStringLiteral("ClusterInitCmd"), QStringLiteral("sh/dx/50")));

    if (UseGrowlAlert) {
        if (ExternalActions::Is_Growl_Running().toUpper() == QStringLiteral("FALSE")) {
            MsgBox(Localisations::Msg_Growlisnotrunning_());
            UseGrowlAlert = false;
        } else {
            ExternalActions::Growl_Init();
        }
    }
    return true;
}

void WinTerminal::loadPasswords() {
    if (passwordsRead_ || loadingPasswords_ || closing_) return;
    // The keyring answers through the event loop: the window may close meanwhile, a connect asked
    // for meanwhile waits for the answers, and the list is only written while it is still the one
    // that was read.
    loadingPasswords_ = true;
    const std::vector<Cluster> asked = DXCluster;
    QStringList keys;
    for (size_t i = 1; i < asked.size(); ++i)
        keys << asked[i].CredentialKey();
    CredentialStore::readThen(keys, this, [this, asked] {
        loadingPasswords_ = false;
        if (closing_) return;
        passwordsUnread_.clear();
        for (size_t i = 1; i < asked.size(); ++i) {
            Cluster c = asked[i];
            const std::optional<CredentialStore::ReadResult> r = CredentialStore::known(c.CredentialKey());
            if (!r || r->status == CredentialStore::Status::Failed)
                passwordsUnread_.insert(c.CredentialKey(),
                                        r ? r->error : QStringLiteral("The credential store did not answer"));
            c.LoadPassword();
            if (i < DXCluster.size() && DXCluster[i].CredentialKey() == c.CredentialKey())
                DXCluster[i].Password = c.Password;
        }
        passwordsRead_ = true;
        // The operator may unlock the keyring later: what it did not give is read then, once.
        if (!passwordsUnread_.isEmpty() && !std::exchange(unlockWatched_, true))
            CredentialStore::afterUnlock(this, [this] {
                unlockWatched_ = false;
                if (closing_ || passwordsUnread_.isEmpty()) return;
                passwordsRead_ = false;
                loadPasswords();
            });
        if (std::exchange(connectWaiting_, false)) {
            // This read is the connect's own: not read again until the next one.
            const bool was = std::exchange(passwordsJustRead_, true);
            connectTo();
            passwordsJustRead_ = was;
        }
    });
}

void WinTerminal::ConnectAtOpen() {
    // The opening's connect is the button's, made whatever state the button is in: the window may
    // not be able to take a press yet, and the passwords may still be on their way.
    if (AutoConnect) connectNow();
}

void WinTerminal::Event_Close() {
    App* app = App::instance();
    if (TCP) TCP->abort();
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    plistDict& r = *prefs.root;
    if (myindex >= 1) {
        r.SetInteger(QStringLiteral("ClusterIndex") + suffix(), PopCluster->currentIndex());
        r.SetWindow(QStringLiteral("WinTerminal") + suffix(), this);
    }
    r.SetInteger(QStringLiteral("WinTerminalFontSize"), EditIn->font().pixelSize());
    r.SetInteger(QStringLiteral("WinTerminalStyle"), Style);
    prefs.Save();
    if (app && app->WinMainIsOpen) MainWindow::MakeCallFieldActive();
}
