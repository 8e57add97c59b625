#pragma once

// What the ADIF tests share: a small country list in a real country data file, a fixed state of
// the module's tables and settings, and field-by-field comparison of QSOs.

#include "ADIF.h"
#include "AdifSettings.h"
#include "DXCC.h"
#include "QSO.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

struct TestCountry {
    const char* key;
    const char* cnt;
    int zone;
    int itu;
    int adif;
};

// A few entities of the country list, enough for the numbers the tests write and read.
inline constexpr TestCountry kTestCountries[] = {
    {"DL", "EU", 14, 28, 230}, {"K", "NA", 5, 8, 291},    {"EA", "EU", 14, 37, 281},
    {"JA", "AS", 25, 45, 339}, {"VK", "OC", 30, 59, 150}, {"G", "EU", 14, 27, 223},
};

// Writes the country list into a country data file and loads it, for the life of the object.
class TestCountryList {
public:
    TestCountryList() {
        const QString path = dir_.filePath("DXCC.rsd");
        {
            SQLite::Database db(QFile::encodeName(path).toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("create table prefix (prefix text, DXCC text, fromdate text, todate text)");
            db.exec("create table fullcalls (prefix text, DXCC text, fromdate text, todate text)");
            db.exec("create table dxcc (dxcc text, cntry text, cnt text, itu integer, zone integer,"
                    " adif integer, locator text)");
            SQLite::Statement ins(db, "insert into dxcc values (?, ?, ?, ?, ?, ?, '')");
            for (const TestCountry& c : kTestCountries) {
                ins.bind(1, c.key);
                ins.bind(2, std::string("Country ") + c.key);
                ins.bind(3, c.cnt);
                ins.bind(4, c.itu);
                ins.bind(5, c.zone);
                ins.bind(6, c.adif);
                ins.exec();
                ins.reset();
            }
        }
        DXCC::DXCCInitFrom(path, QString());
    }
    ~TestCountryList() { DXCC::Reset(); }
    TestCountryList(const TestCountryList&) = delete;
    TestCountryList& operator=(const TestCountryList&) = delete;

private:
    QTemporaryDir dir_;
};

// Every test starts from the same module state: a small mode table, thresholds 1000/100/5/1,
// power kept as classes, no station data.
class AdifTest : public ::testing::Test {
protected:
    void SetUp() override {
        ADIF::subModes = {QStringLiteral("CW,PCW"), QStringLiteral("SSB,USB,LSB"),
                          QStringLiteral("MFSK,JT65,FT4"), QStringLiteral("DATA,PSK31"),
                          QStringLiteral("PSK31,BPSK31")};
        ADIF::power = {1000, 100, 5, 1};
        AdifSettings::reset();
    }
    void TearDown() override {
        ADIF::subModes.clear();
        ADIF::power = {0, 0, 0, 0};
        AdifSettings::reset();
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
