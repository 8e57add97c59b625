// The binary flavour against independent readers and writers: python3's plistlib and plistutil.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

using plisttest::readAll;

// Runs python3 with `script`; argv[1] is `path`. Returns its standard output.
QByteArray python(const QString& script, const QString& path) {
    // A script that fails is reported with its error output, but the test goes on with whatever
    // was printed. ASSERT_EQ cannot stand here, because it returns without a value and this
    // function returns one.
    const plisttest::PythonRun r = plisttest::runPython(script, path);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out;
}

// Source file for three tests. Big exceeds a signed 32-bit integer, Old lies before 2001, where
// binary dates turn negative, and Blob starts with a zero byte. With sort_keys=False the keys stay
// in the order written here.
const char* kWriteBinary = R"(
import plistlib, sys, datetime
d = {
    'Call': 'DL1ABC', 'Neg': -5, 'Big': 4000000000, 'Freq': 14.0255, 'On': True, 'Off': False,
    'When': datetime.datetime(2010, 3, 1, 15, 7, 0), 'Old': datetime.datetime(1999, 12, 31, 23, 59, 59),
    'Blob': b'\x00\x01\x02\xff', 'Quote': 'say "hi" & <bye>', 'Empty': '', 'NoDict': {}, 'NoList': [],
    'Cluster': [{'Name': 'Node A', 'Port': 23}, {'Name': 'Node B', 'Macros': ['sh/dx', 'sh/wwv']}],
}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(d, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
)";

// Prints the first six bytes and then the values, line for line as the first test expects them.
// Added and Stamp exist only after that test's save, so losing either raises a KeyError and the
// exit code check in python() fails too.
const char* kReadBack = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    head = f.read(8); f.seek(0)
    d = plistlib.load(f)
print(head[:6].decode())
print(d['Call'], d['Neg'], d['Big'], d['Freq'], d['On'], d['Off'])
print(d['When'].isoformat(), d['Old'].isoformat(), d['Blob'].hex(), d['Quote'])
print(d['Cluster'][1]['Name'], d['Cluster'][1]['Macros'], d['NoDict'], d['NoList'], repr(d['Empty']))
print(d['Added'], d['Cluster'][0]['Port'], d['Stamp'].isoformat())
)";

// The C library takes up a changed TZ for certain only after tzset(). Both act on the whole
// process, so the caller has to put the old value back.
void setTimeZone(const char* tz) {
    qputenv("TZ", tz);
    tzset();
}

} // namespace

