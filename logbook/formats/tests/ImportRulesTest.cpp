// The rules every import applies to a QSO: the paper-QSL request, the ADIF completion, the power
// and note defaults.
#include "logbook/formats/ImportRules.h"
#include "logbook/formats/tests/ImportTestCountries.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using ImportRules::PaperRule;
using ImportRules::Source;

namespace {

// A status string of 48 characters holding `letter` at every band and mode class.
QString statusOf(QChar letter) {
    QString s;
    for (int b = 0; b < 12; ++b)
        s += QString(3, letter) + QLatin1Char(' ');
    return s;
}

struct PaperCase {
    Source source;
    PaperRule rule;
    const char* key;
    const char* band; // "" unknown (index 0), "20m" (5), "23cm" (13)
    char letter;      // the cached letter; 0 for no cached status
    const char* qsl;
    bool note;
};

void PrintTo(const PaperCase& c, std::ostream* out) {
    static const char* const rules[] = {"Never", "Always", "NotPaperConfirmed", "NotConfirmed"};
    *out << "source " << int(c.source) << ", " << rules[int(c.rule)] << ", key '" << c.key << "', band '"
         << c.band << "', letter " << (c.letter ? c.letter : '-');
}

class PaperQSLTable : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperQSLTable, LetterAndNote) {
    const PaperCase& c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    int lookups = 0;
    const auto status = [&](const QString& k) {
        ++lookups;
        EXPECT_EQ(k, key);
        return c.letter ? statusOf(QLatin1Char(c.letter)) : QString();
    };
    const auto d = ImportRules::PaperQSL(c.rule, c.source, key, QString::fromLatin1(c.band),
                                         QStringLiteral("CW"), status);
    EXPECT_EQ(d.qsl, QString::fromLatin1(c.qsl));
    if (!c.note) {
        EXPECT_TRUE(d.note.isEmpty()) << d.note.toStdString();
    } else {
        const QString words = c.rule == PaperRule::NotConfirmed ? QStringLiteral(" not confirmed on ")
                                                                : QStringLiteral(" not paper confirmed on ");
        EXPECT_EQ(d.note, key + words + QString::fromLatin1(c.band) + QStringLiteral(" in CW"));
    }
    // Never, Always and the keys that skip the look-up do not read the cache.
    if (c.rule == PaperRule::Never || c.rule == PaperRule::Always || key == QLatin1String("??")) {
        EXPECT_EQ(lookups, 0);
    }
}

constexpr auto A = Source::Adif;
constexpr auto C = Source::Cabrillo;
constexpr auto P = Source::Pindral;
constexpr auto Never = PaperRule::Never;
constexpr auto Always = PaperRule::Always;
constexpr auto NotPaper = PaperRule::NotPaperConfirmed;
constexpr auto NotCfm = PaperRule::NotConfirmed;

