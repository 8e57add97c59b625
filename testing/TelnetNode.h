#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <list>

class QTcpServer;
class QTcpSocket;

// A DX-cluster node on 127.0.0.1 at a free port, as a cluster terminal meets one: a login prompt,
// an optional password prompt, a greeting, then the lines the test pushes (at once or at a rate);
// an empty line from a logged-in client is answered with the node's prompt ("<call> de TEST-1 >").
// It records what it receives, and can split its writes at any byte, go silent, drop the
// connection or refuse new ones.
class TelnetNode : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray kLoginPrompt = "login: ";
    static inline const QByteArray kCallPrompt = "Please enter your call: ";

    explicit TelnetNode(QObject* parent = nullptr);
    ~TelnetNode() override;

    bool isListening() const;
    quint16 port() const;

    // The first thing a client gets (default "login: ").
    void setPrompt(const QByteArray& prompt) { prompt_ = prompt; }
    // Asks "password: " after the call and accepts only this one (empty: no password asked).
    void setPassword(const QByteArray& password) { password_ = password; }
    // What the node sends to ask for the password (default "password: "), e.g. with lines before it.
    void setPasswordPrompt(const QByteArray& prompt) { passwordPrompt_ = prompt; }
    // Sent after a successful login, before any pushed line ("%1" becomes the call).
    void setGreeting(const QByteArray& greeting) { greeting_ = greeting; }

    // Queues a line (CR LF is added) for the logged-in clients.
    void push(const QByteArray& line);
    // Sends raw bytes to every connected client at once, logged in or not.
    void sendRaw(const QByteArray& bytes);
    // Lines per second for the queue, kept by the clock however late the ticks come; 0 sends each
    // pushed line at once.
    void setRate(int linesPerSecond);
    // When each line since setRate left, on the node's own rate clock (ms since the rate was set).
    const QList<qint64>& rateSendTimes() const { return rateSendTimes_; }
    // Splits every write into pieces of `bytes` bytes, `gapMs` apart (0: whole writes).
    void setSplit(int bytes, int gapMs = 5);
    // Stops sending anything (the queue is kept) until set back.
    void setSilent(bool silent);
    // Closes every client connection.
    void closeClients();
    // New connections are accepted and closed at once.
    void setRefuse(bool refuse) { refuse_ = refuse; }
    // Stops listening: a new connection is refused by the system.
    void stop();

    // Cuts what each client gets after these byte offsets, counted from the first byte sent to
    // it: each write goes out in pieces at the cuts it holds, a split gap apart (empty: no cuts).
    void setCuts(const QList<qsizetype>& offsets) { cuts_ = offsets; }
    // The next write to a client goes out in two pieces, split after `offset` bytes (a gap of the
    // split timer apart), whatever setSplit says. Each call queues one split for one write, so the
    // prompt and the password prompt can be split apart.
    void splitNextWriteAt(int offset) { splitOnce_.push_back(offset); }
    // The node stops for `ms` after the first `offset` bytes it sent to a client (counted as for
    // setCuts), as a node that pauses in its greeting; what it writes meanwhile follows the pause.
    void setHold(qsizetype offset, int ms) {
        holdAt_ = offset;
        holdMs_ = ms;
    }
    // The node takes `ms` to ask for the call or the password (a slow or distant node): each prompt
    // goes out that long after the connection or the line it answers.
    void setLag(int ms) { lagMs_ = ms; }
    // Lines sent back when a logged-in client sends a line that begins with `command` (letter case
    // ignored), e.g. "sh/dx" answered with show-DX reply lines. CR LF is added to each.
    void setReply(const QByteArray& command, const QList<QByteArray>& lines);

    // Lines in the fixed columns nodes use.
    static QByteArray spotLine(const QByteArray& spotter, double kHz, const QByteArray& call,
                               const QByteArray& comment, const QByteArray& hhmmz);
    static QByteArray showDxLine(double kHz, const QByteArray& call, const QByteArray& date,
                                 const QByteArray& hhmmz, const QByteArray& comment,
                                 const QByteArray& spotter);
    static QByteArray wwvLine(const QByteArray& from, const QByteArray& text);
    static QByteArray wcyLine(const QByteArray& from, const QByteArray& text);
    static QByteArray announcement(const QByteArray& from, const QByteArray& text);
    static QByteArray talkLine(const QByteArray& to, const QByteArray& from, const QByteArray& text);

    int clientCount() const;
    // Connections accepted so far (refused ones included), and the most that were open at once.
    int connectionsAccepted() const { return accepted_; }
    int mostAtOnce() const { return mostAtOnce_; }
    // When each received line arrived, in milliseconds since the node started.
    QList<qint64> receivedTimes() const { return receivedTimes_; }
    bool loggedIn() const { return !call_.isEmpty(); }
    QByteArray call() const { return call_; } // the call the last client logged in with
    // Everything clients sent, and the same as lines without their CR LF.
    QByteArray received() const { return received_; }
    QList<QByteArray> receivedLines() const;
    int pendingLines() const { return int(queue_.size()); }

    // Processing events, until a client is connected / logged in / sent a line containing `text`.
    bool waitForClient(int timeoutMs = 5000);
    bool waitForLogin(int timeoutMs = 5000);
    bool waitForReceived(const QByteArray& text, int timeoutMs = 5000);

    // The log-in lines (call or password) a client sent before the node had sent the whole of the
    // prompt that asks for them: answers to something the node never asked. With `pauseMs`, one
    // is left out when the node had really been silent that long before it: from its last write
    // to the client (or read, when it wrote nothing since) until it read the line, or in a longer
    // gap between its writes since it last read the client. A client that answers a node's pause
    // answers what it saw where the node paused longer than it meant to (a busy machine stretches
    // a node's pauses); only the node's own clock tells how long it really was.
    QList<QByteArray> unasked(int pauseMs = -1) const;

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        enum class State { Call, Password, LoggedIn } state = State::Call;
        QByteArray line; // what came in since the last line end
        QByteArray call;
        std::deque<QByteArray> out; // pieces waiting for the split timer
        qsizetype written = 0;      // bytes handed to write() for it so far
        qsizetype flushed = 0;      // bytes written to its socket so far
        qsizetype askedAt = 0;      // where the prompt for the awaited log-in line ends
        bool holding = false;       // in the pause of setHold
        bool held = false;          // that pause is over
        // The node's silences, on its clock in microseconds: when it last wrote to the client or
        // read from it (-1: neither yet), and the longest gap since it last read the client.
        qint64 lastEventUs = -1, longestGapUs = 0;
    };
    // A log-in line as it came: whether the node had sent the whole prompt asking for it, and the
    // silence the node left before it.
    struct Answer {
        QByteArray line;
        bool asked = false;
        qint64 silenceUs = 0;
    };

    void accept(QTcpSocket* socket);
    void receive(Client& c);
    void loginLine(Client& c, const QByteArray& line);
    void write(Client& c, const QByteArray& bytes);
    // Writes a prompt after the lag; what the client sends from then on answers it.
    void ask(Client& c, const QByteArray& prompt);
    void flushPieces(Client& c);
    // Writes one piece to the client's socket at once, noting when it went.
    void writeToSocket(Client& c, const QByteArray& piece);
    // Whether the client's pieces wait in the pause of setHold (starting it when it is due).
    bool holds(Client& c);
    void sendQueued();
    Client* find(QTcpSocket* socket);

    QTcpServer* server_ = nullptr;
    QByteArray prompt_ = kLoginPrompt;
    QByteArray password_;
    QByteArray passwordPrompt_ = "password: ";
    qsizetype holdAt_ = -1;
    int holdMs_ = 0;
    int lagMs_ = 0;
    QList<Answer> answers_;
    // The node's prompt line ("%1" the call): the greeting's last line, and the answer to a bare
    // line end.
    static inline const QByteArray kPromptLine = "%1 de TEST-1 >\r\n";
    QByteArray greeting_ = "Hello %1, this is TEST-1\r\n" + kPromptLine;
    std::deque<QByteArray> queue_;
    QTimer rateTimer_;
    QElapsedTimer rateClock_;
    qint64 rate_ = 0, rateSent_ = 0;
    QList<qint64> rateSendTimes_;
    int split_ = 0;
    int gapMs_ = 5;
    bool silent_ = false;
    bool refuse_ = false;
    void reply(Client& c, const QByteArray& line);

    QByteArray call_;
    QByteArray received_;
    QList<qint64> receivedTimes_;
    QElapsedTimer clock_;
    QList<QPair<QByteArray, QList<QByteArray>>> replies_;
    std::deque<int> splitOnce_;
    QList<qsizetype> cuts_;
    int accepted_ = 0;
    int mostAtOnce_ = 0;
    std::list<Client> clients_;
};