TEST(PlistBinary, fileFromPlistlibLoadsChangesAndSavesAsBinary) {
    TempXdg xdg;
    const QString path = xdg.path("TalvorOwn.plist");
    python(QString::fromLatin1(kWriteBinary), path);
    // Makes sure the input is binary, as an XML file would send the rest of the test down the
    // other reader.
    ASSERT_TRUE(readAll(path).startsWith("bplist"));
    {
        plist p(path);
        ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
        EXPECT_TRUE(p.isBinary);
        EXPECT_EQ(p.org, path);
        plistDict& r = *p.root;
        EXPECT_EQ(r.GetString("Call"), QStringLiteral("DL1ABC"));
        EXPECT_EQ(r.GetInteger("Neg", 0), -5);
        // Compared as stored text, since 4000000000 is above 2147483647, the largest signed 32-bit
        // integer.
        EXPECT_EQ(r.values.value("Big"), QStringLiteral("4000000000"));
        EXPECT_DOUBLE_EQ(r.GetDouble("Freq", 0), 14.0255);
        // Each fallback is the opposite of the stored value, so a key that was not loaded fails
        // the check instead of matching by chance.
        EXPECT_TRUE(r.GetBoolean("On", false));
        EXPECT_FALSE(r.GetBoolean("Off", true));
        // Dates are held as UTC text. Python wrote a time without a zone, which plistlib stores
        // unshifted, so 15:07 must come back as 15:07Z.
        EXPECT_EQ(r.values.value("When"), QStringLiteral("2010-03-01T15:07:00Z"));
        EXPECT_EQ(r.values.value("Old"), QStringLiteral("1999-12-31T23:59:59Z"));
        EXPECT_EQ(r.GetType("Blob"), QStringLiteral("data"));
        // GetData gives base64 text. The length 4 has to be passed, because the expected bytes
        // begin with a zero and would otherwise be taken as an empty C string.
        EXPECT_EQ(QByteArray::fromBase64(r.GetData("Blob").toLatin1()), QByteArray("\x00\x01\x02\xff", 4));
        EXPECT_EQ(r.GetString("Quote"), QStringLiteral("say \"hi\" & <bye>"));
        // Elements of an array are reached by position: index(1) gives the node of a dictionary or
        // array, while a scalar is read with its position as the key, here "1" for the second
        // macro.
        EXPECT_EQ(r.child("Cluster")->index(1)->child("Macros")->GetString("1"), QStringLiteral("sh/wwv"));
        // The work copy holds the XML form.
        EXPECT_TRUE(readAll(path + " temp").startsWith("<?xml"));

        // Three kinds of change go into one save: a new key, a value replaced deep in the tree (23
        // becomes 7300), and a new date.
        r.SetString("Added", "new value");
        r.child("Cluster")->index(0)->SetInteger("Port", 7300);
        r.SetDate("Stamp", QDateTime(QDate(2031, 7, 4), QTime(1, 2, 3), Qt::UTC));
        // Without an argument the save leaves the work copy beside the file, as checked below;
        // Save(true) further down removes it.
        p.Save();
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path + " temp"));
    }
    // The dates have no Z here because plistlib returns times without a zone. Untouched values are
    // compared as well, so the save must carry over what the test did not change.
    EXPECT_EQ(python(QString::fromLatin1(kReadBack), path),
              QByteArray("bplist\n"
                         "DL1ABC -5 4000000000 14.0255 True False\n"
                         "2010-03-01T15:07:00 1999-12-31T23:59:59 000102ff say \"hi\" & <bye>\n"
                         "Node B ['sh/dx', 'sh/wwv'] {} [] ''\n"
                         "new value 7300 2031-07-04T01:02:03\n"));

    // plistutil, the other independent reader, sees the same value.
    QProcess util;
    // With no -o option plistutil writes the converted XML to its standard output.
    util.start(QStringLiteral("plistutil"),
               {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("xml")});
    // This also stops the test when plistutil cannot be started, since waitForFinished then
    // returns false.
    ASSERT_TRUE(util.waitForFinished(20000));
    const QByteArray xml = util.readAllStandardOutput();
    EXPECT_TRUE(xml.contains("<string>new value</string>")) << xml.toStdString();

    plist p(path);
    p.Save(true);
    EXPECT_FALSE(QFileInfo::exists(path + " temp"));
    EXPECT_TRUE(readAll(path).startsWith("bplist"));
}

TEST(PlistBinary, fileFromPlistutilLoads) {
    TempXdg xdg;
    const QString xml = xdg.path("in.xml");
    const QString path = xdg.path("conv.plist");
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>Name</key><string>Ölfeld</string><key>N</key><integer>-2147483648</integer>"
            "<key>List</key><array><string>a</string><dict><key>x</key><real>0.5</real></dict></array>"
            "</dict></plist>\n");
    // Closing flushes QFile's buffer; plistutil could otherwise read an empty or partial file.
    f.close();
    QProcess util;
    util.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), xml, QStringLiteral("-o"), path,
                                             QStringLiteral("-f"), QStringLiteral("bin")});
    ASSERT_TRUE(util.waitForFinished(20000));
    ASSERT_TRUE(readAll(path).startsWith("bplist"));
    plist p(path);
    ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
    EXPECT_EQ(p.root->GetString("Name"), QStringLiteral("Ölfeld"));
    // The lowest 32-bit value has no positive counterpart of the same width, so a reader that
    // handles sign and magnitude apart would fail on it.
    EXPECT_EQ(p.root->GetInteger("N", 0), std::numeric_limits<qint32>::min());
    EXPECT_DOUBLE_EQ(p.root->child("List")->index(1)->GetDouble("x", 0), 0.5);
    p.Cleanup();
}

