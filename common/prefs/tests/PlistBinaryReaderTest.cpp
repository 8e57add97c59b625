// The binary reader against files built byte by byte: what no file may do (overflow the stack,
// abort the program, loop, read outside the file) is refused as damaged and the file is left as it
// was; what has a place in the tree loads; what the reader passed over is kept in a copy before the
// first save over the file.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/BplistBuilder.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

using plisttest::describe;
using plisttest::readAll;
using plisttest::saveTwice;
using plisttest::writeAll;

using B = BplistBuilder;

// A file whose root dictionary holds `entries`, built by `fill` on the builder.
QByteArray rootWith(const std::function<std::vector<std::pair<int, int>>(B&)>& fill, int refSize = 4,
                    int offsetSize = 4) {
    B b;
    b.refSize = refSize;
    b.offsetSize = offsetSize;
    const int root = b.reserve();
    const auto entries = fill(b);
    b.set(root, b.dict(entries));
    return b.bytes();
}

// A key "k" with one value.
QByteArray oneValue(const QByteArray& object) {
    return rootWith([&](B& b) {
        return std::vector<std::pair<int, int>>{{b.add(B::ascii("k")), b.add(object)}};
    });
}

// Runs `load` on a thread of its own and waits for it: a reader that believed the counts in a
// file would walk 2^60 objects and never return. Such a load cannot be stopped from outside, so
// the program then names the file it waited for and ends, instead of hanging until the runner's
// time-out. Sixty seconds only ends the test; how fast a load is is measured in the benches.
void loadsWithin60s(const char* name, std::function<void()> load) {
    std::packaged_task<void()> task(std::move(load));
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "the load of \"%s\" had not returned after 60 s\n", name);
        std::fflush(stderr);
        std::_Exit(1);
    }
    worker.join();
    done.get();
}

// Files the reader must refuse: the load fails as "Not a plist file", returns, and no save
// touches the file.
TEST(PlistBinaryReader, hostileFilesAreRefusedAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        QByteArray file;
    };
    const QByteArray good = oneValue(B::ascii("v"));
    const Case cases[] = {
        {"nested 100,000 levels", B::nested(100000)},
        {"nested one level deeper than the XML reader takes", B::nested(401)},
        {"an array that contains itself",
         [] {
             B b;
             const int root = b.reserve();
             const int key = b.add(B::ascii("k"));
             const int loop = b.reserve();
             b.set(loop, b.array({loop}));
             b.set(root, b.dict({{key, loop}}));
             return b.bytes();
         }()},
        {"a dictionary that contains the root",
         [] {
             B b;
             const int root = b.reserve();
             const int key = b.add(B::ascii("k"));
             const int inner = b.reserve();
             b.set(inner, b.dict({{key, root}}));
             b.set(root, b.dict({{key, inner}}));
             return b.bytes();
         }()},
        {"arrays sharing their elements 60 levels deep (2^60 entries)",
         [] {
             B b;
             const int root = b.reserve();
             const int key = b.add(B::ascii("k"));
             const int first = b.reserve();
             int prev = first;
             for (int i = 0; i < 60; ++i) {
                 const int next = b.reserve();
                 b.set(prev, b.array({next, next}));
                 prev = next;
             }
             b.set(prev, b.array({}));
             b.set(root, b.dict({{key, first}}));
             return b.bytes();
         }()},
        {"trailer cut off", good.left(good.size() - 5)},
        {"only the header", QByteArray("bplist00")},
        {"references of nine bytes",
         [&good] {
             QByteArray f = good;
             f[f.size() - 32 + 7] = 9;
             return f;
         }()},
        {"another version of the format", QByteArray("bplist15") + good.mid(8)},
        {"offset table beyond the file",
         [] {
             B b;
             b.add(b.dict({}));
             b.tableOffsetInTrailer = 1u << 30;
             return b.bytes();
         }()},
        {"more objects than the offset table holds",
         [] {
             B b;
             b.add(b.dict({}));
             b.objectCountInTrailer = quint64(1) << 60;
             return b.bytes();
         }()},
        {"a reference to no object", rootWith([](B& b) {
             return std::vector<std::pair<int, int>>{{b.add(B::ascii("k")), 99}};
         })},
        {"an offset into the offset table",
         [] {
             B b;
             b.add(b.dict({}));
             QByteArray f = b.bytes();
             // The one offset (4 bytes before the trailer) points at itself.
             const quint32 at = quint32(f.size() - 32 - 4);
             for (int i = 0; i < 4; ++i)
                 f[f.size() - 32 - 4 + i] = char((at >> (8 * (3 - i))) & 0xFF);
             return f;
         }()},
        {"a string longer than the file", oneValue(B::marker(0x5, quint64(1) << 40) + "abc")},
        {"an array longer than the file", oneValue(B::marker(0xA, 1000000) + QByteArray(8, '\0'))},
        {"a count that is no integer", oneValue(QByteArray("\x5F\x23", 2) + QByteArray(8, '\0'))},
        {"an unknown object kind", oneValue(QByteArray(1, char(0x70)))},
        {"an integer of 32 bytes", oneValue(QByteArray(1, char(0x15)) + QByteArray(32, '\1'))},
        {"an array at the top",
         [] {
             B b;
             b.add(b.array({}));
             return b.bytes();
         }()},
    };
    TempXdg xdg;
    ScopedRecordingNotifier note;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = xdg.path("hostile.plist");
        writeAll(path, c.file);
        {
            std::unique_ptr<plist> loaded;
            loadsWithin60s(c.name, [&] { loaded = std::make_unique<plist>(path); });
            plist& p = *loaded;
            EXPECT_TRUE(p.error);
            EXPECT_EQ(p.errorMessage, QStringLiteral("Not a plist file"));
            EXPECT_EQ(p.root->count(), 0);
            p.root->SetString("Call", "DL1ABC");
            p.Save(true);
            EXPECT_TRUE(p.errorMessage.startsWith("Not saved: ")) << p.errorMessage.toStdString();
        }
        EXPECT_EQ(readAll(path), c.file);
        EXPECT_FALSE(QFileInfo::exists(path + " temp"));
        EXPECT_FALSE(QFileInfo::exists(path + " damaged copy"));
    }
    EXPECT_TRUE(note->messages.isEmpty());
}

