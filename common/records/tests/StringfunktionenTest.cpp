// Padding, cutting, words off a line, and the log's date and time forms.
#include "common/records/Stringfunktionen.h"
#include "common/records/tests/RecordsTestSupport.h"

namespace {

using Strings = RecordsTest;
using namespace Stringfunktionen;

TEST_F(Strings, Extract) {
    struct Case {
        const char* line;
        const char* delimiter;
        const char* field;
        const char* rest;
    };
    const Case cases[] = {
        {"CALL 14025.0", " ", "CALL", "14025.0"},
        {"A   B", " ", "A", "B"},
        {"ABC", " ", "ABC", ""},
        {" ABC DEF", " ", " ABC DEF", ""},
        {"", " ", "", ""},
        {"ABC ", " ", "ABC", ""},
        {"DX de K1ABC: 14025", ":", "DX de K1ABC", "14025"},
        {"aXb", "x", "a", "b"},
    };
    for (const Case& c : cases) {
        QString line = QLatin1String(c.line);
        EXPECT_EQ(Extract(line, QLatin1String(c.delimiter)).toStdString(), c.field) << c.line;
        EXPECT_EQ(line.toStdString(), c.rest) << c.line;
    }
}

TEST_F(Strings, PaddingAndCutting) {
    EXPECT_EQ(FillRight(QStringLiteral("ABC"), 5), QStringLiteral("ABC  "));
    EXPECT_EQ(FillRight(QStringLiteral("ABC"), 2), QStringLiteral("AB"));
    EXPECT_EQ(FillRight(QStringLiteral("ABC"), 0), QString());
    EXPECT_EQ(FillRight(QStringLiteral("ABC"), -1), QString());
    EXPECT_EQ(FillLeft(QStringLiteral("ABC"), 2), QStringLiteral("BC"));
    EXPECT_EQ(FillLeft(QStringLiteral("ABC"), 5), QStringLiteral("  ABC"));
    EXPECT_EQ(FillMid(QStringLiteral("ABC"), 8), QStringLiteral("   ABC  "));
    EXPECT_EQ(FillMid(QStringLiteral("ABC"), 9), QStringLiteral("   ABC   "));
    EXPECT_EQ(FillMid(QStringLiteral("ABCD"), 9), QStringLiteral("   ABCD  "));
    EXPECT_EQ(FillMid(QStringLiteral("ABCDEF"), 4), QStringLiteral("ABCDEF"));
    EXPECT_EQ(UnLeft(QStringLiteral("ABCDE"), 2), QStringLiteral("CDE"));
    EXPECT_EQ(UnLeft(QStringLiteral("ABCDE"), 5), QString());
    EXPECT_EQ(UnLeft(QStringLiteral("ABCDE"), 7), QString());
    EXPECT_EQ(UnLeft(QStringLiteral("ABCDE"), 0), QStringLiteral("ABCDE"));
    EXPECT_EQ(UnLeft(QStringLiteral("ABCDE"), -2), QStringLiteral("ABCDE"));
    EXPECT_EQ(UnRight(QStringLiteral("ABCDE"), 2), QStringLiteral("ABC"));
    EXPECT_EQ(UnRight(QString(), 2), QString());
}

TEST_F(Strings, LogDateInEveryOrder) {
    const QString dt = QStringLiteral("2010-05-06 14:07:00");
    EXPECT_EQ(LogDate(dt), QString()); // the main window has not set an order yet
    const std::pair<const char*, const char*> forms[] = {{"DMY", "06-05-2010"},
                                                         {"MDY", "05-06-2010"},
                                                         {"YDM", "2010-06-05"},
                                                         {"YMD", "2010-05-06"},
                                                         {"dmy", "06-05-2010"}};
    for (const auto& [order, text] : forms) {
        RecordsSettings::current().DateFormat = QLatin1String(order);
        EXPECT_EQ(LogDate(dt).toStdString(), text) << order;
        EXPECT_EQ(MakeSQLDateFromLogDate(QLatin1String(text)), QStringLiteral("2010-05-06")) << order;
    }
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    EXPECT_EQ(LogDate(QString()), QStringLiteral("--"));
    EXPECT_EQ(LogDate(QStringLiteral("2010-05")), QStringLiteral("-05-2010"));
    EXPECT_EQ(MakeSQLDateFromLogDate(QStringLiteral("6-5-2010")), QStringLiteral("2010--2-6-"));
    EXPECT_EQ(MakeSQLDateFromLogDate(QString()), QStringLiteral("--"));
    RecordsSettings::current().DateFormat = QStringLiteral("XYZ");
    EXPECT_EQ(LogDate(dt), QString());
    EXPECT_EQ(MakeSQLDateFromLogDate(QStringLiteral("06-05-2010")), QString());
}

TEST_F(Strings, LogTimeAndMonths) {
    EXPECT_EQ(LogTime(QStringLiteral("2010-05-06 14:07:00")), QStringLiteral("1407"));
    EXPECT_EQ(LogTime(QStringLiteral("2010-05-06")), QString());
    EXPECT_EQ(LogTime(QStringLiteral("2010-05-06 1")), QStringLiteral("1"));
    EXPECT_EQ(MonthToNumber(QStringLiteral("Jan")), 1);
    EXPECT_EQ(MonthToNumber(QStringLiteral("DEC")), 12);
    EXPECT_EQ(MonthToNumber(QStringLiteral("January")), 0);
    EXPECT_EQ(MonthToNumber(QString()), 0);
    EXPECT_EQ(MonthToNumber(QStringLiteral("JAN ")), 0);
}

} // namespace
