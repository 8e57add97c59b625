// Layouts of the XML flavour that other programs and hand edits produce. Harmless ones (blank
// indentation, several elements on one line) load whole; real damage loads as far as it can be
// read, and the first save keeps the file as it was beside it and tells the user once.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using plisttest::describe;
using plisttest::readAll;
using plisttest::saveTwice;
using plisttest::writeAll;

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const QByteArray kTrailer = "</dict>\n</plist>\n";

struct Case {
    const char* name;
    QByteArray file;    // the whole file
    QString tree;       // what loads
    QByteArray written; // the body a save writes (between the header lines and the trailer)
    bool damaged;       // a copy is kept before the save
};

QByteArray body(const QByteArray& b) {
    return kHeader + b + kTrailer;
}

} // namespace

TEST(PlistXmlLayout, harmlessLayoutsLoadWholeAndDamageIsKeptInACopy) {
    const Case cases[] = {
        // Harmless layouts.
        {"indented with blanks, the root too",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n  <dict>\n"
         "    <key>Call</key>\n    <string>DL1ABC</string>\n"
         "    <key>Win</key>\n    <dict>\n      <key>Left</key>\n      <integer>10</integer>\n    </dict>\n"
         "    <key>List</key>\n    <array>\n      <string>a</string>\n      <true/>\n    </array>\n"
         "  </dict>\n</plist>\n",
         "Call:string=DL1ABC\nWin:dict\n Left:integer=10\nList:array\n 0:string=a\n 1:boolean=true\n",
         "\t<key>Call</key>\n\t<string>DL1ABC</string>\n\t<key>Win</key>\n\t<dict>\n\t\t<key>Left</key>\n"
         "\t\t<integer>10</integer>\n\t</dict>\n\t<key>List</key>\n\t<array>\n\t\t<string>a</string>\n"
         "\t\t<true/>\n\t</array>\n",
         false},
        {"a key and its value on one line, blanks between",
         body("  <key>a</key> <string>b</string>\n\t<key>n</key>  <integer>3</integer>  \n"),
         "a:string=b\nn:integer=3\n",
         "\t<key>a</key>\n\t<string>b</string>\n\t<key>n</key>\n\t<integer>3</integer>\n", false},
        {"a dictionary and its entries on one line",
         body("<key>D</key> <dict> <key>x</key> <integer>1</integer> </dict> <key>y</key> <false/>\n"),
         "D:dict\n x:integer=1\ny:boolean=false\n",
         "\t<key>D</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<integer>1</integer>\n\t</dict>\n"
         "\t<key>y</key>\n\t<false/>\n",
         false},
        {"blanks inside values stay",
         body("<key>a</key>\n  <string>  two  words </string>\n"
              "<key>m</key>\n<string>one\n  indented\n</string>\n"),
         "a:string=  two  words \nm:string=one\r  indented\r\n",
         "\t<key>a</key>\n\t<string>  two  words </string>\n"
         "\t<key>m</key>\n\t<string>one&#13;  indented&#13;</string>\n",
         false},
        {"a value over several lines, closed on an indented line",
         body("  <key>a</key>\n  <string>one\ntwo\n  </string>\n"
              "  <key>b</key>\n  <data>\n    AAEC\n  </data>\n"),
         "a:string=one\rtwo\r\nb:data=AAEC\n",
         "\t<key>a</key>\n\t<string>one&#13;two&#13;</string>\n\t<key>b</key>\n\t<data>\n\tAAEC\n\t</data>\n",
         false},
        {"empty elements and the empty key, blanks between",
         body("<key>e</key> <dict/> <key>s</key> <string/> <key/> <string>v</string>\n"),
         "e:dict\ns:string=\n:string=v\n",
         "\t<key>e</key>\n\t<dict/>\n\t<key>s</key>\n\t<string></string>\n"
         "\t<key></key>\n\t<string>v</string>\n",
         false},
        {"a key twice, as a dictionary and as an array",
         body("<key>K</key>\n<dict>\n<key>x</key>\n<string>1</string>\n</dict>\n"
              "<key>K</key>\n<array>\n<string>y</string>\n</array>\n"),
         "K:array\n x:string=1\n",
         "\t<key>K</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<string>1</string>\n\t</dict>\n"
         "\t<key>K</key>\n\t<array>\n\t\t<string>y</string>\n\t</array>\n",
         false},
        {"two children under one key line, as older saves wrote a repeated key",
         body("<key>K</key>\n<dict>\n<key>n</key>\n<integer>1</integer>\n</dict>\n<dict>\n<key>n</key>\n"
              "<integer>2</integer>\n</dict>\n"),
         "K:dict\n n:integer=1\n",
         "\t<key>K</key>\n\t<dict>\n\t\t<key>n</key>\n\t\t<integer>1</integer>\n\t</dict>\n"
         "\t<key>K</key>\n\t<dict>\n\t\t<key>n</key>\n\t\t<integer>2</integer>\n\t</dict>\n",
         false},

        // Real damage.
        {"a missing \"<\" before a key",
         body("<key>A</key>\n<string>a</string>\nkey>B</key>\n<string>b</string>\n"
              "<key>C</key>\n<string>c</string>\n"),
         "A:string=a\nC:string=c\n",
         "\t<key>A</key>\n\t<string>a</string>\n\t<key>C</key>\n\t<string>c</string>\n", true},
        {"a key twice with texts", body("<key>a</key><string>1</string>\n<key>a</key><string>2</string>\n"),
         "a:string=2\n", "\t<key>a</key>\n\t<string>2</string>\n", true},
        {"a key twice, as a text and as a dictionary",
         body("<key>a</key><string>1</string>\n<key>a</key><dict><key>x</key><string>2</string></dict>\n"),
         "a:dict\n x:string=2\n",
         "\t<key>a</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<string>2</string>\n\t</dict>\n", true},
        {"a key without a value", body("<key>a</key>\n<key>b</key>\n<string>x</string>\n"), "b:string=x\n",
         "\t<key>b</key>\n\t<string>x</string>\n", true},
        {"a value without a key", body("<string>lost</string>\n<key>a</key>\n<string>v</string>\n"),
         "a:string=v\n", "\t<key>a</key>\n\t<string>v</string>\n", true},
        {"a dictionary without a key",
         body("<key>a</key>\n<string>v</string>\n<dict>\n<key>x</key>\n<string>1</string>\n</dict>\n"),
         "a:string=v\n", "\t<key>a</key>\n\t<string>v</string>\n", true},
        {"a second value under one key", body("<key>a</key>\n<true/>\n<false/>\n"), "a:boolean=true\n",
         "\t<key>a</key>\n\t<true/>\n", true},
        {"an element whose name holds a slash",
         body("<key>a</key>\n<false//>\n<key>b</key>\n<string>v</string>\n"), "b:string=v\n",
         "\t<key>b</key>\n\t<string>v</string>\n", true},
        {"a value under a key's name", body("<key>a</key>\n<key id=\"1\">v</key>\n<key>b</key>\n<true/>\n"),
         "b:boolean=true\n", "\t<key>b</key>\n\t<true/>\n", true},
        {"a comment", body("<!-- my note -->\n<key>a</key>\n<string>v</string>\n"), "a:string=v\n",
         "\t<key>a</key>\n\t<string>v</string>\n", true},
        {"stray text and a stray closing tag", body("stray\n</string>\n<key>a</key>\n<integer>1</integer>\n"),
         "a:integer=1\n", "\t<key>a</key>\n\t<integer>1</integer>\n", true},
        {"attributes", body("<key>a</key>\n<string id=\"1\">v</string>\n"), "a:string=v\n",
         "\t<key>a</key>\n\t<string>v</string>\n", true},
        {"cut off inside a value", kHeader + "<key>a</key>\n<string>half", "a:string=half\r\n",
         "\t<key>a</key>\n\t<string>half&#13;</string>\n", true},
        {"cut off after an entry", kHeader + "<key>a</key>\n<string>v</string>\n", "a:string=v\n",
         "\t<key>a</key>\n\t<string>v</string>\n", true},
    };
    TempXdg xdg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = xdg.path("TalvorOwn.plist");
        saveTwice(path, c.file, c.tree, c.damaged);
        EXPECT_TRUE(readAll(path).endsWith("<dict>\n" + c.written +
                                           "\t<key>Added</key>\n\t<string>x</string>\n" + kTrailer))
            << readAll(path).toStdString();
    }
}

