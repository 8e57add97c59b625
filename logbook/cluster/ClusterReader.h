#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>

// Turns what a DX-cluster node sends into lines and performs the automatic log-in.
//
// Lines: bytes of value 32 and up are kept; a carriage return ends a line, and so does a line feed
// that does not follow a carriage return (nodes that end lines with LF alone); every other control
// byte is dropped, and so is the option byte of a telnet command that takes one (IAC WILL, WONT,
// DO, DONT), whatever its value: each telnet command stays in the line as IAC and its verb, a
// separator between the words around it. A complete line is handed on with one carriage return at
// its end. A line is capped at kMaxLine bytes, what takePartial handed out of it included: a longer
// one is handed on in pieces (of that size, less what was handed out), so a node that never sends
// a line end cannot grow the buffer without bound.
//
// Log-in, while armed (startConnection with auto-login on):
// - The name (the log-in name, else the own call) goes at most once per connection, followed by
//   CR LF, and only in answer to a name prompt ("login: ", "enter your call" or "enter your
//   callsign") that ends its line's text: nothing but blanks, colons and telnet commands after it,
//   and then either the node pauses there (nodePaused) or a line end follows. Text after it in the
//   same line makes it no prompt ("Last login: Sun ..."), however the bytes are cut; nor is a spot,
//   WWV/WCY, announcement or talk line one. A password prompt may follow it in its line
//   ("login: password: ") when the name prompt begins the line's text: the node then pausing there
//   gets the name and then the password. A node that asks again on the same connection has turned
//   the name down: sending it again would put it where the node reads the password.
// - The password is a secret: it goes only in the log-in phase of this connection, which starts
//   when the name was sent on it and ends at the start-up command (endLogin) or at the first spot,
//   show-DX, WWV/WCY, announcement or talk line; at most once; and only in answer to a password
//   prompt that ends the unfinished line the node has paused at (nodePaused: no further byte came
//   for the prompt pause). A password prompt is its line's whole text, letter case ignored:
//   "password", or "password for" and the own call or the log-in name ("Password for K1XYZ: "),
//   then a colon ("Password:", "password : "); right before "password" at most one word that
//   names the node or its program ("cluster", "dxcluster", "dx-cluster", "ar-cluster",
//   "arcluster", "cc-cluster", "cccluster", "dxspider", "spider", "clx", "dxnet": "DXSpider
//   password: "); and before those no more than the words a node asks for it with, each at most
//   once and in any order, with blanks, telnet commands and the punctuation ",", "." and "!"
//   between them: a greeting ("hello", "hi", "hallo", "hey", "welcome", "greetings", "good",
//   "morning", "afternoon", "evening", "day"), the own call or the log-in name (the node greets
//   with what it was given), "please", "enter", "type", "the", "your", "node" ("Hello K1XYZ,
//   please enter your password: ", "Enter the node password: "); and before those at most the
//   name prompt, after no more than "please" ("login: password: "). A telnet command anywhere
//   there (IAC WILL ECHO before the prompt) separates words as a blank does. The
//   line is its text since its last line end, or since the name prompt answered in it, what the
//   partial-line timer showed of it included. Anything else before it makes it a station's words,
//   not the node's question: a sender's call and a colon ("DL1ABC: your password: ", the own call
//   too), another call before or after the prompt ("DL1ABC password: ", "Password for DL1ABC: "),
//   "<DL1ABC> ...", "K1XYZ de DL2XYZ: ...", "To ALL de ...", a person's sentence ("Hi Tom, what is
//   your password: "), which a node in a chat or conference mode shows to others; text
//   that goes on in the same line makes it no prompt, however the bytes are cut; a password prompt
//   before the name was sent is not answered.
class ClusterReader {
public:
    static constexpr qsizetype kMaxLine = 8192;
    // How long the node must stay silent after a prompt before it counts as waiting for the
    // answer: long enough for the rest of a line cut by the network to follow, short enough that
    // the log-in does not drag.
    static constexpr int kPromptPauseMs = 500;
    using Steady = std::chrono::steady_clock;

