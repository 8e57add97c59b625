// The packet-radio terminal's line reader and repeat history, without a window.
#include "logbook/cluster/RepeatHistory.h"
#include "logbook/cluster/TncReader.h"

#include <gtest/gtest.h>

namespace {

// What one reader gave for one stream. The lines keep their closing CR, and the titles stand in
// the order the link reports came.
struct Fed {
    QList<QByteArray> lines;
    QStringList titles; // "Disconnected" or the connected text
    QByteArray shown;
};

// Feeds all chunks to one new reader, so an unfinished line carries over from chunk to chunk but
// never from one call to the next. Nothing is flushed at the end: a last line without its CR
// appears in the shown text but not among the lines.
Fed feed(const QList<QByteArray>& chunks) {
    Fed f;
    TncReader r;
    r.onLine = [&f](const QByteArray& l) { f.lines << l; };
    // Both kinds of report go into one list, so that a comparison also checks their order.
    r.onLink = [&f](TncReader::Link link, const QString& text) {
        f.titles << (link == TncReader::Link::Disconnected ? QStringLiteral("Disconnected")
                                                           : TncReader::ConnectedTitle(text));
    };
    for (const QByteArray& c : chunks)
        f.shown += r.feed(c);
    return f;
}

// Has no line end, so each test adds its own. Byte 30 falls inside the call: left(30) ends in
// "K1AB" and the "C" comes with the next read.
const QByteArray kSpot = "DX de DL1XYZ:    14025.0  K1ABC        up 2                       1234Z";

} // namespace

TEST(TncReader, LinesTitlesAndShownTextOfEachCase) {
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        // A "Link state" report is expected here and in titles; a "*** connected" line only in
        // titles.
        QList<QByteArray> lines;
        QStringList titles;
        QByteArray shown;
    };
    // The control-byte row gives its length, 9, because the text holds a NUL: without it the array
    // would end there and lose the "z" and the CR.
    const QList<Case> cases = {
        {"a spot in two reads is analysed once", {kSpot.left(30), kSpot.mid(30) + "\r"}, {kSpot + "\r"}, {}, kSpot + "\r"},
        {"CR LF: one line per CR, no LF anywhere", {"one\r\ntwo\r\n"}, {"one\r", "two\r"}, {}, "one\rtwo\r"},
        {"LF only never splits", {"one\ntwo\n"}, {}, {}, "onetwo"},
        {"an empty line is offered", {"\r"}, {"\r"}, {}, "\r"},
        {"both link reports in one chunk end connected",
         {"cmd:Link state is: DISCONNECTED\r\ncmd:Link state is: CONNECTED to DB0XYZ\r\n"},
         {"cmd:Link state is: DISCONNECTED\r", "cmd:Link state is: CONNECTED to DB0XYZ\r"},
         {"Disconnected", "CONNECTED to DB0XYZ"},
         "cmd:Link state is: DISCONNECTED\rcmd:Link state is: CONNECTED to DB0XYZ\r"},
        {"a connect line titles and is not analysed", {"CMD:*** connected to DB0XYZ\r"}, {}, {"CONNECTED to DB0XYZ"}, "CMD:*** connected to DB0XYZ\r"},
        {"a line beginning *** DISCONNECTED", {"*** DISCONNECTED\r"}, {}, {"Disconnected"}, "*** DISCONNECTED\r"},
        {"*** DISCONNECTED mid-line is analysed", {"note: *** DISCONNECTED\r"}, {"note: *** DISCONNECTED\r"}, {}, "note: *** DISCONNECTED\r"},
        {"control bytes are dropped, high bytes kept", {QByteArray("a\x07\tb\x80\xe9\x00z\r", 9)}, {"ab\x80\xe9z\r"}, {}, "ab\x80\xe9z\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fed f = feed(c.chunks);
        EXPECT_EQ(f.lines, c.lines);
        EXPECT_EQ(f.titles, c.titles);
        EXPECT_EQ(f.shown, c.shown);
    }
}