// plistutil gives a file of more than 65,535 objects references of three bytes.
TEST(PlistBinary, largeFileFromPlistutilLoads) {
    TempXdg xdg;
    const QString xml = xdg.path("large.xml");
    const QString path = xdg.path("large.plist");
    // Without a fmt argument plistlib writes XML, which plistutil then converts. The 70000
    // different integers alone exceed the 65536 objects that two-byte references can address.
    python(QStringLiteral(R"(
import plistlib, sys
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({'Big': list(range(70000)), 'Last': 'end'}, f)
)"),
           xml);
    QProcess util;
    util.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), xml, QStringLiteral("-o"), path,
                                             QStringLiteral("-f"), QStringLiteral("bin")});
    ASSERT_TRUE(util.waitForFinished(20000));
    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    // A binary property list ends in a 32-byte trailer whose byte 7 holds the reference size.
    // Checking it proves that the input has the three-byte form this test is about.
    ASSERT_EQ(int(bytes.at(bytes.size() - 32 + 7)), 3); // the size of a reference
    plist p(path);
    ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
    EXPECT_EQ(p.root->child("Big")->count(), 70000);
    // Each element equals its own position, so a reference read at the wrong width or offset shows
    // up as a wrong number.
    EXPECT_EQ(p.root->child("Big")->GetInteger("69999", 0), 69999);
    EXPECT_EQ(p.root->GetString("Last"), QStringLiteral("end"));
    p.Cleanup();
}

TEST(PlistBinary, damagedBinaryIsAnErrorAndStaysOnDisk) {
    TempXdg xdg;
    const QString path = xdg.path("bad.plist");
    // The opening bytes are those of a binary property list, but the last 32, where the trailer
    // belongs, are plain text.
    const QByteArray junk("bplist00\x01\x02garbage that is no binary property list", 48);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(junk);
    f.close();
    {
        plist p(path);
        EXPECT_TRUE(p.error);
        // The flavour is recognised although the content cannot be read, so both flags are set
        // together.
        EXPECT_TRUE(p.isBinary);
        EXPECT_EQ(p.errorMessage, QStringLiteral("Not a plist file"));
        EXPECT_EQ(p.root->count(), 0);
        // The tree stays usable after a failed load. Saving it would replace the user's file with
        // this single key, which is why the save has to refuse.
        p.root->SetString("a", "b");
        p.Save(true);
        EXPECT_TRUE(p.errorMessage.startsWith("Not saved: "));
    }
    EXPECT_EQ(readAll(path), junk);
}

TEST(PlistBinary, failedSaveLeavesTheBinaryFileUntouched) {
    TempXdg xdg;
    const QString path = xdg.path("b.plist");
    python(QString::fromLatin1(kWriteBinary), path);
    const QByteArray before = readAll(path);
    plist p(path);
    ASSERT_FALSE(p.error);
    // The work copy's place is taken by a folder, so the save cannot write it.
    QFile::remove(path + " temp");
    // The file of that name had to go first, as mkdir fails on a name already taken.
    ASSERT_TRUE(QDir(xdg.root()).mkdir("b.plist temp"));
    p.root->SetString("Call", "changed");
    // The work copy is written before the binary file, so a failure there ends the save while the
    // real file still has its old bytes.
    p.Save();
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, QStringLiteral("Could not open file for saving"));
    EXPECT_EQ(readAll(path), before);

    // A value with no binary form is refused, never written half.
    QDir(xdg.root()).rmdir("b.plist temp");
    // With the folder gone the work copy can be written again, and the save gets as far as the
    // conversion. SetData takes the text as it is; the bad base64 is found only on saving.
    p.root->SetData("Blob", "***not base64***");
    p.Save();
    EXPECT_TRUE(p.error);
    EXPECT_TRUE(p.errorMessage.startsWith("Could not convert to binary")) << p.errorMessage.toStdString();
    EXPECT_EQ(readAll(path), before);
}

