#pragma once

// What the spot analysis tests share: the country data built for the program, a real log file with a
// few QSOs, the default band plan, and the terminal options and surroundings of the checks.

#include "common/records/DXCC.h"
#include "common/records/QSO.h"
#include "common/records/RecordsSettings.h"
#include "logbook/cluster/DxSpot.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/tests/DbTestSupport.h"
#include "testing/TestSession.h"

#include <QColor>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

// A band-map spot of `call` on `qrg` kHz in red, of a fixed time, with its text line.
inline DxSpot bandMapSpot(const QString& call, double qrg, const QString& line = {}) {
    DxSpot s;
    s.callsign = call;
    s.qrg = qrg;
    s.xband = DXCC::QRGtoxBand(qrg);
    s.spotcolor = QColor(255, 0, 0);
    s.fullspot = line;
    s.datetime = QStringLiteral("2024-06-01 12:00:00");
    return s;
}

// Loads the country data built for the program; whether it is usable.
inline bool loadCountryData() {
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd"), QString());
    return DXCC::DXCCBaseValid();
}

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Logs one QSO of 1 May 2023 and refreshes its country's status.
inline void logSpotQSO(const QString& call, const QString& band, const QString& mode, const QString& qsl,
                       const QString& lotw, const QString& iota = {}) {
    QSO q = dbtest::statusQso(call, band, mode, qsl, lotw);
    q.Iota = iota;
    ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    DBModul::UpdateDX(q.dxcc->DXCC);
}

// The checks' log: IK2JET 20 m CW confirmed by LoTW; LZ1FH 40 m CW unconfirmed; UA3ABC 20 m CW by
// paper QSL; no Bosnian QSO.
inline void logCheckQSOs() {
    logSpotQSO("IK2JET", "20m", "CW", "W", "X");
    logSpotQSO("LZ1FH", "40m", "CW", "W", "W");
    logSpotQSO("UA3ABC", "20m", "CW", "R", "W");
}

class SpotTest : public ::testing::Test {
protected:
    TestSession s;
    SpotOptions o;
    SpotEnvironment env;
    SkimmerFilter::Rows hidden;
    LoTWUsers lotw{QStringList{QStringLiteral("ik2jet")}};
    bool dxGrid = false;

    void SetUp() override {
        DBModul::Reset();
        ASSERT_TRUE(loadCountryData());
        RecordsSettings::current().DistancesIn = 0;
        ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log"))).has_value());
        logCheckQSOs();
        o.NeverWkd = o.NeverCfd = o.ModeNotWkd = true;
        env.localNow = QDateTime(QDate(2026, 12, 19), QTime(10, 48, 30), QTimeZone::utc());
        env.SoundMode = 1;
        env.MyLocator = QStringLiteral("JO62QM");
        env.DXGrid = &dxGrid;
        env.lotw = &lotw;
        env.hiddenList = &hidden;
    }
    void TearDown() override {
        DBModul::Reset();
        DXCC::Reset();
        RecordsSettings::reset();
    }

    static void logQSO(const QString& call, const QString& band, const QString& mode, const QString& qsl,
                       const QString& lotw, const QString& iota = {}) {
        logSpotQSO(call, band, mode, qsl, lotw, iota);
    }

    SpotAnalysis dx(const QString& line) { return SpotPipeline::AnalyseDX(line + u'\r', o, env); }

    // The sounds a spot played (volume settings left out).
    static QStringList plays(const SpotAnalysis& a) {
        QStringList out;
        for (const SoundEvent& e : a.sounds)
            if (e.kind == SoundEvent::Play) out << QStringLiteral("%1x%2").arg(e.name).arg(e.value);
        return out;
    }
    static QString text(const std::vector<Piece>& pieces) {
        QString t;
        for (const Piece& p : pieces)
            t += p.text;
        return t;
    }
};