// The TNC's reads cut its stream anywhere: the same stream cut at any one byte, or read byte by
// byte, gives the same link reports in the order they came, the same lines and the same text.
TEST(TncReader, ReportsAndLinesDoNotDependOnWhereTheReadsCut) {
    // Mixes CR LF with bare CR, and one report has its capitals swapped: "connected to DB0ABC-1"
    // must still give a title beginning "CONNECTED".
    const QByteArray stream = kSpot + "\r\ncmd:Link state is: CONNECTED to DB0XYZ\r\n" + kSpot +
                              "\rcmd:Link state is: DISCONNECTED\r\n"
                              "cmd:link STATE is: connected to DB0ABC-1\r\ncmd:*** CONNECTED to DB0QQQ\r"
                              "cmd:Link state is: DISCONNECTED\r\n";
    const Fed whole = feed({stream});
    EXPECT_EQ(whole.titles, (QStringList{"CONNECTED to DB0XYZ", "Disconnected", "CONNECTED to DB0ABC-1",
                                         "CONNECTED to DB0QQQ", "Disconnected"}));
    // The stream has seven CRs; the "*** CONNECTED" line gives a title but is not offered as a
    // line, which leaves six.
    EXPECT_EQ(whole.lines.size(), 6);
    // Runs from 1 to size - 1, so neither part is ever empty.
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Fed two = feed({stream.left(cut), stream.mid(cut)});
        EXPECT_EQ(two.titles, whole.titles);
        EXPECT_EQ(two.lines, whole.lines);
        EXPECT_EQ(two.shown, whole.shown);
    }
    QList<QByteArray> bytes;
    for (const char c : stream)
        bytes << QByteArray(1, c);
    const Fed single = feed(bytes);
    EXPECT_EQ(single.titles, whole.titles);
    EXPECT_EQ(single.lines, whole.lines);
}

// A connect report whose line end never comes is reported once a line's worth has come.
TEST(TncReader, AConnectReportWithoutLineEndWaitsAtMostALine) {
    const QByteArray head = "cmd:Link state is: CONNECTED to DB0XYZ";
    // The report has to wait, since the read may have ended in the middle of the node's call.
    EXPECT_TRUE(feed({head}).titles.isEmpty());
    EXPECT_EQ(feed({head, "\r"}).titles, QStringList{"CONNECTED to DB0XYZ"});
    // The filler counts as part of the same line, so it ends up in the title, and the report still
    // comes only once.
    const Fed f = feed({head, QByteArray(TncReader::kMaxLine, 'x')});
    ASSERT_EQ(f.titles.size(), 1);
    EXPECT_TRUE(f.titles[0].startsWith("CONNECTED to DB0XYZxxx"));
}

TEST(TncReader, ALineWithoutEndIsCutAtItsCap) {
    // Two full lines come out; the last 10 bytes stay below the cap and wait for an end.
    const Fed f = feed({QByteArray(TncReader::kMaxLine * 2 + 10, 'x')});
    ASSERT_EQ(f.lines.size(), 2);
    // The extra byte is the CR the reader puts after a line it cuts.
    EXPECT_EQ(f.lines[0].size(), TncReader::kMaxLine + 1);
    EXPECT_TRUE(f.lines[0].endsWith('\r'));
}

TEST(TncReader, ShowsWindowsLatin1) {
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in strict Latin-1. The CR
    // becomes a newline.
    EXPECT_EQ(TncReader::Shown("\x80 caf\xe9\r"), QStringLiteral("\u20AC caf\u00E9\n"));
}

TEST(RepeatHistory, FirstFiftyCharactersIgnoringCaseAndTheNewest21) {
    RepeatHistory h;
    // Asking beforehand tells what Seen will answer, and changes nothing.
    const auto seen = [&h](const QString& l) {
        const QStringList before = h.lines();
        const bool held = h.Holds(l);
        EXPECT_EQ(h.lines(), before);
        // Must come after Holds: Seen remembers a new line, so Holds would then answer true for
        // it.
        const bool repeat = h.Seen(l);
        EXPECT_EQ(held, repeat) << l.toStdString();
        return repeat;
    };
    const QString line = QStringLiteral("wwv de W0MU <18Z> : SFI=150, A=5, K=1, No Storms -> No Storms");
    EXPECT_FALSE(seen(line));
    EXPECT_TRUE(seen(line));
    // The bulletin has 61 characters, so this one agrees in the first 50 apart from case and
    // differs only after them. As a repeat it adds no entry.
    EXPECT_TRUE(seen(line.left(50).toUpper() + QStringLiteral(" differs later")));
    EXPECT_EQ(h.lines().size(), 1);
    for (int i = 0; i < 21; ++i)
        EXPECT_FALSE(seen(QStringLiteral("line %1").arg(i)));
    EXPECT_EQ(h.lines().size(), RepeatHistory::kKeep);
    // Pushed out by 21 newer lines: new again.
    EXPECT_FALSE(seen(line));
}
