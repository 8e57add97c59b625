#pragma once

// A main window in private folders with a real log, the web services on 127.0.0.1 and the
// neighbours that stand in recording what they were asked. OnlineTestSupport.cpp builds the window,
// so the tests are not recompiled with its form or state; they reach its controls by name through
// MainWindowKit and its online part through `online`.

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/UCSDB.h"
#include "logbook/online/WinMain_Online.h"
#include "testing/FakeServices.h"
#include "testing/LocalHttpServer.h"
#include "testing/TestSession.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

class LogListView;

class OnlineTest : public ::testing::Test {
protected:
    TestSession s;
    LocalHttpServer server;
    FakeServices services{server};
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<QMainWindow> main;
    // The window's online part (the accounts, the sockets, the menu commands of the services).
    WinMain_Online* online = nullptr;
    QStringList asked;
    QString log;

    void SetUp() override;
    void TearDown() override;

    // A control of the main window's form by its name.
    template <class T> T* control(const char* name) const {
        return MainWindowKit::Control<T>(*main, QLatin1String(name));
    }
    // The main window's log list.
    LogListView* logList() const;

    template <typename F> void writePrefs(F&& fill) {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        fill(*p.root);
        p.Save();
    }

    struct Row {
        const char* call;
        const char* lotw = "W";
        const char* eqsl = "W";
        const char* qsl = "W";
        const char* satname = "";
        const char* note = "";
        const char* satmode = "";
    };
    static QSO qsoOf(const Row& r, int i) {
        QSO q;
        q.Callsign = QLatin1String(r.call);
        q.DateTime = QStringLiteral("2024-05-%1 12:%2:00")
                         .arg(i + 1, 2, 10, QLatin1Char('0'))
                         .arg(i, 2, 10, QLatin1Char('0'));
        q.Band = QStringLiteral("20m");
        q.QRG = QStringLiteral("14025");
        q.Mode = QStringLiteral("CW");
        q.rstRX = q.rstTX = QStringLiteral("599");
        q.QSL = QLatin1String(r.qsl);
        q.LotWQSL = QLatin1String(r.lotw);
        q.eQSL = QLatin1String(r.eqsl);
        // "NUL": the single character of code 0, the "no value" text of older logs.
        q.SatName = qstrcmp(r.satname, "NUL") == 0 ? QString(QChar(0)) : QLatin1String(r.satname);
        q.SatMode = QLatin1String(r.satmode);
        q.note = QLatin1String(r.note);
        return q;
    }
    // A log with these QSOs (ids 1, 2, ...), open as the program's log and shown whole in the list.
    void openLog(const std::vector<Row>& rows) {
        const std::optional<QString> made = DBModul::CreateDBFile(s.xdg.path(QStringLiteral("log")));
        ASSERT_TRUE(made.has_value());
        log = *made;
        std::vector<QSO> qsos;
        for (std::size_t i = 0; i < rows.size(); ++i)
            qsos.push_back(qsoOf(rows[i], int(i)));
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
        DBModul::SetLogListQuery(DBModul::ViewModeQuery(0, 2024));
        DBModul::LogQuery();
    }
    void addQso(const Row& r, int i) { ASSERT_TRUE(DBModul::SaveQSOtoLog(qsoOf(r, i))); }
    // One column of every QSO, by id.
    static QString letters(const char* column) {
        const auto rs = DBModul::QueryOnce(
            QStringLiteral("select %1 from logbook order by id").arg(QLatin1String(column)));
        if (!rs) return QStringLiteral("<none>");
        QStringList out;
        for (int i = 0; i < rs->rowCount(); ++i)
            out << rs->text(i, 0);
        return out.join(QLatin1Char(','));
    }
    // Selects the list rows of these log ids.
    void select(std::initializer_list<qint64> ids);
    // Whether an outside action shows the file in the file manager (or, without one, its folder).
    static bool showsFile(const ExternalActions::Launch& l, const QString& path) {
        const QFileInfo f(path);
        return (l.action == QLatin1String("ShowInFinder") &&
                l.arguments.value(0) == QUrl::fromLocalFile(f.absoluteFilePath()).toString()) ||
               (l.action == QLatin1String("openUrl") &&
                l.program == QUrl::fromLocalFile(f.absolutePath()).toString());
    }
    static bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
        return QTest::qWaitFor(done, ms);
    }
};
