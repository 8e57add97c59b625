// Loading and saving the XML flavour: the golden file, the reader's line forms, the error states
// and what a failed load or save leaves on disk.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"
#include "testing/ChildTest.h"

#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <random>
#include <thread>
#include <sys/stat.h>

namespace {

using plisttest::describe;
using plisttest::readAll;
using plisttest::writeAll;

QString golden() {
    return QStringLiteral(PREFS_TEST_DATA "/golden.plist");
}

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\">\n"
                           "<dict>\n";

// Gives the tests the header lines and the file a save writes.
struct OpenPlist : plist {
    using plist::headers;
    using plist::plist;
    using plist::savePath;
};

} // namespace

TEST(PlistFile, goldenFileSavesByteIdenticalAndLoadsBack) {
    TempXdg xdg;
    const QString copy = xdg.path("golden.plist");
    ASSERT_TRUE(QFile::copy(golden(), copy));
    const QByteArray original = readAll(golden());

    OpenPlist p(copy);
    ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
    EXPECT_FALSE(p.isBinary);
    EXPECT_EQ(p.headers.size(), 5); // placeholder + four header lines
    p.Save();
    EXPECT_FALSE(p.error);
    EXPECT_EQ(readAll(copy), original);

    plist again(copy);
    EXPECT_EQ(describe(*again.root), describe(*p.root));

    // Types, order and values as the file holds them.
    plistDict& r = *again.root;
    EXPECT_EQ(r.types.keyAt(0), QStringLiteral("Call"));
    EXPECT_EQ(r.GetType("Blob"), QStringLiteral("data"));
    EXPECT_EQ(r.GetData("Blob"), QStringLiteral("AAECAwT/"));
    EXPECT_EQ(r.GetString("Note"), QStringLiteral("A & B <QSL> via bureau"));
    EXPECT_EQ(r.GetString("R&D <x>"), QStringLiteral("key with entities"));
    EXPECT_EQ(r.GetString(QStringLiteral("Größe")), QStringLiteral("Ölfeld 73 – ✓"));
    EXPECT_EQ(r.GetInteger("UTCOffset", 0), -5);
    EXPECT_DOUBLE_EQ(r.GetDouble("Frequency", 0), 14.0255);
    EXPECT_TRUE(r.GetBoolean("AutoUTC", false));
    EXPECT_FALSE(r.GetBoolean("ResetRST", true));
    EXPECT_EQ(r.GetDate("LastStart"), QDateTime(QDate(2010, 3, 1), QTime(15, 7), Qt::UTC));
    EXPECT_EQ(r.child("NoWindows")->count(), 0);
    EXPECT_EQ(r.GetType("NoCalls"), QStringLiteral("array"));
    EXPECT_EQ(r.child("winlocator")->child("WindowPos")->GetInteger("width", 0), 640);
    const plistNode cluster = r.child("Cluster");
    ASSERT_EQ(cluster->count(), 5);
    EXPECT_EQ(cluster->index(1)->GetString("Name"), QStringLiteral("Node B"));
    EXPECT_EQ(cluster->index(0)->child("Macros")->count(), 4);
    EXPECT_EQ(cluster->GetType("4"), QStringLiteral("date"));
    EXPECT_EQ(cluster->index(2), nullptr); // a scalar element has no node
    EXPECT_EQ(r.GetColor("Colour"), QColor(5, 10, 255));
}

TEST(PlistFile, missingFileGivesEmptyTreeAndSaveCreatesIt) {
    TempXdg xdg;
    const QString path = xdg.path("TalvorOwn.plist");
    OpenPlist p(path);
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, QFileInfo(path).absoluteFilePath() + " does not exist");
    EXPECT_EQ(p.root->count(), 0);
    EXPECT_EQ(p.root->name, QStringLiteral("root"));
    EXPECT_EQ(p.headers.size(), 5);
    EXPECT_EQ(p.root->GetInteger("UTCOffset", 12), 12); // reads fill the defaults in
    p.Save();
    EXPECT_EQ(readAll(path),
              kHeader + "\t<key>UTCOffset</key>\n\t<integer>12</integer>\n</dict>\n</plist>\n");

    // Settings are the user's alone.
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(PlistFile, emptyRootAndEmptyChildren) {
    TempXdg xdg;
    const QString path = xdg.path("e.plist");
    {
        plist p(path);
        p.Save();
    }
    EXPECT_EQ(readAll(path), kHeader + "</dict>\n</plist>\n");
    {
        plist p(path);
        p.root->AddChild("D");
        p.root->AddArray("A");
        p.Save();
    }
    EXPECT_EQ(readAll(path),
              kHeader + "\t<key>D</key>\n\t<dict/>\n\t<key>A</key>\n\t<array/>\n</dict>\n</plist>\n");
}

