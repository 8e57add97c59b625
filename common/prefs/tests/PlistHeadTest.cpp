// The lines before the root's "<dict>": a save writes a sound head back byte for byte, and over a
// damaged one the standard head, keeping the damaged file beside it. python3's plistlib (expat)
// tells a sound head from a damaged one independently of this library.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"

#include <QColor>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using plisttest::describe;
using plisttest::readAll;
using plisttest::runPython;
using plisttest::writeAll;

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kDoctype = "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
const QByteArray kPlist = "<plist version=\"1.0\">\n";
const QByteArray kStandardHead = kDeclaration + kDoctype + kPlist + "<dict>\n";

// What python3's plistlib reads of the file: the scheme mark, or nothing when it refuses the file.
const char* kSchemeMark = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    print(plistlib.load(f)['Talvor'])
)";

// A colour scheme's file after its head: the scheme mark, the text `name` under "Name" when it is
// given, and one colour, as this library writes them (UTF-8), and the trailer; and the tree it
// loads to.
struct Scheme {
    QByteArray body; // the entries, then "</dict>" and "</plist>"
    QString tree;
    explicit Scheme(const QString& path, const QString& name = {}) {
        {
            plist p(path);
            p.root->SetString("Talvor", "2009");
            if (!name.isEmpty()) p.root->SetString("Name", name);
            p.root->SetColor("BackgroundColor", QColor(0x12, 0x34, 0x56));
            p.Save();
            tree = describe(*p.root);
        }
        const QByteArray whole = readAll(path);
        EXPECT_TRUE(whole.startsWith(kStandardHead));
        body = whole.mid(kStandardHead.size());
        QFile::remove(path);
    }
};

// The file loads as the colour editor's "Load Scheme" reads a scheme: its mark, then its colours.
void expectLoadsAsScheme(const QString& path) {
    plist p(path);
    EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
    EXPECT_EQ(p.root->GetString("Talvor", QString()), QStringLiteral("2009"));
    EXPECT_EQ(p.root->GetColor("BackgroundColor", Qt::black), QColor(0x12, 0x34, 0x56));
}

// `body` with the key "Added" that a round of saveTwice adds.
QByteArray withAdded(const QByteArray& body) {
    const qsizetype trailer = body.lastIndexOf("</dict>\n</plist>\n");
    return body.left(trailer) + "\t<key>Added</key>\n\t<string>x</string>\n" + body.mid(trailer);
}

} // namespace

TEST(PlistHead, aSaveOverADamagedHeadWritesTheStandardHeadAndTheSchemeLoads) {
    // Each head up to and including its "<dict>" line, which the reader finds, letter case ignored.
    struct Case {
        const char* name;
        QByteArray head;
    };
    const Case cases[] = {
        {"ampersand for the doctype's bracket",
         kDeclaration +
             "&!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n" +
             kPlist + "<dict>\n"},
        {"NUL in the plist tag",
         kDeclaration + kDoctype + QByteArray("<plist versit\0on=\"1.0\">\n", 24) + "<dict>\n"},
        {"declaration not closed",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"\n" + kDoctype + kPlist + "<dict>\n"},
        {"no plist tag", kDeclaration + kDoctype + "<dict>\n"},
        {"dict as the first line", "<dict>\n"},
        {"stray text", kDeclaration + kDoctype + "Saved by hand\n" + kPlist + "<dict>\n"},
        {"comment not closed", kDeclaration + "<!-- saved by hand\n" + kPlist + "<dict>\n"},
        {"double hyphen in a comment", kDeclaration + "<!-- a -- b -->\n" + kPlist + "<dict>\n"},
        {"control character", kDeclaration + "<!-- \x01 -->\n" + kPlist + "<dict>\n"},
        {"declaration after the doctype", kDoctype + kDeclaration + kPlist + "<dict>\n"},
        {"two plist tags", kDeclaration + kPlist + kPlist + "<dict>\n"},
        {"plist tag in capitals", kDeclaration + "<PLIST VERSION=\"1.0\">\n<dict>\n"},
        {"attribute without quotes", kDeclaration + "<plist version=1.0>\n<dict>\n"},
        {"attribute twice", kDeclaration + "<plist version=\"1.0\" version=\"1.0\">\n<dict>\n"},
        {"dict line in capitals", kDeclaration + kDoctype + kPlist + "<DICT>\n"},
    };
    TempXdg xdg;
    const Scheme scheme(xdg.path("new scheme"));
    const QString path = xdg.path("scheme");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray damaged = c.head + scheme.body;
        writeAll(path, damaged);
        ASSERT_NE(runPython(QString::fromLatin1(kSchemeMark), path).exitCode, 0) << "not damaged for expat";
        // Loads whole, saves with the standard head, keeps the file as it was beside it and says so;
        // the saved file loads and saves to the same bytes.
        plisttest::saveTwice(path, damaged, scheme.tree, true);
        EXPECT_EQ(readAll(path), kStandardHead + withAdded(scheme.body));
        const plisttest::PythonRun read = runPython(QString::fromLatin1(kSchemeMark), path);
        EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
        EXPECT_EQ(read.out, "2009\n");
        expectLoadsAsScheme(path);
    }
}