// A copy kept earlier is never replaced: a new damage goes beside it under the next number, and a
// second save of the same object writes no further copy.
TEST(PlistXmlLayout, damagedCopiesNeverReplaceEachOther) {
    TempXdg xdg;
    ScopedRecordingNotifier note;
    const QString path = xdg.path("TalvorOwn.plist");
    writeAll(path + " damaged copy", "an older copy");
    const QByteArray damaged = body("<key>a</key>\n<key>b</key>\n<string>x</string>\n");
    writeAll(path, damaged);
    {
        plist p(path);
        p.Save();
        p.root->SetString("c", "y");
        p.Save();
    }
    EXPECT_EQ(readAll(path + " damaged copy"), QByteArray("an older copy"));
    EXPECT_EQ(readAll(path + " damaged copy 2"), damaged);
    EXPECT_EQ(QFileInfo(path + " damaged copy 2").permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(note->messages.size(), 1);

    // A save that writes another file (the first of the two files was missing) leaves the damaged
    // one as it is and keeps no copy.
    const QString fallback = xdg.path("Fallback.plist");
    const QString other = xdg.path("Other.plist");
    writeAll(fallback, damaged);
    {
        plist p(other, fallback);
        EXPECT_EQ(p.root->GetString("b"), QStringLiteral("x"));
        p.Save();
    }
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_EQ(readAll(fallback), damaged);
    EXPECT_FALSE(QFileInfo::exists(fallback + " damaged copy"));
    EXPECT_EQ(note->messages.size(), 1);
}