// What the setters and the Append operations store is written in the file's exact forms, at the
// nesting depth in tabs.
TEST(PlistFile, writerFormsOfEveryStoredType) {
    TempXdg xdg;
    const QString path = xdg.path("w.plist");
    {
        plist p(path);
        plistDict& r = *p.root;
        r.SetString("S", "x<&>y");
        r.SetInteger("I", -7);
        r.SetDouble("R", 0.25);
        r.SetBoolean("B", false);
        r.SetDate("D", QDateTime(QDate(999, 1, 2), QTime(3, 4, 5), Qt::UTC));
        r.SetData("Z", "");
        r.SetColor("C", QColor(0, 0, 0));
        r.AddArray("A");
        const plistNode a = r.child("A");
        a->AppendInteger(0);
        a->AppendBoolean(true);
        a->AppendDouble(-1.5);
        a->AppendString("");
        a->AppendData("AQ==");
        a->AppendDate(QDateTime(QDate(2010, 3, 1), QTime(15, 7), Qt::UTC));
        a->AppendDict();
        a->AppendArray();
        a->AppendList({"p", "q"}, 0, 1);
        p.Save();
        ASSERT_FALSE(p.error) << p.errorMessage.toStdString();
    }
    EXPECT_EQ(readAll(path), kHeader + "\t<key>S</key>\n\t<string>x&lt;&amp;&gt;y</string>\n"
                                       "\t<key>I</key>\n\t<integer>-7</integer>\n"
                                       "\t<key>R</key>\n\t<real>0.25</real>\n"
                                       "\t<key>B</key>\n\t<false/>\n"
                                       "\t<key>D</key>\n\t<date>999-01-02T03:04:05Z</date>\n"
                                       "\t<key>Z</key>\n\t<data>\n\t\n\t</data>\n"
                                       "\t<key>C</key>\n\t<string>000000</string>\n"
                                       "\t<key>A</key>\n\t<array>\n"
                                       "\t\t<integer>0</integer>\n\t\t<true/>\n\t\t<real>-1.5</real>\n"
                                       "\t\t<string></string>\n\t\t<data>\n\t\tAQ==\n\t\t</data>\n"
                                       "\t\t<date>2010-03-01T15:07:00Z</date>\n\t\t<dict/>\n\t\t<array/>\n"
                                       "\t\t<array>\n\t\t\t<string>p</string>\n\t\t\t<string>q</string>\n"
                                       "\t\t</array>\n\t</array>\n</dict>\n</plist>\n");
}

// Line breaks in keys and values are written as character references, so each entry keeps its
// one line and comes back as it was; a value spread over lines by an older file still reads (see
// readerForms) and from then on stays as it was read.
TEST(PlistFile, lineBreaksInKeysAndValuesRoundTrip) {
    struct Case {
        const char* name;
        QString key;
        QString value;
        const char* written; // the entry's lines in the file
    };
    const Case cases[] = {
        {"CR in a value", "Text", "a\rb", "\t<key>Text</key>\n\t<string>a&#13;b</string>\n"},
        {"LF in a value", "Text", "a\nb", "\t<key>Text</key>\n\t<string>a&#10;b</string>\n"},
        {"CR LF, then a tab", "Text", "a\r\n\tb", "\t<string>a&#13;&#10;\tb</string>\n"},
        {"one CR alone", "Text", "\r", "\t<string>&#13;</string>\n"},
        {"a line break at the end", "Text", "a\n", "\t<string>a&#10;</string>\n"},
        {"a line break in a key", "two\nlines\r", "v", "\t<key>two&#10;lines&#13;</key>\n"},
        {"a reference's text", "&#13;", "&#10;&amp;",
         "\t<key>&amp;#13;</key>\n\t<string>&amp;#10;&amp;amp;</string>\n"},
    };
    TempXdg xdg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = xdg.path("m.plist");
        QFile::remove(path);
        {
            plist p(path);
            p.root->SetString(c.key, c.value);
            p.Save();
        }
        const QByteArray saved = readAll(path);
        EXPECT_TRUE(saved.contains(c.written)) << saved.toStdString();
        {
            plist p(path);
            EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
            EXPECT_EQ(p.root->types.keyAt(0), c.key);
            EXPECT_EQ(p.root->GetString(c.key), c.value);
            p.Save();
        }
        EXPECT_EQ(readAll(path), saved);
    }

    // Data stands on a line of its own: control characters and blanks at its ends are written as
    // references, so they are not taken for the line's layout.
    {
        const QString path = xdg.path("data.plist");
        const QString blob = QStringLiteral("\x01\t AA\x14"
                                            "EC/ \n");
        {
            plist p(path);
            p.root->SetData("Blob", blob);
            p.Save();
        }
        EXPECT_TRUE(readAll(path).contains("\t<data>\n\t&#1;&#9;&#32;AA\x14"
                                           "EC/&#32;&#10;\n\t</data>\n"))
            << readAll(path).toStdString();
        plist p(path);
        EXPECT_EQ(p.root->GetData("Blob"), blob);
    }

    // A value an older file spread over two lines reads as the lines joined by carriage returns
    // and one after the last; saved and loaded again it stays so.
    const QString path = xdg.path("old.plist");
    writeAll(path, kHeader + "\t<key>Text</key>\n\t<string>a\rb</string>\n</dict>\n</plist>\n");
    {
        plist p(path);
        EXPECT_EQ(p.root->GetString("Text"), QStringLiteral("a\rb\r"));
        p.Save();
    }
    EXPECT_TRUE(readAll(path).contains("\t<string>a&#13;b&#13;</string>\n"));
    plist p(path);
    EXPECT_EQ(p.root->GetString("Text"), QStringLiteral("a\rb\r"));
}

