#pragma once

// The search window on a real log file written through the store, with the shipped country data,
// in private folders with a recording Notifier.
#include "logbook/db/DBModul.h"
#include "common/records/DXCC.h"
#include "logbook/app/MenuBar1.h"
#include "common/platform/Paths.h"
#include "common/records/RecordsSettings.h"
#include "logbook/search/SearchLists.h"
#include "testing/TestSession.h"
#include "logbook/search/WinSearch.h"
#include "testing/WindowDriver.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class SearchWindowTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    QPointer<WinSearch> w;
    int logQueries = 0;

    void SetUp() override {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), QString());
        ASSERT_GT(DXCC::dxcount(), 300);
        bar = std::make_unique<MenuBar1>();
        WinSearch::LogQueryHook() = [this] { ++logQueries; };
    }
    void TearDown() override {
        if (w) delete w.data();
        WinSearch::LogQueryHook() = [] { DBModul::LogQuery(); };
        bar.reset();
    }

    // A log of `qsos` QSOs: call, key, continent, band, mode, qsl, lotw, eqsl, datetime.
    struct Q {
        const char *call, *key, *cnt, *band, *mode, *qsl, *lotw, *eqsl, *when;
    };
    void makeLog(std::initializer_list<Q> qsos) {
        ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path("Log")).has_value());
        std::vector<QSO> list;
        for (const Q& q : qsos) {
            QSO r;
            r.Callsign = q.call;
            r.Band = q.band;
            r.Mode = q.mode;
            r.QSL = q.qsl;
            r.LotWQSL = q.lotw;
            r.eQSL = q.eqsl;
            r.DateTime = q.when;
            r.QRG = QStringLiteral("14025");
            r.dxcc = std::make_shared<Country>();
            r.dxcc->DXCC = q.key;
            r.dxcc->Cnt = q.cnt;
            r.dxcc->Zone = 14;
            r.dxcc->ITU = 28;
            list.push_back(r);
        }
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(list));
        s.notifier.clear();
    }
    void standardLog() {
        makeLog({
            {"DL1AA", "DL", "Eu", "20m", "CW", "X", "W", "W", "2019-12-31 10:00:00"},
            {"K1AB", "K", "NA", "2m", "SSB", "R", "X", "W", "2020-01-01 11:00:00"},
            {"VE3XY", "VE", "NA", "160m", "FT8", "W", "S", "S", "2020-02-01 12:00:00"},
            {"JA1ZZ", "JA", "As", "2.2km", "FT8", "S", "W", "X", "2020-03-01 13:00:00"},
            {"G4ABC", "G", "Eu", "70cm", "X", "-", "-", "-", "2020-04-01 14:00:00"},
            {"DL2BB", "DL", "Eu", "6m", "SSB", "B", "X", "R", "2021-05-01 15:00:00"},
        });
    }
    // Five QSOs of three countries: France's and England's confirmed on paper only, Germany's by LoTW.
    void paperOnlyLog() {
        makeLog({
            {"F5AA", "F", "Eu", "20m", "CW", "X", "W", "W", "2020-01-01 10:00:00"},
            {"F5BB", "F", "Eu", "40m", "CW", "R", "S", "W", "2020-01-02 10:00:00"},
            {"F5CC", "F", "Eu", "40m", "CW", "W", "W", "W", "2020-01-03 10:00:00"},
            {"DL1AA", "DL", "Eu", "20m", "CW", "R", "X", "W", "2020-01-04 10:00:00"},
            {"G4AA", "G", "Eu", "20m", "CW", "X", "W", "W", "2020-01-05 10:00:00"},
        });
    }
    // The DXCC search for the countries confirmed on paper only.
    bool paperOnlySearch(WindowDriver& d) {
        w->TabPanel1->setCurrentPage(1);
        return d.select("PopSearchfor", "Confirmed DXCCs") && d.select("PopQSL", "Paper only") &&
               d.click("PushSearch");
    }
    WinSearch* open() {
        w = WinSearch::Open();
        return w;
    }
    // The result list saved as an ADIF file through "Save", as the operator saves it; the file's
    // bytes (empty when none was written).
    QByteArray savedAdif(WindowDriver& d, const QString& name) {
        const QString path = s.xdg.path(name);
        if (!d.select("PopOut", "ADIF File")) return {};
        s.notifier.files.push_back(path);
        if (!d.click("PushSave")) return {};
        // Written off the window's thread.
        if (!WindowDriver::waitUntil([this] { return !w->Exporting(); }, 60000)) return {};
        QFile adif(path);
        return adif.open(QIODevice::ReadOnly) ? adif.readAll() : QByteArray();
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < w->ListLog->RowCount(); ++r)
            out << w->ListLog->Cell(r, c);
        return out;
    }
    QString storedWidths() {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        return prefs.root->GetString(QStringLiteral("LogListWiths"), QStringLiteral("<none>"));
    }
    void storeWidths(const QString& widths) {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.root->SetString(QStringLiteral("LogListWiths"), widths);
        prefs.Save();
    }
};
