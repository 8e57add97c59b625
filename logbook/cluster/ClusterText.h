#pragma once

#include <QByteArray>
#include <QString>

// What a cluster terminal recognises in one received line, as plain functions of the line's bytes.
// A line is what the line assembler hands on: the bytes since the last line end, ending with its
// carriage return. Every search ignores letter case (ASCII).
namespace ClusterText {

// Case-insensitive (ASCII) search of `needle` in `hay`.
bool Contains(const QByteArray& hay, const QByteArray& needle);
// The same, from position `from` on: where the first match begins, or -1.
qsizetype IndexOf(const QByteArray& hay, const QByteArray& needle, qsizetype from);
bool StartsWith(const QByteArray& hay, const QByteArray& prefix);

// Bytes as text: UTF-8 when they are valid UTF-8, else Latin-1 (older nodes send Latin-1).
QString Decode(const QByteArray& bytes);

// The decimal number at the start of the line (leading blanks skipped, a fraction allowed);
// 0 when the line does not begin with a number. Lines of 1800 or more are show-DX reply lines,
// which begin with a frequency in kHz.
double LeadingNumber(const QByteArray& line);
constexpr double kShowDXFrom = 1800;
// The same for a text (a sign allowed): what a typed or stored number reads as.
double Val(const QString& text);

// A DX spot: "dx de ".
bool IsSpot(const QByteArray& line);
// WWV or WCY propagation: "wwv de " or "wcy de ".
bool IsWWV(const QByteArray& line);
// An announcement: "To all de " or "To local de ".
bool IsAnn(const QByteArray& line);
// A talk message to `myCall`: the line begins with the call and " de ", and its first colon stands
// within the seven characters after that prefix (a sender of at most six characters). Returns the
// sender, or an empty text when the line is no talk message (or `myCall` is empty).
QByteArray TalkSender(const QByteArray& line, const QByteArray& myCall);

// Where one complete line goes. The spot analysis sees every line (it picks the spots itself); the
// recognisers add their windows; the line is then shown by the terminal, or by the show-DX analysis
// when it begins with a frequency.
struct Route {
    bool spot = false;     // "dx de ": the spot analysis has work
    bool wwv = false;      // the WWV/WCY lists
    bool ann = false;      // the announcement lists
    QByteArray talkSender; // non-empty: a talk message from this station
    bool showDX = false;   // a show-DX reply line (shown by CheckDX), else shown in the terminal
};
Route RouteLine(const QByteArray& line, const QByteArray& myCall);

// A line that may hold a node's log-in prompt: not a spot, WWV/WCY, announcement or talk line.
bool MayHoldPrompt(const QByteArray& line, const QByteArray& myCall);

} // namespace ClusterText