// Files that load. Each gives its tree; when the reader had to pass something over or merge it,
// the first save keeps the file as it was beside it and tells the user once; the saved file then
// loads whole.
TEST(PlistBinaryReader, valuesLoadAndWhatIsPassedOverIsKeptInACopy) {
    struct Case {
        const char* name;
        QByteArray file;
        QString tree;
        bool damaged;
    };
    const Case cases[] = {
        {"nested as deep as the XML reader takes", B::nested(400),
         [] {
             QString s = QStringLiteral("k:array\n");
             for (int i = 1; i < 400; ++i)
                 s += QString(i, QLatin1Char(' ')) + QStringLiteral("0:array\n");
             return s;
         }(),
         false},
        {"U+0000 in a key and a text", rootWith([](B& b) {
             return std::vector<std::pair<int, int>>{
                 {b.add(B::ascii(QByteArray("a\0b", 3))), b.add(B::ascii(QByteArray("x\0y", 3)))},
                 {b.add(B::utf16(QStringLiteral("\u00d6l") + QChar(0) + QStringLiteral("feld"))),
                  b.add(B::utf16(QString(1, QChar(0))))}};
         }),
         QStringLiteral("a%1b:string=x%1y\n\u00d6l%1feld:string=%1\n").arg(QChar(0)), false},
        {"a key twice, both dictionaries", rootWith([](B& b) {
             const int k = b.add(B::ascii("K"));
             const int n = b.add(B::ascii("n"));
             return std::vector<std::pair<int, int>>{{k, b.add(b.dict({{n, b.add(B::integer(1))}}))},
                                                     {k, b.add(b.dict({{n, b.add(B::integer(2))}}))}};
         }),
         "K:dict\n n:integer=1\n", false},
        {"a key twice, a dictionary and an array", rootWith([](B& b) {
             const int k = b.add(B::ascii("K"));
             return std::vector<std::pair<int, int>>{{k, b.add(b.dict({}))},
                                                     {k, b.add(b.array({b.add(B::ascii("x"))}))}};
         }),
         "K:array\n", false},
        {"a key twice with texts", rootWith([](B& b) {
             const int k = b.add(B::ascii("K"));
             return std::vector<std::pair<int, int>>{{k, b.add(B::ascii("first"))},
                                                     {k, b.add(B::ascii("second"))}};
         }),
         "K:string=second\n", true},
        {"keys that differ in letter case only", rootWith([](B& b) {
             return std::vector<std::pair<int, int>>{{b.add(B::ascii("Call")), b.add(B::ascii("a"))},
                                                     {b.add(B::ascii("CALL")), b.add(B::ascii("b"))}};
         }),
         "Call:string=b\n", true},
        {"dates of 1900 and 2200", rootWith([](B& b) {
             return std::vector<std::pair<int, int>>{{b.add(B::ascii("Old")), b.add(B::date(-3187296000.0))},
                                                     {b.add(B::ascii("New")), b.add(B::date(6311347199.5))},
                                                     {b.add(B::ascii("Before2001")), b.add(B::date(-0.25))}};
         }),
         "Old:date=1900-01-01T00:00:00Z\nNew:date=2200-12-31T23:59:59Z\n"
         "Before2001:date=2000-12-31T23:59:59Z\n",
         false},
        {"integers at the edges of 64 bits", rootWith([](B& b) {
             return std::vector<std::pair<int, int>>{
                 {b.add(B::ascii("TwoTo63")), b.add(B::integer128(0, quint64(1) << 63))},
                 {b.add(B::ascii("Max")), b.add(B::integer128(0, ~quint64(0)))},
                 {b.add(B::ascii("Min")), b.add(B::integer(std::numeric_limits<qint64>::min()))},
                 {b.add(B::ascii("Minus1")), b.add(B::integer128(~quint64(0), ~quint64(0)))},
                 {b.add(B::ascii("Byte")), b.add(QByteArray("\x10\xff", 2))},
                 {b.add(B::ascii("Word")), b.add(QByteArray("\x12\xff\xff\xff\xff", 5))}};
         }),
         "TwoTo63:integer=9223372036854775808\nMax:integer=18446744073709551615\n"
         "Min:integer=-9223372036854775808\nMinus1:integer=-1\nByte:integer=255\nWord:integer=4294967295\n",
         false},
        {"one-byte references, a long text and a float",
         rootWith(
             [](B& b) {
                 return std::vector<std::pair<int, int>>{
                     {b.add(B::ascii("Long")), b.add(B::ascii(QByteArray(300, 'x')))},
                     {b.add(B::ascii("F")), b.add(QByteArray("\x22\x3f\xc0\x00\x00", 5))}};
             },
             1),
         QStringLiteral("Long:string=%1\nF:real=1.5\n").arg(QString(300, QLatin1Char('x'))), false},
        {"three-byte references and offsets",
         rootWith(
             [](B& b) {
                 return std::vector<std::pair<int, int>>{{b.add(B::ascii("k")), b.add(B::ascii("v"))}};
             },
             3, 3),
         "k:string=v\n", false},
        {"an empty value, an object reference and a key that is no text", rootWith([](B& b) {
             return std::vector<std::pair<int, int>>{{b.add(B::ascii("Null")), b.add(B::null())},
                                                     {b.add(B::ascii("Uid")), b.add(B::uid(3))},
                                                     {b.add(B::integer(5)), b.add(B::ascii("v"))},
                                                     {b.add(B::ascii("Kept")), b.add(B::boolean(true))}};
         }),
         "Kept:boolean=true\n", true},
        {"a set", oneValue(B().array({}, 0xC)), "k:array\n", true},
        {"an empty value inside an array", rootWith([](B& b) {
             const int a = b.add(B::ascii("a"));
             const int items = b.add(b.array({a, b.add(B::null()), b.add(B::ascii("b"))}));
             return std::vector<std::pair<int, int>>{{b.add(B::ascii("k")), items}};
         }),
         "k:array\n 0:string=a\n 1:string=b\n", true},
        {"a date past the year 9999", oneValue(B::date(1e300)), "", true},
    };
    TempXdg xdg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = xdg.path("s.plist");
        saveTwice(path, c.file, c.tree, c.damaged);
        EXPECT_TRUE(readAll(path).startsWith("bplist00"));
    }
}

