#pragma once

// A main window in private folders for the fldigi link's tests, with the small country list and,
// when asked, a log file; helpers for the settings and the link's XML-RPC replies. The window is
// built in FLdigiTest.cpp, so the tests are not recompiled with its form.

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/tests/MigrationTestSupport.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR.h"
#include "testing/TestSession.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimeZone>

#include <memory>

class MainWindowFace;
class QMainWindow;

class FLdigiTest : public ::testing::Test {
protected:
    std::unique_ptr<TestSession> session = std::make_unique<TestSession>();
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<QMainWindow> w;

    FLdigiTest();
    ~FLdigiTest() override;
    void SetUp() override;
    void TearDown() override;

    // The window as the link is handed it; a control of its form by name.
    MainWindowFace& face();
    template <class T> T* control(const QString& name) const { return MainWindowKit::Control<T>(*w, name); }

    static QString prefsPath() { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }
    template <typename F> static void writePrefs(F&& fill) {
        plist p(prefsPath());
        fill(*p.root);
        p.Save();
    }
    static QString prefString(const QString& key) {
        plist p(prefsPath());
        return p.root->Exists(key) ? p.root->GetString(key) : QStringLiteral("<missing>");
    }
    // The link pointed at a server on 127.0.0.1 and its settings loaded.
    void useServer(quint16 port, bool sendTrx = true) {
        writePrefs([&](plistDict& d) {
            d.SetString("FldHost", "127.0.0.1");
            d.SetString("FldPort", QString::number(port));
            d.SetBoolean("FldSendTRX", sendTrx);
        });
        FLdigi::FldInit(face());
    }
    // A new log file, the program's log.
    QString makeLog() {
        const std::optional<QString> made = DBModul::CreateDBFile(session->xdg.path("Log"));
        EXPECT_TRUE(made.has_value());
        return made.value_or(QString());
    }
};

// An XML-RPC reply of fldigi's kind (indented) with one value.
inline QByteArray rpcReply(const QByteArray& value) {
    return "<?xml version=\"1.0\"?>\n<methodResponse><params><param>\n\t<value>" + value +
           "</value>\n</param></params></methodResponse>\n";
}