TEST(PlistHead, aSoundHeadIsWrittenBackByteForByte) {
    const QByteArray cases[] = {
        kStandardHead,
        "<?xml version='1.0' encoding='utf-8'?>\n" + kPlist + "<dict>\n",
        kDeclaration +
            "<!DOCTYPE plist SYSTEM \"file://localhost/System/Library/DTDs/PropertyList.dtd\">\n"
            "<!-- Talvor colours -->\n" +
            kPlist + "<dict>\n",
        "<plist>\n<dict>\n",
        "<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist version=\"1.0\">\n<dict>\n",
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"c.xsl\"?>\n\n"
        "<plist version=\"1.0\" xmlns:t=\"urn:talvor&amp;&#x41;\"   >\n<!-- by hand -->\n  <dict>\n",
    };
    TempXdg xdg;
    const Scheme scheme(xdg.path("new scheme"));
    const QString path = xdg.path("scheme");
    for (const QByteArray& head : cases) {
        SCOPED_TRACE(head.toStdString());
        const QByteArray sound = head + scheme.body;
        writeAll(path, sound);
        const plisttest::PythonRun original = runPython(QString::fromLatin1(kSchemeMark), path);
        ASSERT_EQ(original.exitCode, 0) << "damaged for expat: " << original.err.toStdString();
        plisttest::saveTwice(path, sound, scheme.tree, false);
        EXPECT_EQ(readAll(path), head + withAdded(scheme.body));
        expectLoadsAsScheme(path);
    }
}

namespace {

// What python3's plistlib reads of a file, XML or binary: the scheme mark and the value "Name",
// one a line, as UTF-8.
const char* kMarkAndName = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    d = plistlib.load(f)
sys.stdout.buffer.write((d['Talvor'] + '\n' + d['Name'] + '\n').encode('utf-8'))
)";

// The file as plistutil reads it: converted by it to the binary flavour, then read by plistlib.
plisttest::PythonRun readThroughPlistutil(const QString& path) {
    const QString converted = path + QStringLiteral(".plistutil");
    QFile::remove(converted);
    QProcess util;
    util.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-o"), converted,
                                             QStringLiteral("-f"), QStringLiteral("bin")});
    plisttest::PythonRun r;
    if (!util.waitForFinished(20000) || util.exitCode() != 0) {
        r.err = "plistutil did not convert the file: " + util.readAllStandardError();
        return r;
    }
    r = runPython(QString::fromLatin1(kMarkAndName), converted);
    QFile::remove(converted);
    return r;
}

} // namespace

// A file whose declaration names Latin-1 (or ASCII, holding only ASCII) is read in it, so that no
// letter is lost; the save writes UTF-8 with UTF-8 named in the same head, which plistlib and
// plistutil (which reads every file as UTF-8, whatever its head names) read back as plistlib read
// the file first. The file was not damaged: no copy, no message.
TEST(PlistHead, aLatin1FileKeepsEveryLetterAndIsSavedAsUtf8UnderItsOwnHead) {
    struct Case {
        QByteArray head; // in UTF-8 here; the file holds it in Latin-1, naming the encoding `named`
        QByteArray named;
        QString name; // the text under "Name"
    };
    const QString letters = QStringLiteral("Jörg Müller, Straße 5, Ærø, señor, ÿ, £ ± ¼");
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + kDoctype + kPlist + "<dict>\n", "ISO-8859-1",
         letters},
        {"<?xml version='1.0' encoding='iso-8859-1' standalone='no'?>\n<!-- Einstellungen für Jörg -->\n" +
             kPlist + "<dict>\n",
         "iso-8859-1", letters},
        {"<?xml version=\"1.0\" encoding=\"latin1\"?>\n" + kPlist + "<dict>\n", "latin1", letters},
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n" + kPlist + "<dict>\n", "US-ASCII",
         QStringLiteral("Jorg Muller")},
    };
    TempXdg xdg;
    const QString path = xdg.path("scheme");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.toStdString());
        const Scheme scheme(xdg.path("new scheme"), c.name);
        // The head's text here is UTF-8, as this source file.
        const QByteArray original = QString::fromUtf8(c.head + scheme.body).toLatin1();
        ASSERT_EQ(QString::fromLatin1(original).toUtf8(), c.head + scheme.body) << "a letter beyond Latin-1";
        const QByteArray expected = QByteArray("2009\n") + c.name.toUtf8() + "\n";
        writeAll(path, original);
        const plisttest::PythonRun first = runPython(QString::fromLatin1(kMarkAndName), path);
        ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
        ASSERT_EQ(first.out, expected) << "plistlib reads another text";

        plisttest::saveTwice(path, original, scheme.tree, false);
        QByteArray head = c.head;
        head.replace(c.named, "UTF-8");
        EXPECT_EQ(readAll(path), head + withAdded(scheme.body));
        const plisttest::PythonRun saved = runPython(QString::fromLatin1(kMarkAndName), path);
        EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        EXPECT_EQ(saved.out, expected);
        const plisttest::PythonRun util = readThroughPlistutil(path);
        EXPECT_EQ(util.exitCode, 0) << util.err.toStdString();
        EXPECT_EQ(util.out, expected);
    }
}