// The reader's line forms: each case is a body (between the header and the trailer) and the tree
// it must give.
TEST(PlistFile, readerForms) {
    struct Case {
        const char* name;
        QByteArray body;
        QString tree;
    };
    const Case cases[] = {
        {"key and value on one line", "<key>a</key><string>b</string>\n", "a:string=b\n"},
        {"empty string forms", "<key>a</key>\n<string></string>\n<key>b</key>\n<string/>\n",
         "a:string=\nb:string=\n"},
        {"leading tabs and line feeds, tab-only line", "\t\t<key>a</key>\n\t\t\n\n\t<integer>3</integer>\n",
         "a:integer=3\n"},
        {"CR and CRLF line ends", "<key>a</key>\r<string>x</string>\r\n<key>b</key>\r\n<true/>\r",
         "a:string=x\nb:boolean=true\n"},
        {"data over several lines",
         "<key>L</key>\n<array>\n<data>\n\tAAEC\n\tAwQF\n</data>\n<string>z</string>\n</array>\n",
         "L:array\n 0:data=AAECAwQF\n 1:string=z\n"},
        {"array numbering", "<key>L</key>\n<array>\n<string>x</string>\n<dict/>\n<false/>\n</array>\n",
         "L:array\n 0:string=x\n 1:dict\n 2:boolean=false\n"},
        {"multi-line string closed on its own line", "<key>a</key>\n<string>one\ntwo\n</string>\n",
         "a:string=one\rtwo\r\n"},
        {"a dictionary on one line",
         "<key>D</key><dict><key>x</key><integer>1</integer></dict>\n<key>y</key><string>2</string>\n",
         "D:dict\n x:integer=1\ny:string=2\n"},
        {"comments and attributes are passed over",
         "<!-- note -->\n<key>a</key>\n<string id=\"1\">v</string>\n", "a:string=v\n"},
        {"stray closing tags and text are ignored", "</string>\nstray\n<key>a</key>\n<integer>1</integer>\n",
         "a:integer=1\n"},
        {"other element names are kept as types", "<key>a</key>\n<uid>7</uid>\n", "a:uid=7\n"},
        {"truncated inside a value keeps what was read", "<key>a</key>\n<string>half", "a:string=half\r\n"},
    };
    TempXdg xdg;
    for (const Case& c : cases) {
        const QString path = xdg.path("r.plist");
        // A body that does not end its last line is a truncated file: no trailer follows.
        writeAll(path, kHeader + c.body + (c.body.endsWith('\n') ? "</dict>\n</plist>\n" : ""));
        plist p(path);
        EXPECT_FALSE(p.error) << c.name;
        EXPECT_EQ(describe(*p.root), c.tree) << c.name;
    }
}