INSTANTIATE_TEST_SUITE_P(
    Rules, PaperQSLTable,
    ::testing::Values(
        // Entry x letter on 20 m.
        PaperCase{A, Never, "DL", "20m", 'W', "-", false}, PaperCase{A, Always, "DL", "20m", 'X', "W", false},
        PaperCase{A, NotPaper, "DL", "20m", 'X', "-", false},
        PaperCase{A, NotPaper, "DL", "20m", 'P', "-", false},
        PaperCase{A, NotPaper, "DL", "20m", 'p', "-", false},
        PaperCase{A, NotPaper, "DL", "20m", 'L', "W", true},
        PaperCase{A, NotPaper, "DL", "20m", 'W', "W", true},
        PaperCase{A, NotPaper, "DL", "20m", '.', "W", true},
        PaperCase{A, NotPaper, "DL", "20m", 0, "W", true}, PaperCase{A, NotCfm, "DL", "20m", 'X', "-", false},
        PaperCase{A, NotCfm, "DL", "20m", 'P', "-", false},
        PaperCase{A, NotCfm, "DL", "20m", 'L', "-", false},
        PaperCase{A, NotCfm, "DL", "20m", 'l', "-", false}, PaperCase{A, NotCfm, "DL", "20m", 'W', "W", true},
        PaperCase{A, NotCfm, "DL", "20m", 0, "W", true},
        // Band index 0 and 13, and the unknown country: "W" without a note (ADIF and the sibling).
        PaperCase{A, NotPaper, "DL", "", 'W', "W", false},
        PaperCase{A, NotPaper, "DL", "23cm", 'W', "W", false},
        PaperCase{A, NotCfm, "DL", "23cm", 0, "W", false},
        PaperCase{A, NotPaper, "??", "20m", 'W', "W", false},
        PaperCase{A, NotCfm, "??", "20m", 0, "W", false}, PaperCase{A, Never, "DL", "23cm", 'X', "-", false},
        PaperCase{P, NotPaper, "DL", "23cm", 'W', "W", false},
        PaperCase{P, Always, "DL", "23cm", 'W', "W", false},
        // Cabrillo: a band above 70 cm gets no letter under every rule.
        PaperCase{C, Never, "DL", "23cm", 'X', "", false}, PaperCase{C, Always, "DL", "23cm", 'X', "", false},
        PaperCase{C, NotPaper, "DL", "23cm", 'W', "", false},
        PaperCase{C, NotCfm, "DL", "23cm", 0, "", false}, PaperCase{C, NotPaper, "DL", "", 'W', "W", false},
        PaperCase{C, Always, "DL", "", 'W', "W", false}, PaperCase{C, NotPaper, "DL", "20m", 'L', "W", true},
        PaperCase{C, NotCfm, "DL", "20m", 'L', "-", false},
        PaperCase{C, NotPaper, "??", "20m", 0, "W", false},
        // The sibling: "##" and the empty key skip the look-up under entry 2, not under entry 3.
        PaperCase{P, NotPaper, "##", "20m", 0, "W", false}, PaperCase{P, NotPaper, "", "20m", 0, "W", false},
        PaperCase{P, NotCfm, "##", "20m", 0, "W", true}, PaperCase{P, NotCfm, "##", "20m", 'L', "-", false},
        PaperCase{P, NotCfm, "??", "20m", 0, "W", false}, PaperCase{A, NotPaper, "##", "20m", 0, "W", true}),
    // Named by the row: the same name in every run.
    [](const ::testing::TestParamInfo<PaperCase>& info) { return "Row" + std::to_string(info.index); });

TEST(PaperQSL, LetterOfTheBandAndModeClass) {
    // DL is paper-confirmed on 20 m in phone only: CW and digital want a card, phone does not.
    QString status = statusOf(QLatin1Char('.'));
    status[(5 - 1) * 4 + 3 - 1] = QLatin1Char('P');
    const auto lookup = [&](const QString&) { return status; };
    EXPECT_EQ(ImportRules::PaperQSL(NotPaper, A, QStringLiteral("DL"), QStringLiteral("20m"),
                                    QStringLiteral("SSB"), lookup)
                  .qsl,
              QStringLiteral("-"));
    EXPECT_EQ(ImportRules::PaperQSL(NotPaper, A, QStringLiteral("DL"), QStringLiteral("20m"),
                                    QStringLiteral("FT8"), lookup)
                  .qsl,
              QStringLiteral("W"));
    EXPECT_EQ(ImportRules::PaperQSL(NotPaper, A, QStringLiteral("DL"), QStringLiteral("20m"),
                                    QStringLiteral("CW"), lookup)
                  .qsl,
              QStringLiteral("W"));
    // A status too short for the cell counts as not confirmed.
    status = QStringLiteral("XXX ");
    EXPECT_EQ(ImportRules::PaperQSL(NotPaper, A, QStringLiteral("DL"), QStringLiteral("20m"),
                                    QStringLiteral("CW"), lookup)
                  .qsl,
              QStringLiteral("W"));
    EXPECT_EQ(ImportRules::PaperQSL(NotPaper, A, QStringLiteral("DL"), QStringLiteral("160m"),
                                    QStringLiteral("CW"), lookup)
                  .qsl,
              QStringLiteral("-"));
}