// Values that the 32-bit and C-string calls of other converters lose: both ways through plistlib.
TEST(PlistBinary, wideValuesRoundTripThroughPlistlib) {
    TempXdg xdg;
    const QString path = xdg.path("wide.plist");
    // TwoTo63 is one above the largest signed 64-bit integer and Max is the largest unsigned one.
    // The raw literal passes the backslash escapes on for Python to interpret, which puts real NUL
    // characters into a key and two values.
    python(QStringLiteral(R"(
import plistlib, sys, datetime
d = {'TwoTo63': 2**63, 'Max': 2**64 - 1, 'Min': -2**63, 'Old': datetime.datetime(1900, 1, 1, 0, 0, 0),
     'Far': datetime.datetime(2200, 12, 31, 23, 59, 59), 'nul\x00key': 'a\x00b', 'Wide': '\u00d6l\x00\U0001F4E1'}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(d, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
)"),
           path);
    {
        plist p(path);
        ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
        // GetInteger and its like can store their fallback in the tree, so the values are read
        // directly through a const reference, which leaves the tree as loaded.
        const plistDict& r = *p.root;
        EXPECT_EQ(r.values.value("TwoTo63"), QStringLiteral("9223372036854775808"));
        EXPECT_EQ(r.values.value("Max"), QStringLiteral("18446744073709551615"));
        EXPECT_EQ(r.values.value("Min"), QStringLiteral("-9223372036854775808"));
        EXPECT_EQ(r.values.value("Old"), QStringLiteral("1900-01-01T00:00:00Z"));
        EXPECT_EQ(r.values.value("Far"), QStringLiteral("2200-12-31T23:59:59Z"));
        EXPECT_EQ(r.values.value(QStringLiteral("nul") + QChar(0) + QStringLiteral("key")),
                  QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        // The last character lies outside the 16-bit range and takes two QChars, so the whole
        // value is five long: two letters, the NUL and a surrogate pair.
        EXPECT_EQ(r.values.value("Wide"),
                  QStringLiteral("\u00d6l") + QChar(0) + QString::fromUcs4(U"\U0001F4E1", 1));
        p.root->SetString("Added", "x");
        p.Save(true);
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
    }
    // The repr lists the keys in file order, so this also checks that saving keeps the order and
    // puts Added last. It shows a NUL as \x00, while the other characters arrive as UTF-8 bytes.
    EXPECT_EQ(
        python(QStringLiteral(R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    d = plistlib.load(f)
print(repr(d))
)"),
               path),
        QByteArray(
            "{'TwoTo63': 9223372036854775808, 'Max': 18446744073709551615, 'Min': -9223372036854775808, "
            "'Old': datetime.datetime(1900, 1, 1, 0, 0), 'Far': datetime.datetime(2200, 12, 31, 23, 59, 59), "
            "'nul\\x00key': 'a\\x00b', 'Wide': '\xc3\x96l\\x00\xf0\x9f\x93\xa1', 'Added': 'x'}\n"));
}

// The same tree saved under different time zones gives the same bytes, in both flavours.
TEST(PlistBinary, savedBytesDoNotDependOnTheTimeZone) {
    TempXdg xdg;
    // A null array means TZ was not set, which differs from set but empty; the restoring code
    // below relies on that difference.
    const QByteArray oldTz = qgetenv("TZ");
    const QString source = xdg.path("src.plist");
    python(QString::fromLatin1(kWriteBinary), source);

    QList<QByteArray> xmlBytes, binBytes;
    QList<QDateTime> readBack;
    // Chatham and St John's are offset from UTC by fractions of an hour, and Berlin's clocks skip
    // from 02:00 to 03:00 on 28 March 2021, so 02:30 does not exist there.
    for (const char* tz : {"UTC", "Pacific/Chatham", "America/St_Johns", "Europe/Berlin"}) {
        setTimeZone(tz);
        // The number of results so far gives each zone its own file, tz-0 to tz-3, all copied from
        // the same source.
        const QString bin = xdg.path(QStringLiteral("tz-%1.plist").arg(xmlBytes.size()));
        QFile::remove(bin);
        QFile::copy(source, bin);
        plist p(bin);
        ASSERT_FALSE(p.error);
        // A date in a local clock's gap of one zone must not move in another.
        p.root->SetDate("Stamp", QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::UTC));
        // The work copy must survive this save, because the XML bytes are read from it below.
        p.Save(false);
        // Read while the zone is still set, so that parsing is tested under it too. Two dates are
        // added per zone, When and then Stamp.
        readBack << p.root->GetDate("When") << p.root->GetDate("Stamp");
        binBytes << readAll(bin);
        xmlBytes << readAll(bin + " temp");
        p.Cleanup();
    }
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    for (int i = 1; i < xmlBytes.size(); ++i) {
        EXPECT_EQ(xmlBytes.at(i), xmlBytes.at(0)) << i;
        EXPECT_EQ(binBytes.at(i), binBytes.at(0)) << i;
    }
    // Equal bytes could still be equally wrong, so the text itself is checked once.
    EXPECT_TRUE(xmlBytes.at(0).contains("<date>2010-03-01T15:07:00Z</date>"));
    EXPECT_TRUE(xmlBytes.at(0).contains("<date>2021-03-28T02:30:00Z</date>"));
    for (int i = 0; i < readBack.size(); i += 2) {
        EXPECT_EQ(readBack.at(i), QDateTime(QDate(2010, 3, 1), QTime(15, 7), Qt::UTC));
        EXPECT_EQ(readBack.at(i + 1), QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::UTC));
    }
}