TEST(PlistFile, headerLinesAreKept) {
    TempXdg xdg;
    const QString path = xdg.path("h.plist");
    // A file whose first line is "<dict>" has that one header line.
    writeAll(path, "<dict>\n\t<key>a</key>\n\t<string>b</string>\n</dict>\n</plist>\n");
    {
        OpenPlist p(path);
        EXPECT_FALSE(p.error);
        EXPECT_EQ(p.headers, QStringList({QString(), "<dict>"}));
        EXPECT_EQ(p.root->GetString("a"), QStringLiteral("b"));
    }
    // Other header lines are written back unchanged; what followed the root is not kept.
    const QByteArray custom = "<?xml version=\"1.0\"?>\n<!-- mine -->\n<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>a</key>\n\t<string>b</string>\n</dict>\n</plist>\n";
    writeAll(path, custom + "<!-- trailing -->\n");
    {
        plist p(path);
        p.Save();
    }
    EXPECT_EQ(readAll(path), custom);
}

// A damaged file, a missing file, a missing folder and an unwritable folder: each gives its error
// state, and a later save never destroys what is on disk.
TEST(PlistFile, failedLoadsAndSavesLeaveTheDiskAsItWas) {
    TempXdg xdg;
    // Damaged: no "<dict>" line.
    const QString damaged = xdg.path("damaged.plist");
    const QByteArray junk = "<?xml version=\"1.0\"?>\n<plist><array><string>x</string></array></plist>\n";
    writeAll(damaged, junk);
    {
        plist p(damaged);
        EXPECT_TRUE(p.error);
        EXPECT_EQ(p.errorMessage, QStringLiteral("Not a plist file"));
        EXPECT_EQ(p.root->count(), 0);
        EXPECT_EQ(p.root->name, QStringLiteral("root"));
        p.root->SetString("New", "value");
        p.Save();
        EXPECT_TRUE(p.error);
        EXPECT_TRUE(p.errorMessage.startsWith("Not saved: "));
    }
    EXPECT_EQ(readAll(damaged), junk);

    // Nested too deep to be settings.
    QByteArray deep = kHeader;
    for (int i = 0; i < 1000; ++i)
        deep += "<key>k</key>\n<dict>\n";
    writeAll(damaged, deep);
    {
        plist p(damaged);
        EXPECT_TRUE(p.error);
        EXPECT_EQ(p.errorMessage, QStringLiteral("Not a plist file"));
        p.Save();
    }
    EXPECT_EQ(readAll(damaged), deep);

    // A root that did not begin on a line of its own: what follows its first child would be lost.
    const QByteArray compact = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>A</key>\n<dict>\n"
                               "<key>x</key><string>1</string>\n</dict>\n<key>B</key><string>2</string>\n"
                               "</dict></plist>\n";
    writeAll(damaged, compact);
    {
        plist p(damaged);
        EXPECT_TRUE(p.error);
        EXPECT_EQ(p.root->GetString("x"), QStringLiteral("1"));
        p.Save();
        EXPECT_TRUE(p.errorMessage.startsWith("Not saved: "));
    }
    EXPECT_EQ(readAll(damaged), compact);

    // Missing folder: nothing is created.
    const QString inMissing = xdg.path("nowhere/TalvorOwn.plist");
    {
        plist p(inMissing);
        EXPECT_TRUE(p.errorMessage.endsWith(" does not exist"));
        p.root->SetString("a", "b");
        p.Save();
        EXPECT_TRUE(p.error);
        EXPECT_EQ(p.errorMessage, QStringLiteral("Could not open file for saving"));
    }
    EXPECT_FALSE(QFileInfo::exists(xdg.path("nowhere")));

    // Unwritable folder: tests run as root, who may write into any folder, so the folder here is
    // a path whose parent is a regular file, which no one can create files in.
    const QString blocker = xdg.path("blocker");
    writeAll(blocker, "just a file");
    {
        plist p(blocker + "/TalvorOwn.plist");
        EXPECT_TRUE(p.error);
        p.Save();
        EXPECT_EQ(p.errorMessage, QStringLiteral("Could not open file for saving"));
        p.Save(); // the tree is unchanged and can be saved again
        EXPECT_EQ(p.errorMessage, QStringLiteral("Could not open file for saving"));
    }
    EXPECT_EQ(readAll(blocker), QByteArray("just a file"));

    // A folder where the file should be cannot be read and is left alone.
    QDir(xdg.root()).mkdir("folder.plist");
    {
        plist p(xdg.path("folder.plist"));
        EXPECT_TRUE(p.error);
        p.Save();
        EXPECT_TRUE(p.errorMessage.startsWith("Not saved: "));
    }
    EXPECT_TRUE(QFileInfo(xdg.path("folder.plist")).isDir());
}