// A key twice keeps both children through a save in either flavour, each with its own kind.
TEST(PlistBinaryReader, repeatedKeysKeepBothChildrenThroughSaves) {
    TempXdg xdg;
    const QString path = xdg.path("dup.plist");
    writeAll(path, rootWith([](B& b) {
                 const int k = b.add(B::ascii("K"));
                 const int n = b.add(B::ascii("n"));
                 return std::vector<std::pair<int, int>>{{k, b.add(b.dict({{n, b.add(B::integer(1))}}))},
                                                         {k, b.add(b.array({b.add(B::ascii("two"))}))}};
             }));
    {
        plist p(path);
        p.Save(true);
    }
    // Loaded again from the binary form written: the work copy (the XML form) shows both, each
    // under its key line.
    plist p(path);
    EXPECT_TRUE(
        readAll(path + " temp")
            .contains("\t<key>K</key>\n\t<dict>\n\t\t<key>n</key>\n\t\t<integer>1</integer>\n\t</dict>\n"
                      "\t<key>K</key>\n\t<array>\n\t\t<string>two</string>\n\t</array>\n"))
        << readAll(path + " temp").toStdString();
    EXPECT_EQ(p.root->child("K")->GetInteger("n", 0), 1); // the first
    p.Cleanup();
}

} // namespace