TEST(ImportRules, NumericValueAndPower) {
    const struct {
        const char* text;
        double value;
        bool power;
    } cases[] = {
        {"100", 100, true},      {"5W", 5, true},    {"-5", -5, true},  {"0", 0, false},
        {"", 0, false},          {"abc", 0, false},  {"qrp", 0, true},  {"QRP", 0, true},
        {"High Power", 0, true}, {"2xqrp", 2, true}, {"-", 0, true},    {"unknown", 0, true},
        {"12.5", 12.5, true},    {" 7", 7, true},    {".5", 0.5, true}, {"x5", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ImportRules::NumericValue(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(ImportRules::CheckPower(QString::fromLatin1(c.text)), c.power) << c.text;
    }
}

TEST(ImportRules, NoteAndPowerDefaults) {
    ImportRules::Defaults d;
    d.power = QStringLiteral(" abc ");
    d.note = QStringLiteral("  contest  ");
    QSO q;
    q.note = QStringLiteral("   ");
    ImportRules::FillNoteAndPower(q, d);
    EXPECT_EQ(q.note, QStringLiteral("contest"));
    EXPECT_EQ(q.Power, QStringLiteral(" abc ")); // used as the box shows it
    QSO kept;
    kept.note = QStringLiteral("mine");
    kept.Power = QStringLiteral("5");
    d.note = QStringLiteral("   ");
    ImportRules::FillNoteAndPower(kept, d);
    EXPECT_EQ(kept.note, QStringLiteral("mine"));
    EXPECT_EQ(kept.Power, QStringLiteral("5"));
    QSO empty;
    ImportRules::FillNoteAndPower(empty, d);
    EXPECT_TRUE(empty.note.isEmpty());
}

TEST(ImportRules, AdifCompletionAtTheQSOsDate) {
    ImportCountryList countries;
    const auto none = [](const QString&) { return QString(); };
    ImportRules::Defaults d;

    // No country in the record: key, continent and ADIF number from the call at the QSO's date.
    QSO old;
    old.Callsign = QStringLiteral("DM2ABC");
    old.DateTime = QStringLiteral("1985-04-01 10:00:00");
    old.Band = QStringLiteral("20m");
    old.Mode = QStringLiteral("CW");
    old.dxcc = std::make_shared<Country>();
    old.dxcc->ADIF = -1;
    EXPECT_EQ(ImportRules::CompleteAdifQSO(old, d, none, {}),
              QStringLiteral("Y2 not paper confirmed on 20m in CW"));
    EXPECT_EQ(old.dxcc->DXCC, QStringLiteral("Y2"));
    EXPECT_EQ(old.dxcc->ADIF, 229);
    EXPECT_EQ(old.dxcc->Zone, 14);
    EXPECT_EQ(old.dxcc->ITU, 28);
    EXPECT_EQ(old.LotWQSL, QStringLiteral("W"));
    EXPECT_EQ(old.QSL, QStringLiteral("W"));
    EXPECT_EQ(old.Power, QStringLiteral("High Power"));

    QSO later = old;
    later.dxcc = std::make_shared<Country>();
    later.DateTime = QStringLiteral("1995-04-01 10:00:00");
    later.QSL = QStringLiteral("R"); // the record's own letters stay
    later.LotWQSL = QStringLiteral("Y");
    EXPECT_TRUE(ImportRules::CompleteAdifQSO(later, d, none, {}).isEmpty());
    EXPECT_EQ(later.dxcc->DXCC, QStringLiteral("DL"));
    EXPECT_EQ(later.QSL, QStringLiteral("R"));
    EXPECT_EQ(later.LotWQSL, QStringLiteral("Y"));

    // A number outside the country list keeps "??"; only the missing zone is filled.
    QSO unknown = old;
    unknown.dxcc = std::make_shared<Country>();
    unknown.dxcc->DXCC = QStringLiteral("??");
    unknown.dxcc->Zone = 3;
    unknown.dxcc->ADIF = 999;
    unknown.Callsign = QStringLiteral("DL1ABC");
    unknown.QSL.clear();
    ImportRules::CompleteAdifQSO(unknown, d, none, {.cq = true, .itu = false});
    EXPECT_EQ(unknown.dxcc->DXCC, QStringLiteral("??"));
    EXPECT_EQ(unknown.dxcc->ADIF, 999);
    EXPECT_EQ(unknown.dxcc->Zone, 3);
    EXPECT_EQ(unknown.dxcc->ITU, 28);
    EXPECT_EQ(unknown.QSL, QStringLiteral("W"));
}

} // namespace
