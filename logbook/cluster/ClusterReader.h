#pragma once

#include <QByteArray>

#include <functional>

// Turns what a DX-cluster node sends into lines and performs the automatic log-in.
//
// Lines: bytes of value 32 and up are kept; a carriage return ends a line, and so does a line feed
// that does not follow a carriage return (nodes that end lines with LF alone); every other control
// byte is dropped. A complete line is handed on with one carriage return at its end. A line is
// capped at kMaxLine bytes: a longer one is handed on in pieces of that size, so a node that never
// sends a line end cannot grow the buffer without bound.
//
// Log-in: while armed (startConnection with auto-login on), a name prompt ("login: " or "enter your
// call") makes the reader send the log-in name, and a password prompt ("password: ") the password,
// each once per prompt line and followed by CR LF; the password goes at most once per connection
// and only after its prompt. A prompt is judged when its last byte comes, on the line being
// assembled as far as it has come then: it is answered unless that much of the line is a spot,
// WWV/WCY, announcement or talk line. Whether and when the name and the password go thus follow
// from the node's bytes alone, however they are cut into reads: a prompt split across reads is
// found, and text after a prompt in the same read or line neither hides it nor takes its answer
// back.
class ClusterReader {
public:
    static constexpr qsizetype kMaxLine = 8192;

    // Handlers; each may be empty.
    std::function<void(const QByteArray& line)> onLine; // a complete line, ending with CR
    std::function<void(const QByteArray& bytes)> send;  // bytes for the node
    std::function<void()> onNamePrompt;                 // a name prompt was answered (or met unconnected)

    // The own call (talk recognition, and the log-in name when the node has none).
    void setMyCall(const QByteArray& call) { myCall_ = call; }
    // The selected node's log-in name and password (empty: none).
    void setNode(const QByteArray& logInName, const QByteArray& password) {
        logInName_ = logInName;
        password_ = password;
    }
    // A new connection: the log-in is armed when `autoLogin`, and the once-only password is
    // allowed again. The line being assembled is kept (the terminal shows it as before).
    void startConnection(bool autoLogin);
    // The automatic log-in is still pending (the terminal's AutoConnect).
    bool loginPending() const { return pending_; }
    void setLoginPending(bool pending) { pending_ = pending; }
    // Whether the socket is connected now (a name prompt while unconnected sends nothing).
    void setConnected(bool connected) { connected_ = connected; }

    // Takes one chunk as it came from the socket.
    void feed(const QByteArray& chunk);

    // The line being assembled (what no line end has ended yet), less what takePartial handed out.
    QByteArray partial() const { return line_.mid(shown_); }
    bool hasPartial() const { return line_.size() > shown_; }
    // Hands the line being assembled out (the partial-line timer shows it); what follows starts a
    // new line. A prompt is still found across the cut.
    QByteArray takePartial();

private:
    void endLine();
    void checkPrompts();

    QByteArray myCall_, logInName_, password_;
    QByteArray line_;
    qsizetype shown_ = 0; // bytes of line_ already handed out by takePartial
    bool lastCR_ = false;
    bool pending_ = false;
    bool connected_ = false;
    bool passwordSent_ = false;
    // What the line being assembled has already answered.
    bool nameAnswered_ = false, passwordAnswered_ = false;
    qsizetype checkedUpTo_ = 0; // prompts ending up to here have been judged
};