TEST(PlistFile, fallbackFileIsReadWhenTheFirstIsMissing) {
    TempXdg xdg;
    const QString first = xdg.path("first.plist");
    const QString fallback = xdg.path("fallback.plist");
    writeAll(fallback, kHeader + "\t<key>a</key>\n\t<string>from fallback</string>\n</dict>\n</plist>\n");
    {
        plist p(first, fallback);
        EXPECT_FALSE(p.error);
        EXPECT_EQ(p.root->GetString("a"), QStringLiteral("from fallback"));
        p.Save();
    }
    EXPECT_TRUE(QFileInfo::exists(first));
    writeAll(first, kHeader + "\t<key>a</key>\n\t<string>from first</string>\n</dict>\n</plist>\n");
    plist p(first, fallback);
    EXPECT_EQ(p.root->GetString("a"), QStringLiteral("from first"));
}

TEST(PlistFile, saveReplacesTheFileWholeAndKeepsNoTemporaryFiles) {
    TempXdg xdg;
    QDir(xdg.root()).mkdir("prefs");
    const QString path = xdg.path("prefs/p.plist");
    {
        plist p(path);
        for (int i = 0; i < 200; ++i)
            p.root->SetInteger(QStringLiteral("k%1").arg(i), i);
        p.Save();
    }
    {
        plist p(path);
        p.root->Remove("k5");
        p.Save();
        p.Save();
    }
    EXPECT_EQ(QDir(xdg.path("prefs")).entryList(QDir::Files | QDir::Hidden), QStringList{"p.plist"});
    plist p(path);
    EXPECT_EQ(p.root->count(), 199);
    EXPECT_FALSE(p.root->Exists("k5"));
}

namespace {
constexpr const char* kKillFileVar = "TALVOR_PLIST_KILL_FILE";
}

// The child of killedSavesLeaveNoWorkFilesAfterTheNextLoad: saves a large file until it is killed.
TEST(PlistFile, ChildSavingUntilKilled) {
    const QString path = qEnvironmentVariable(kKillFileVar);
    if (path.isEmpty()) GTEST_SKIP() << "only run as the child of killedSavesLeaveNoWorkFilesAfterTheNextLoad";
    plist p(path);
    for (int i = 0; i < 20000; ++i)
        p.root->SetString(QStringLiteral("key %1").arg(i), QStringLiteral("a value of some length, number %1").arg(i));
    bool told = false;
    for (int round = 0; round < 100000; ++round) {
        p.root->SetInteger(QStringLiteral("round"), round);
        p.Save();
        if (!told) {
            std::printf("saving\n");
            std::fflush(stdout);
            told = true;
        }
    }
    _exit(0);
}

TEST(PlistFile, killedSavesLeaveNoWorkFilesAfterTheNextLoad) {
    TempXdg xdg;
    QDir(xdg.root()).mkdir("prefs");
    const QString path = xdg.path("prefs/TalvorOwn.plist");
    // A file of the user's own beside it, named like a work file of another tool: not ours.
    writeAll(xdg.path("prefs/TalvorOwn.plist.backup"), "mine");
    std::mt19937 rng(std::random_device{}());
    int leftBehind = 0;
    for (int kill = 0; kill < 12; ++kill) {
        ChildTest child(QStringLiteral("PlistFile.ChildSavingUntilKilled"));
        child.set(kKillFileVar, path);
        ASSERT_TRUE(child.start(20000));
        ASSERT_TRUE(child.says("saving", 30000, "the first save"));
        const QDir prefs(xdg.path("prefs"));
        if (kill % 2 == 0) {
            // Inside a save: once its work file is there.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (prefs.entryList({".TalvorOwn.plist.new-*"}, QDir::Files | QDir::Hidden).isEmpty() &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 80)(rng)));
        }
        ASSERT_TRUE(child.kill(20000));
        leftBehind += QDir(xdg.path("prefs")).entryList({".TalvorOwn.plist.new-*"}, QDir::Files | QDir::Hidden).size();

        // The next start: its first load of the file removes what the killed save left.
        Resets::all();
        plist p(path);
        EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        EXPECT_EQ(p.root->GetString("key 19999"), "a value of some length, number 19999");
        EXPECT_EQ(QDir(xdg.path("prefs")).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"TalvorOwn.plist", "TalvorOwn.plist.backup"}));
    }
    // The kills inside a save left their work files behind.
    EXPECT_GT(leftBehind, 0);
}