// A head that names an encoding other than UTF-8, Latin-1 or ASCII (the file is read as UTF-8),
// or whose bytes are no UTF-8 in a file read as UTF-8, is damaged: the save writes the standard
// head, keeps the file as it was beside it and says so once; the saved file is read by plistlib
// and by plistutil.
TEST(PlistHead, aHeadInAnotherEncodingIsDamagedAndTheSaveWritesTheStandardHead) {
    struct Case {
        const char* name;
        QByteArray head;
    };
    const Case cases[] = {
        {"UTF-16 named in a file of bytes",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + kDoctype + kPlist + "<dict>\n"},
        {"an unknown encoding",
         "<?xml version=\"1.0\" encoding=\"x-talvor-7\"?>\n" + kDoctype + kPlist + "<dict>\n"},
        {"UTF8 without its hyphen", "<?xml version=\"1.0\" encoding=\"UTF8\"?>\n" + kPlist + "<dict>\n"},
        {"Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + kPlist + "<dict>\n"},
        {"ASCII named, a letter beyond it",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<!-- f\xC3\xBCr -->\n" + kPlist + "<dict>\n"},
        {"UTF-8 named, a Latin-1 byte in a comment",
         kDeclaration + "<!-- Einstellungen f\xFCr J\xF6rg -->\n" + kPlist + "<dict>\n"},
        {"no declaration, a Latin-1 byte in a comment", "<!-- f\xFCr -->\n" + kPlist + "<dict>\n"},
        {"UTF-8 named, a cut sequence in the plist tag",
         kDeclaration + "<plist version=\"1.0\xE2\x82\">\n<dict>\n"},
    };
    TempXdg xdg;
    const Scheme scheme(xdg.path("new scheme"), QStringLiteral("K1XYZ"));
    const QString path = xdg.path("scheme");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray damaged = c.head + scheme.body;
        plisttest::saveTwice(path, damaged, scheme.tree, true);
        EXPECT_EQ(readAll(path), kStandardHead + withAdded(scheme.body));
        for (const plisttest::PythonRun& read :
             {runPython(QString::fromLatin1(kMarkAndName), path), readThroughPlistutil(path)}) {
            EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
            EXPECT_EQ(read.out, "2009\nK1XYZ\n");
        }
    }
}

// Bytes that are no UTF-8 in the body of a file read as UTF-8 become U+FFFD: the file counts as
// damaged (the copy and the one message), and its sound head is written back.
TEST(PlistHead, BytesThatAreNoUtf8InTheBodyAreDamage) {
    TempXdg xdg;
    const Scheme scheme(xdg.path("new scheme"), QStringLiteral("J#rg"));
    const QString path = xdg.path("scheme");
    QByteArray body = scheme.body;
    const qsizetype at = body.indexOf("J#rg") + 1;
    body[at] = '\xF6';
    QString tree = scheme.tree;
    tree.replace(QStringLiteral("J#rg"), QStringLiteral("J\uFFFDrg"));
    plisttest::saveTwice(path, kStandardHead + body, tree, true);
    QByteArray saved = body;
    saved.replace("J\xF6rg", "J\xEF\xBF\xBDrg");
    EXPECT_EQ(readAll(path), kStandardHead + withAdded(saved));
}