    // Handlers; each may be empty.
    std::function<void(const QByteArray& line)> onLine; // a complete line, ending with CR
    std::function<void(const QByteArray& bytes)> send;  // bytes for the node
    std::function<void()> onNamePrompt;                 // a name prompt was answered (or met unconnected)
    // The clock the node's pauses are measured on (empty: the system's steady clock).
    std::function<Steady::time_point()> clock;
    // How long the node must stay silent after a prompt (kPromptPauseMs unless the terminal's
    // periods are scaled).
    void setPromptPause(int ms) { pauseMs_ = ms; }

    // The own call (talk recognition, the log-in name when the node has none, and a word a node may
    // greet with before its password prompt).
    void setMyCall(const QByteArray& call) { myCall_ = call; }
    // The selected node's log-in name and password (empty: none).
    void setNode(const QByteArray& logInName, const QByteArray& password) {
        logInName_ = logInName;
        password_ = password;
    }
    // A new connection: a new line and a new log-in, armed when `autoLogin`. Returns what was left
    // of the last connection's unfinished line and not yet handed out (for the terminal to show);
    // none of it is carried into the new connection.
    QByteArray startConnection(bool autoLogin);
    // The automatic log-in is still pending (the terminal's AutoConnect).
    bool loginPending() const { return pending_; }
    void setLoginPending(bool pending) { pending_ = pending; }
    // Whether the socket is connected now (a name prompt while unconnected sends nothing).
    void setConnected(bool connected) { connected_ = connected; }

    // Takes one chunk as it came from the socket.
    void feed(const QByteArray& chunk);

    // A prompt ends the line as far as it has come and would be answered if the node now stays
    // silent: the terminal times the pause.
    bool awaitsPause() const { return awaiting_ != Awaiting::None; }
    // The pause timer ran out with no chunk since the last: when the node has been silent for the
    // whole prompt pause by the clock, the prompt is answered and 0 returned; otherwise nothing is
    // sent and the milliseconds still to wait are returned (a timer may fire early).
    int nodePaused();
    // The node asks for the password after the name went, and nothing answered it (there was none
    // to send): the line it paused at is a password prompt.
    bool passwordPromptUnanswered() const;
    // The start-up command went: the log-in phase of this connection is over.
    void endLogin();

    // The line being assembled (what no line end has ended yet), less what takePartial handed out.
    QByteArray partial() const { return line_.mid(shown_); }
    bool hasPartial() const { return line_.size() > shown_; }
    // Hands the line being assembled out (the partial-line timer shows it); what follows starts a
    // new line for the terminal. A prompt cut by it is still found; what was handed out answers no
    // prompt and blocks no name prompt, but it is part of a password prompt's line.
    QByteArray takePartial();

private:
    enum class Awaiting { None, Name, NameAndPassword, Password };
    // A password prompt ending the line's text: none, alone in its line, or after the name prompt.
    enum class PasswordPrompt { None, Alone, AfterNamePrompt };
    void endLine(bool lineEnd);
    void notePrompt();
    bool nameMayGo() const;
    bool passwordMayGo() const;
    // The name prompt that ends the line's text before `n`, judged on the text it may be; where it
    // begins, or -1 when none.
    qsizetype namePromptEndingAt(qsizetype n) const;
    bool namePromptAtEnd() const { return namePromptEndingAt(line_.size()) >= 0; }
    PasswordPrompt passwordPromptAtEnd() const;
    void answerPassword();
    void answerName();
    // Where the text the line's prompts are judged on begins, for a prompt beginning at `at`.
    qsizetype judgedFrom(qsizetype at) const { return at < shown_ ? at : shown_; }

    QByteArray myCall_, logInName_, password_;
    QByteArray line_;
    qsizetype shown_ = 0; // bytes of line_ already handed out by takePartial
    bool lastCR_ = false;
    // Where the bytes stand in a telnet command: text, after IAC, or at the option of a command
    // that takes one (a read may end anywhere in it).
    enum class Telnet { Text, Command, Option };
    Telnet telnet_ = Telnet::Text;
    bool pending_ = false;
    bool connected_ = false;
    // This connection's log-in: a name prompt was answered (sent or met unconnected), the name
    // went, the phase is over, the password went.
    bool nameDone_ = false, nameSent_ = false, loginOver_ = false, passwordSent_ = false;
    Awaiting awaiting_ = Awaiting::None;
    int pauseMs_ = kPromptPauseMs;
    Steady::time_point lastChunkAt_{}; // when the last chunk came, on `clock`
    qsizetype nameEnd_ = 0; // where the answered name prompt's text ends in the line, if in this one
};
