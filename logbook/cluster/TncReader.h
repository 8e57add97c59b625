#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Turns what a packet-radio TNC in terminal mode sends into the text to show, the lines to analyse
// and the link-state reports that title the window.
//
// What the TNC sends is searched for its link-state reports ("cmd:Link state is: DISCONNECTED"
// and "cmd:Link state is: CONNECTED to " with the node up to the next carriage return or line feed,
// at most a line's cap), each reported where it ends in the stream, however the reads cut it, so
// it keeps its place among the lines' own reports below. Bytes of value 32 and up are kept, a
// carriage return ends a line and every other byte is dropped, from the line and from the text shown alike (so line feeds never
// split lines). A completed line that reports a connection ("cmd:*** CONNECTED to ") or its end
// ("cmd:*** DISCONNECTED", or a line beginning "*** DISCONNECTED") sets the state and is not
// analysed; every other line goes on with its carriage return. A line longer than kMaxLine bytes is
// handed on in pieces of that size. All searches ignore letter case.
class TncReader {
public:
    static constexpr qsizetype kMaxLine = 8192;

    enum class Link { Disconnected, Connected };
    // A link report: `text` is what follows "CONNECTED to" (the node), without carriage returns.
    std::function<void(Link link, const QString& text)> onLink;
    // A complete line for the analyses, ending with its carriage return.
    std::function<void(const QByteArray& line)> onLine;

    // Takes one chunk as read from the port and appends the bytes to show (printable ones and CRs)
    // to `shown`.
    void feed(const QByteArray& chunk, QByteArray& shown);
    QByteArray feed(const QByteArray& chunk) {
        QByteArray shown;
        feed(chunk, shown);
        return shown;
    }

    // The line being assembled.
    const QByteArray& partial() const { return zeile_; }

    // Bytes as the TNC's text is shown: Windows Latin-1 (code page 1252), CRs as line ends.
    static QString Shown(const QByteArray& bytes);
    // The window title of a "CONNECTED to" report: "CONNECTED to " and the node.
    static QString ConnectedTitle(const QString& text);

private:
    struct Report {
        qsizetype at; // where it ended in the read
        Link link;
        QString text;
    };
    void findLinkReports(const QByteArray& chunk, std::vector<Report>& found);
    void endLine();
    QByteArray zeile_;
    QByteArray scan_; // the stream's end that may still begin (or end) a link report
};
