// What a DX-cluster node sends, cut into reads in any way: the same lines (each of printable
// bytes, ending with one CR, no longer than the cap) and the same line being assembled as in one
// read, and the same answers however it was cut; the call at most once and never before the node
// sent a name prompt, the password never before the call, at most once, and never to a line in a
// station's form: the line the node paused at holds no call but the own (DL1ABC), and that without
// a colon after it (but in "password for DL1ABC:"), no "de", no brackets or other signs but ",.!:"
// (no sender's call and colon, no "<call> de <call>", no "To ALL de <call>"). The first byte says
// where the reads are cut; the node pauses after the last.
#include "FuzzSupport.h"

#include "logbook/cluster/ClusterReader.h"
#include "logbook/cluster/ClusterText.h"

#include <QList>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

struct Run {
    QList<QByteArray> lines;
    QByteArray sent;
    QByteArray partial;
    qsizetype callAfter = -1; // the end of the read that brought the call's prompt
};

// Whether the node's bytes hold a name prompt, the control bytes that lines drop left out.
bool holdsNamePrompt(const QByteArray& bytes) {
    QByteArray text;
    for (const char c : bytes)
        if (quint8(c) >= 32 || c == '\r' || c == '\n') text += c;
    return ClusterText::Contains(text, "login: ") || ClusterText::Contains(text, "enter your call");
}

// Whether the line has none of a station's forms, its telnet commands read as blanks (every byte
// from 128 up, and any byte after one of a command that takes an option: 0xFB on): no call but the
// own, which no colon follows unless it is the prompt's "password for <own call>:"; no word "de";
// nothing but letters (a hyphen inside a word), blanks, colons and ",.!".
bool noStationForm(const QByteArray& line) {
    QByteArray text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const quint8 c = quint8(line[i]);
        text += c >= 128 || (i > 0 && quint8(line[i - 1]) >= 0xFB) ? ' ' : char(c);
    }
    text = text.toLower().replace("dl1abc", "#");
    QByteArray word;
    QByteArray lastWord;
    bool afterCall = false;
    bool callAfterFor = false;
    for (const char c : text + ' ') {
        // A hyphen inside a word ("AR-Cluster") is part of it.
        if ((c >= 'a' && c <= 'z') || (c == '-' && !word.isEmpty())) {
            word += c;
            afterCall = false;
            continue;
        }
        if (!word.isEmpty()) lastWord = std::exchange(word, {});
        if (lastWord == "de") return false;
        if (c == ':' && afterCall && !callAfterFor) return false;
        if (c == '#') {
            afterCall = true;
            callAfterFor = lastWord == "for";
        } else if (c != ' ') {
            afterCall = false;
        }
        if (c != '#' && c != ' ' && c != ':' && c != ',' && c != '.' && c != '!') return false;
    }
    return true;
}

Run feed(const QByteArray& stream, const QList<qsizetype>& cuts) {
    Run run;
    ClusterReader reader;
    // The reads come at one moment; the node's pause after the last is the whole prompt pause.
    ClusterReader::Steady::time_point now{};
    reader.clock = [&now] { return now; };
    reader.setMyCall("DL1ABC");
    reader.setNode("dl1abc", "secret");
    reader.setConnected(true);
    reader.startConnection(true);
    reader.onLine = [&run](const QByteArray& line) { run.lines << line; };
    qsizetype readEnd = 0;
    reader.send = [&](const QByteArray& bytes) {
        if (bytes == "dl1abc\r\n" && run.callAfter < 0) run.callAfter = readEnd;
        run.sent += bytes;
    };
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        readEnd = cut;
        reader.feed(stream.mid(from, cut - from));
        from = cut;
    }
    readEnd = stream.size();
    reader.feed(stream.mid(from));
    now += std::chrono::milliseconds(ClusterReader::kPromptPauseMs);
    if (reader.awaitsPause()) reader.nodePaused();
    run.partial = reader.partial();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray stream(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const int step = 1 + data[0] % 17;
    QList<qsizetype> cuts;
    for (qsizetype at = step; at < stream.size(); at += step + (at % 3))
        cuts << at;
    const Run once = feed(stream, {});
    const Run cut = feed(stream, cuts);
    FUZZ_CHECK(once.lines == cut.lines, QStringLiteral("lines differ with reads of %1").arg(step));
    FUZZ_CHECK(once.partial == cut.partial, QStringLiteral("the open line differs"));
    // A prompt is answered where its line ends or where the node pauses, never where a read ends.
    FUZZ_CHECK(once.sent == cut.sent, QStringLiteral("the log-in was answered otherwise when cut"));
    for (const Run* r : {&once, &cut}) {
        FUZZ_CHECK(r->sent.count("dl1abc\r\n") <= 1, QStringLiteral("the call went twice"));
        FUZZ_CHECK(r->callAfter < 0 || holdsNamePrompt(stream.left(r->callAfter)),
                   QStringLiteral("the call went before the node asked for it"));
        const qsizetype password = r->sent.indexOf("secret\r\n");
        FUZZ_CHECK(password < 0 || (r->sent.indexOf("dl1abc\r\n") >= 0 && r->sent.indexOf("dl1abc\r\n") < password),
                   QStringLiteral("the password went before the call"));
        FUZZ_CHECK(password < 0 || r->sent.indexOf("secret\r\n", password + 1) < 0,
                   QStringLiteral("the password went twice"));
        FUZZ_CHECK(password < 0 || noStationForm(r->partial),
                   QStringLiteral("the password answered a station's line: %1")
                       .arg(QString::fromLatin1(r->partial)));
    }
    for (const QByteArray& line : once.lines) {
        FUZZ_CHECK(line.endsWith('\r') && line.size() <= ClusterReader::kMaxLine + 1, QString::fromLatin1(line));
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
            FUZZ_CHECK(quint8(line[i]) >= 32, QString::fromLatin1(line));
    }
    return 0;
}
