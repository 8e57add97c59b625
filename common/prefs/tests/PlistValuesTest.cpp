// Typed values: text forms, defaults that fill a missing key, mismatches and their reports.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using plisttest::Fresh;

TEST(PlistValues, readsOfMissingKeysStoreTheirDefaults) {
    Fresh f;
    plistDict& r = f.root;
    EXPECT_TRUE(r.GetBoolean("Flag"));
    EXPECT_EQ(r.GetType("Flag"), QStringLiteral("boolean"));
    EXPECT_EQ(r.values.value("Flag"), QStringLiteral("true"));

    EXPECT_EQ(r.GetInteger("UTCOffset", 5), 5);
    EXPECT_EQ(r.values.value("UTCOffset"), QStringLiteral("5"));
    EXPECT_EQ(r.GetInteger("UTCOffset", 7), 5);

    EXPECT_EQ(r.GetData("Blob", "AAEC"), QStringLiteral("AAEC"));
    EXPECT_EQ(r.GetType("Blob"), QStringLiteral("string"));
    EXPECT_EQ(r.GetString("S", "x"), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(r.GetDouble("D", 2.5), 2.5);
    EXPECT_EQ(r.GetType("D"), QStringLiteral("real"));
    EXPECT_DOUBLE_EQ(r.GetReal("D", 9), 2.5);

    const QDateTime when(QDate(2011, 5, 7), QTime(9, 4, 5, 600), Qt::UTC);
    EXPECT_EQ(r.GetDate("When", when), QDateTime(QDate(2011, 5, 7), QTime(9, 4, 5), Qt::UTC));
    EXPECT_FALSE(f.p.error);
}

TEST(PlistValues, textForms) {
    Fresh f;
    plistDict& r = f.root;
    struct Int {
        double in;
        const char* text;
        qint32 back;
    };
    // Whole numbers; fractions round; what does not fit 32 bits reads back at the limits.
    const Int ints[] = {{0, "0", 0},
                        {-0.0, "0", 0},
                        {42, "42", 42},
                        {-17, "-17", -17},
                        {2.5, "3", 3},
                        {-2.5, "-3", -3},
                        {1e10, "10000000000", std::numeric_limits<qint32>::max()},
                        {-1e10, "-10000000000", std::numeric_limits<qint32>::min()},
                        {1e300, nullptr, std::numeric_limits<qint32>::max()},
                        {std::nan(""), "0", 0},
                        {INFINITY, "inf", std::numeric_limits<qint32>::max()}};
    for (const Int& c : ints) {
        r.Remove("i");
        r.SetInteger("i", c.in);
        if (c.text) {
            EXPECT_EQ(r.values.value("i"), QString::fromLatin1(c.text)) << c.in;
        }
        EXPECT_EQ(r.GetInteger("i", 0), c.back) << c.in;
    }
    for (const double d : {0.1, 14.0255, -1e-300, 1e300, 3.0, 1.0 / 3.0}) {
        r.SetDouble("d", d);
        EXPECT_EQ(r.GetDouble("d"), d) << r.values.value("d").toStdString();
    }
    r.SetReal("d", 1.5);
    EXPECT_EQ(r.values.value("d"), QStringLiteral("1.5"));

    // Numbers from texts: the leading number counts, the locale does not.
    const std::pair<const char*, double> texts[] = {
        {"12", 12}, {" 7.5", 7.5},  {"12abc", 12},       {"abc", 0},    {"", 0},
        {"+3", 3},  {"-0.5", -0.5}, {"1e400", INFINITY}, {"1e-400", 0}, {"true", 0}};
    for (const auto& [t, v] : texts) {
        r.SetData("t", t);
        EXPECT_EQ(r.GetDouble("t"), v) << t;
    }
    r.SetData("t", "-99.9");
    EXPECT_EQ(r.GetInteger("t"), -99); // the fraction is dropped

    r.SetDate("date", QDateTime(QDate(2011, 5, 7), QTime(9, 4, 5), Qt::UTC));
    EXPECT_EQ(r.values.value("date"), QStringLiteral("2011-05-07T09:04:05Z"));
    EXPECT_EQ(r.GetDate("date"), QDateTime(QDate(2011, 5, 7), QTime(9, 4, 5), Qt::UTC));
    // The date-time's own fields are stored, whatever its zone.
    r.Remove("date");
    r.SetDate("date", QDateTime(QDate(2010, 3, 1), QTime(15, 7), QTimeZone("Asia/Tokyo")));
    EXPECT_EQ(r.values.value("date"), QStringLiteral("2010-03-01T15:07:00Z"));
}

TEST(PlistValues, dateTexts) {
    Fresh f;
    plistDict& r = f.root;
    const std::pair<const char*, QDateTime> ok[] = {
        {"2011-05-07", QDateTime(QDate(2011, 5, 7), QTime(0, 0), Qt::UTC)},
        {"2011-05-07T23:59:60Z", QDateTime(QDate(2011, 5, 8), QTime(0, 0), Qt::UTC)},
        {"2011-5-7t1:2:3", QDateTime(QDate(2011, 5, 7), QTime(1, 2, 3), Qt::UTC)},
    };
    for (const auto& [t, want] : ok) {
        r.SetData("d", t);
        r.types.insert("d", "date");
        EXPECT_EQ(r.GetDate("d"), want) << t;
        EXPECT_FALSE(f.p.error) << t;
    }
    for (const char* bad : {"yesterday", "2011-13-01", "2011-02-30T00:00:00Z", ""}) {
        r.SetData("d", bad);
        r.types.insert("d", "date");
        EXPECT_TRUE(r.GetDate("d").isValid());
        EXPECT_EQ(f.p.errorMessage, QStringLiteral("Could not create date object from d(") + bad + ")")
            << bad;
    }
}

TEST(PlistValues, mismatchesAndTheirReports) {
    Fresh f;
    plistDict& r = f.root;
    r.SetString("s", "12");
    EXPECT_EQ(r.GetInteger("s", 0), 12);
    EXPECT_DOUBLE_EQ(r.GetDouble("s", 0), 12.0);
    EXPECT_FALSE(f.p.error);

    r.SetString("t", "true");
    EXPECT_FALSE(r.GetBoolean("t", true));
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Type Mismatch: t is a string"));

    r.SetDate("d", QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(r.GetInteger("d", 3), -1);
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Type Mismatch: d is a date"));
    EXPECT_EQ(r.GetDouble("d", 3), -1.0);

    r.child("c");
    EXPECT_EQ(r.GetInteger("c", 3), 0);
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Illegal Type: c is a dict"));
    EXPECT_FALSE(r.GetDate("c").isValid());
    EXPECT_EQ(r.GetString("c", "x"), QString());
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Key c does not exist"));
    EXPECT_FALSE(r.GetBoolean("c", true));
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Type Mismatch: c is a dict"));

    r.SetInteger("n", 4);
    r.SetString("n", "x");
    EXPECT_EQ(f.p.errorMessage, QStringLiteral("Type Mismatch: n is a integer"));
    EXPECT_EQ(r.GetInteger("n", 0), 4);

    r.SetData("s", "AAEC"); // whatever the key held
    EXPECT_EQ(r.GetType("s"), QStringLiteral("data"));
    EXPECT_FALSE(f.p.error);

    r.SetReal("r", 1);
    r.SetDouble("r", 2);
    EXPECT_FALSE(f.p.error);
    EXPECT_EQ(r.GetReal("r", 0), 2.0);

    // A store or a plain read clears the report; GetBoolean of a present key leaves it.
    r.SetString("n", "x");
    ASSERT_TRUE(f.p.error);
    r.GetBoolean("Flag", true);
    r.GetBoolean("Flag", true);
    EXPECT_FALSE(f.p.error); // the first read stored the default, which clears
    r.SetString("n", "x");
    r.GetBoolean("Flag", true);
    EXPECT_TRUE(f.p.error);
    r.GetString("s");
    EXPECT_FALSE(f.p.error);
    EXPECT_TRUE(f.p.errorMessage.isEmpty());
}

TEST(PlistValues, debugShowsNodeErrors) {
    ScopedRecordingNotifier rec;
    Fresh f;
    f.root.AppendString("x");
    EXPECT_TRUE(rec->messages.isEmpty());
    f.p.debug = true;
    f.root.AppendString("x");
    EXPECT_EQ(rec->messages, QStringList{"root is not an array"});
}

// A writer that owns its keys, in a file written elsewhere: every store writes its value over a
// key of another type (a child with all below it included) in the key's place, and the file read
// again holds the stored values; without the choice the same stores are refused, as above.
TEST(PlistValues, aWriterThatOwnsItsKeysReplacesValuesOfAnotherType) {
    TempXdg xdg;
    const QString path = xdg.path("written elsewhere.plist");
    plisttest::writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>First</key>\n\t<string>stays</string>\n"
                              "\t<key>S</key>\n\t<dict>\n\t\t<key>deep</key>\n\t\t<array>\n\t\t\t<string>x</string>\n"
                              "\t\t</array>\n\t</dict>\n"
                              "\t<key>I</key>\n\t<true/>\n"
                              "\t<key>R</key>\n\t<date>2001-02-03T04:05:06Z</date>\n"
                              "\t<key>B</key>\n\t<array>\n\t\t<integer>1</integer>\n\t</array>\n"
                              "\t<key>D</key>\n\t<string>soon</string>\n"
                              "\t<key>C</key>\n\t<integer>7</integer>\n"
                              "\t<key>W</key>\n\t<string>a window</string>\n"
                              "\t<key>P</key>\n\t<dict>\n\t\t<key>WindowPos</key>\n\t\t<real>1</real>\n\t</dict>\n"
                              "\t<key>Last</key>\n\t<string>stays too</string>\n"
                              "</dict>\n</plist>\n");
    const QDateTime when(QDate(2026, 12, 28), QTime(1, 2, 3), Qt::UTC);
    auto store = [&](plistDict& r) {
        r.SetString("S", "text");
        r.SetInteger("I", 42);
        r.SetDouble("R", 2.5);
        r.SetBoolean("B", true);
        r.SetDate("D", when);
        r.SetColor("C", QColor(0xF3, 0xFF, 0xE7));
        r.SetWindow("W", plistWindow{"Log", 10, 20, 300, 400});
        r.SetWindow("P", plistWindow{"Map", 1, 2, 3, 4});
    };
    const QString written = "First:string=stays\nS:string=text\nI:integer=42\nR:real=2.5\nB:boolean=true\n"
                            "D:date=2026-12-28T01:02:03Z\nC:string=F3FFE7\n"
                            "W:dict\n windowName:string=Log\n WindowPos:dict\n  left:integer=10\n  top:integer=20\n"
                            "  width:integer=300\n  height:integer=400\n"
                            "P:dict\n WindowPos:dict\n  left:integer=1\n  top:integer=2\n  width:integer=3\n"
                            "  height:integer=4\n windowName:string=Map\n"
                            "Last:string=stays too\n";
    {
        plist refusing(path);
        store(*refusing.root);
        plistDict& r = *refusing.root;
        EXPECT_EQ(r.GetType("S"), QStringLiteral("dict"));
        EXPECT_EQ(r.GetType("I"), QStringLiteral("boolean"));
        EXPECT_EQ(r.GetType("R"), QStringLiteral("date"));
        EXPECT_EQ(r.GetType("B"), QStringLiteral("array"));
        EXPECT_EQ(r.GetType("D"), QStringLiteral("string"));
        EXPECT_EQ(r.GetType("C"), QStringLiteral("integer"));
        EXPECT_EQ(r.GetType("W"), QStringLiteral("string"));
        EXPECT_EQ(r.child("P")->GetType("WindowPos"), QStringLiteral("real"));
    }
    {
        plist p(path);
        p.replaceOtherTypes = true;
        store(*p.root);
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        EXPECT_EQ(plisttest::describe(*p.root), written);
        p.Save();
        ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
    }
    plist again(path);
    EXPECT_EQ(plisttest::describe(*again.root), written);
    // Stored again as they are, nothing moves.
    again.replaceOtherTypes = true;
    store(*again.root);
    EXPECT_EQ(plisttest::describe(*again.root), written);
}
