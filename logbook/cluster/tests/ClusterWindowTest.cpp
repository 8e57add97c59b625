// The terminal window tests' surroundings, built here so that their header names the windows only.
#include "logbook/cluster/tests/ClusterWindowTest.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTcpSocket>

ClusterWindowTest::ClusterWindowTest() = default;
ClusterWindowTest::~ClusterWindowTest() = default;

void ClusterWindowTest::SetUp() {
    DBModul::Reset();
    bar = std::make_unique<MenuBar1>();
    app = std::make_unique<App>();
    app->networkAvailable = [] { return true; };
    w = MainWindowKit::Open();
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
    ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log"))).has_value());
    WinTerminal::setTimeScale(kScale);
}

void ClusterWindowTest::TearDown() {
    MainWindowKit::CloseAll(w, app, bar);
}

QLineEdit* ClusterWindowTest::field(const char* name) const {
    return MainWindowKit::Control<QLineEdit>(*w, QLatin1String(name));
}

QPlainTextEdit* ClusterWindowTest::dxPane() const {
    return MainWindowKit::Control<QPlainTextEdit>(*w, QStringLiteral("TextDX"));
}

void ClusterWindowTest::settings(bool autoConnect, const QByteArray& login, const QByteArray& password,
                                 const QString& initCmd) {
    plist p(prefsPath());
    p.root->SetBoolean("AutoConnect", autoConnect);
    p.root->child("Cluster")->SetString("0", QStringLiteral("Test#127.0.0.1#%1#%2#%3")
                                                 .arg(node.port())
                                                 .arg(QString::fromUtf8(login), QString::fromUtf8(password)));
    p.root->SetInteger("ClusterIndex", 1);
    p.root->SetString("ClusterInitCmd", initCmd);
    p.Save();
}

WinTerminal* ClusterWindowTest::open() {
    WinTerminal* t = WinTerminal::OpenDefault();
    if (t)
        QObject::connect(t, &QWidget::windowTitleChanged, t, [this](const QString& title) { titles << title; });
    return t;
}

bool ClusterWindowTest::connected(WinTerminal* t) {
    return t->TCP->state() == QAbstractSocket::ConnectedState;
}

void ClusterWindowTest::analyseSpots(const QStringList& lotwUsers) {
    ASSERT_TRUE(loadCountryData());
    logCheckQSOs();
    app->LoTW_Users = lotwUsers;
    const SpotOptions defaults;
    app->DXnotWkdDXCC = defaults.red;
    app->DXnotCfdDXCC = defaults.yellow;
    app->DXnotWkdSlot = defaults.blue;
    app->DXnotCfdSlot = defaults.green;
    app->DXunknownDXCC = defaults.magenta;
    app->DXannouncedStation = defaults.lightred;
    app->DXwkdStation = defaults.darkgreen;
    MainWindowKit::SetOwnLocator(*w, QStringLiteral("JO62QM"));
}
