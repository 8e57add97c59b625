#pragma once

// What the ADIF tests share: a small country list in a real country data file, a fixed state of
// the module's tables and settings, and field-by-field comparison of QSOs.

#include "common/records/DXCC.h"
#include "common/records/QSO.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/formats/tests/AdifTestCountries.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

// Every test starts from the same module state: a small mode table, thresholds 1000/100/5/1,
// power kept as classes, no station data, the default band plan.
class AdifTest : public ::testing::Test {
protected:
    void SetUp() override {
        ADIF::subModes = {QStringLiteral("CW,PCW"), QStringLiteral("SSB,USB,LSB"),
                          QStringLiteral("MFSK,JT65,FT4"), QStringLiteral("DATA,PSK31"),
                          QStringLiteral("PSK31,BPSK31")};
        ADIF::power = {1000, 100, 5, 1};
        AdifSettings::reset();
        DXCC::ResetBandPlan();
    }
    void TearDown() override {
        ADIF::subModes.clear();
        ADIF::power = {0, 0, 0, 0};
        AdifSettings::reset();
        DXCC::ResetBandPlan();
    }
};

inline QSO makeQSO(const QString& call, const QString& dateTime) {
    QSO q;
    q.Callsign = call;
    q.DateTime = dateTime;
    q.dxcc = std::make_shared<Country>();
    q.dxcc->DXCC = QStringLiteral("??");
    return q;
}

// Field-by-field equality, so a failure names the field.
inline void expectSameQSO(const QSO& want, const QSO& got, const QString& context = {}) {
#define SAME(field) EXPECT_EQ(want.field, got.field) << #field << " " << context
    SAME(DateTime);
    SAME(Callsign);
    SAME(Band);
    SAME(rstRX);
    SAME(rstTX);
    SAME(QRG);
    SAME(id);
    SAME(Mode);
    SAME(note);
    SAME(Manager);
    SAME(QSL);
    SAME(LotWQSL);
    SAME(State);
    SAME(QSLInDate);
    SAME(QSLOutDate);
    SAME(County);
    SAME(Locator);
    SAME(eQSL);
    SAME(QSLmsg);
    SAME(Iota);
    SAME(SatMode);
    SAME(SatName);
    SAME(SatRxBand);
    SAME(Power);
    SAME(Name);
    SAME(QTH);
    SAME(Prefix);
    SAME(Clublog);
    SAME(ClAdif);
#undef SAME
    ASSERT_TRUE(want.dxcc && got.dxcc) << context;
    EXPECT_EQ(want.dxcc->DXCC, got.dxcc->DXCC) << context;
    EXPECT_EQ(want.dxcc->Cnt, got.dxcc->Cnt) << context;
    EXPECT_EQ(want.dxcc->Zone, got.dxcc->Zone) << context;
    EXPECT_EQ(want.dxcc->ITU, got.dxcc->ITU) << context;
    EXPECT_EQ(want.dxcc->ADIF, got.dxcc->ADIF) << context;
}
