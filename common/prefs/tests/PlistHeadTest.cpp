// The lines before the root's "<dict>": a save writes a sound head back byte for byte, and over a
// damaged one the standard head, keeping the damaged file beside it. python3's plistlib (expat)
// tells a sound head from a damaged one independently of this library.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"

#include <QColor>
#include <QFile>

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

// A colour scheme's file after its head: the scheme mark and one colour, as this library writes
// them, and the trailer.
struct Scheme {
    QByteArray body; // the entries, then "</dict>" and "</plist>"
    QString tree;
    explicit Scheme(const QString& path) {
        {
            plist p(path);
            p.root->SetString("Talvor", "2009");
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
