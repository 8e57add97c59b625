// The QSO form's field checks, case by case.
#include "logbook/app/tests/WinMainEntryTestSupport.h"
#include "logbook/app/MainWindow.h"

#include <QComboBox>

namespace {

// One input and the verdict expected for it. Tests that need a further column, such as a date
// order or a mode, declare their own struct.
struct Case {
    const char* input;
    bool ok;
};

} // namespace

TEST_F(WinMainEntryTest, CheckTimeTakesFourCharactersOfHoursAndMinutes) {
    // Length and range are both checked: "930" fails for want of a leading zero, "2400" for its
    // hour and "1260" for its minutes. Letters in the hour places pass, as "ab12" shows.
    const Case cases[] = {{"2359", true}, {"0000", true}, {"2400", false}, {"1260", false},
                          {"930", false}, {"ab12", true}, {"", false},     {"12345", false}};
    for (const Case& c : cases)
        EXPECT_EQ(winmain::CheckTime(window(), QString::fromLatin1(c.input)), c.ok) << c.input;
}

// The configured order decides which characters are day, month and year. "2024-05-31" fails under
// YDM because 31 lands in the month's place, and "1-5-2024" fails because its parts are shifted.
// The separator may be a slash, the day must exist in that month and year, and an unknown order
// refuses even a good date.
TEST_F(WinMainEntryTest, CheckDateReadsFixedPositionsOfEachOrder) {
    const struct {
        const char* format;
        const char* input;
        bool ok;
    } cases[] = {
        {"DMY", "29-02-2024", true},  {"DMY", "29-02-2023", false}, {"DMY", "31-04-2024", false},
        {"DMY", "01-13-2024", false}, {"DMY", "00-05-2024", false}, {"DMY", "01/05/2024", true},
        {"DMY", "1-5-2024", false},   {"DMY", "0a-05-2024", false}, {"DMY", "", false},
        {"YMD", "2024-05-01", true},  {"YMD", "2024-13-01", false}, {"MDY", "05-31-2024", true},
        {"MDY", "31-05-2024", false}, {"YDM", "2024-31-05", true},  {"YDM", "2024-05-31", false},
        {"XYZ", "01-05-2024", false},
    };
    for (const auto& c : cases) {
        // The check reads the order from the shared settings, so it must be set before each call;
        // SetUp puts DMY back for the next test.
        RecordsSettings::current().DateFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(winmain::CheckDate(window(), QString::fromLatin1(c.input)), c.ok)
            << c.format << " " << c.input;
    }
}

// In the phone modes listed, the report's number needs two digits from 1 to 5 and 1 to 9: "059"
// and "59.7" count as 59, while "50" and "60" fail. CW, RTTY and an empty mode need three digits,
// so "59" fails there. JT65, WSPR and FSK441 accept even an empty or meaningless report.
TEST_F(WinMainEntryTest, CheckRSTFollowsTheModeFieldAtTheMomentOfTheCheck) {
    const struct {
        const char* mode;
        const char* report;
        bool ok;
    } cases[] = {
        {"SSB", "59", true},   {"SSB", "50", false},  {"SSB", "60", false},  {"SSB", "10", false},
        {"SSB", "599", false}, {"SSB", "059", true},  {"usb", "57", true},   {"Fm", "11", true},
        {"CW", "599", true},   {"CW", "590", false},  {"CW", "509", false},  {"CW", "600", false},
        {"CW", "59", false},   {"CW", "059", false},  {"CW", "599+", true},  {"CW", "111", true},
        {"RTTY", "599", true}, {"", "599", true},     {"", "59", false},     {"JT65", "", true},
        {"WSPR", "", true},    {"FSK441", "x", true}, {"SSB", "59.7", true},
    };
    for (const auto& c : cases) {
        control<QLineEdit>("EditMode")->setText(QString::fromLatin1(c.mode));
        EXPECT_EQ(winmain::CheckRST(window(), QString::fromLatin1(c.report)), c.ok)
            << c.mode << " " << c.report;
    }
}

// These two checks take only the text and no window, so the state of the form plays no part. Lower
// case is accepted, and "WS" fails although it starts with a valid letter.
TEST_F(WinMainEntryTest, QslAndLotwLettersAreSingleLettersOfTheirSets) {
    const Case qsl[] = {{"W", true}, {"x", true}, {"N", true},   {"B", true},
                        {"-", true}, {"", false}, {"WS", false}, {"Q", false}};
    for (const Case& c : qsl)
        EXPECT_EQ(winmain::CheckQSL(QString::fromLatin1(c.input)), c.ok) << c.input;
    const Case lotw[] = {{"W", true}, {"S", true}, {"x", true}, {"-", true}, {"R", false}, {"", false}};
    for (const Case& c : lotw)
        EXPECT_EQ(winmain::CheckLotWQSL(QString::fromLatin1(c.input)), c.ok) << c.input;
}

TEST_F(WinMainEntryTest, CheckPowerTakesAClassOrANumberAndLeavesNoRowSelected) {
    const Case cases[] = {{"qrp", true}, {"High Power", true}, {"-", true},  {"100", true}, {"0.5", true},
                          {"-5", true},  {"100 W", true},      {"0", false}, {"", false},   {"abc", false}};
    for (const Case& c : cases) {
        // Starts from a selected row, so that the -1 expected below has to come from CheckPower;
        // setEditText alone does not change the index.
        control<QComboBox>("ComboPower")->setCurrentIndex(0);
        control<QComboBox>("ComboPower")->setEditText(QString::fromLatin1(c.input));
        EXPECT_EQ(winmain::CheckPower(window()), c.ok) << c.input;
        EXPECT_EQ(control<QComboBox>("ComboPower")->currentIndex(), -1) << c.input;
        // Setting a combo box's index to -1 normally empties its edit text, so this makes sure the
        // operator's entry survives the deselection.
        EXPECT_EQ(control<QComboBox>("ComboPower")->currentText(), QString::fromLatin1(c.input));
    }
    // A text equal to a list row keeps no row either.
    control<QComboBox>("ComboPower")->setCurrentIndex(2);
    EXPECT_TRUE(winmain::CheckPower(window()));
    EXPECT_EQ(control<QComboBox>("ComboPower")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("ComboPower")->currentText(), "QRP");
}

// Both edges belong to the band: 14000 and 14350 pass, while 13999 and 14351, one kHz outside, do
// not.
TEST_F(WinMainEntryTest, CheckQRGTakesTheBandPlanEdgesIncluded) {
    const struct {
        int kHz;
        bool ok;
    } cases[] = {{14000, true}, {14350, true}, {14351, false}, {13999, false}, {7025, true}, {0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(winmain::CheckQRG(window(), c.kHz), c.ok) << c.kHz;
}

// Leading spaces are skipped and reading stops at the first character that cannot continue the
// number, so "1.2.3" gives 1.2. A result of 0 may mean no number at all, and "4X1AB" gives 4, so a
// value other than zero does not prove that the text is a number.
TEST_F(WinMainEntryTest, ValueOfReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"14025.5", 14025.5}, {"  7025", 7025}, {"599+", 599}, {"-5", -5}, {"DL1ABC", 0}, {"", 0},
                 {"4X1AB", 4},         {".5", 0.5},      {"1.2.3", 1.2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MainWindow::ValueOf(QString::fromLatin1(c.text)), c.value) << c.text;
}