// A date with a fraction of a second belongs to the second it falls in, before 2001 (negative
// seconds in the file) as after: loaded, saved and loaded again it stays in that second, and the
// independent reader sees the same second.
TEST(PlistBinary, fractionalDatesKeepTheirSecondThroughSaves) {
    struct Case {
        const char* written;  // as python writes the moment
        const char* loaded;   // the date text it loads as
        const char* readBack; // what python reads from our save
    };
    // Binary dates count seconds from the start of 2001. The first case is -0.25: dropping the
    // fraction gives 0, which is 2001-01-01T00:00:00, while rounding down gives -1, the wanted
    // 23:59:59. The second, -0.999999, would survive rounding to the nearest second but not
    // dropping the fraction.
    const Case cases[] = {
        {"datetime.datetime(2000, 12, 31, 23, 59, 59, 750000)", "2000-12-31T23:59:59Z",
         "2000-12-31T23:59:59"},
        {"datetime.datetime(2000, 12, 31, 23, 59, 59, 1)", "2000-12-31T23:59:59Z", "2000-12-31T23:59:59"},
        {"datetime.datetime(1999, 12, 31, 23, 59, 58, 500000)", "1999-12-31T23:59:58Z",
         "1999-12-31T23:59:58"},
        {"datetime.datetime(1900, 1, 1, 0, 0, 0, 250000)", "1900-01-01T00:00:00Z", "1900-01-01T00:00:00"},
        {"datetime.datetime(1601, 6, 30, 12, 0, 59, 999000)", "1601-06-30T12:00:59Z", "1601-06-30T12:00:59"},
        {"datetime.datetime(2010, 3, 1, 15, 7, 0, 500000)", "2010-03-01T15:07:00Z", "2010-03-01T15:07:00"},
    };
    TempXdg xdg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const QString path = xdg.path("frac.plist");
        QFile::remove(path);
        python(QStringLiteral("import plistlib, sys, datetime\n"
                              "with open(sys.argv[1], 'wb') as f:\n"
                              "    plistlib.dump({'D': %1}, f, fmt=plistlib.FMT_BINARY)\n")
                   .arg(QLatin1String(c.written)),
               path);
        QByteArray firstSave;
        // Round 0 loads Python's fractional date and round 1 loads the file saved from it. A date
        // that slips by a second per save would differ in the second load or in the bytes.
        for (int round = 0; round < 2; ++round) {
            plist p(path);
            ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
            EXPECT_EQ(p.root->values.value("D"), QLatin1String(c.loaded)) << "load " << round;
            p.Save(true);
            if (round == 0)
                firstSave = readAll(path);
            else
                EXPECT_EQ(readAll(path), firstSave);
        }
        // isoformat() adds a fraction only when there is one, so the match also shows that the
        // saved date is a whole second.
        EXPECT_EQ(python(QStringLiteral("import plistlib, sys\n"
                                        "with open(sys.argv[1], 'rb') as f:\n"
                                        "    print(plistlib.load(f)['D'].isoformat())\n"),
                         path)
                      .trimmed(),
                  QByteArray(c.readBack));
    }
}
