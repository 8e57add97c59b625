#pragma once

// The digital-mode window's modem scripts on Linux: each script name of the original's modem
// program becomes one or more XML-RPC calls to fldigi at the fldigi link's host and port
// (FLdigi::Host, FLdigi::Port). Calls go out one at a time in the order they were asked, so a
// transmit, its text and the return to receive reach fldigi in that order; each script's answer
// comes back to its caller once fldigi replied (empty when fldigi could not be reached).
//
// fldigi gives no spectrum over XML-RPC: GetSpectrum answers empty, GetNextSpectrum 301, and the
// scripts that show the modem program's own windows do nothing; each says so once in the log.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <deque>
#include <functional>

class HttpTransfer;
class QTimer;

class ModemBridge final : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const QString&)>;

    static ModemBridge& instance();
    // Drops what is waiting and forgets the tones (a test ends, the program quits).
    static void reset();

    // Runs script `name` with `params` (numbers and texts, as the window passes them); `answer`
    // gets its text result once fldigi replied. An unknown name answers empty.
    void run(const QString& name, const QVariantList& params = {}, Answer answer = {});
    // Nothing waiting and nothing in flight.
    bool idle() const { return queue_.empty() && !inFlight_; }

    // Every way out of a transmission (the window closed, the program quitting, the log switched)
    // returns fldigi to receive at once: what it still has to send is dropped and the
    // transmission aborted. Nothing is sent when fldigi was not asked to transmit since it last
    // returned so. When fldigi cannot be reached, the return is tried again every
    // kReturnRetryMs until it gets through (the link lost and back), so fldigi never stays on
    // the air behind the program.
    void returnToReceive();
    // A return to receive is due and has not got through yet.
    bool receiveOwed() const { return owed_; }
    static constexpr int kReturnRetryMs = 250;
    // Calls `then` once nothing is waiting or in flight, or after `limitMs` (the program quits:
    // the return to receive must leave first).
    void whenIdle(int limitMs, std::function<void()> then);

    // One XML-RPC call: method and one optional typed parameter ("string", "i4", "boolean").
    struct Call {
        QString method;
        QString type;
        QString argument;
        bool operator==(const Call&) const = default;
    };
    // The calls of a script (none for those fldigi has nothing for); `known` is false for a name
    // that is no script.
    QList<Call> callsFor(const QString& name, const QVariantList& params, bool* known = nullptr);
    // The script's answer from the text of its last call's reply.
    static QString answerOf(const QString& name, const QString& lastValue);
    // fldigi's modem name for a modem word ("WIDERTTY" RTTY, "BPSK" BPSK31).
    static QString fldigiModem(const QString& word);

private:
    ModemBridge();
    struct Job {
        QString name;
        QList<Call> calls;
        Answer answer;
    };
    void pump();
    void sendNext();
    void finishJob(const QString& lastValue);
    void sayOnce(const QString& name, const char* why);
    QList<Call> toneCalls(int rx, int tx);

    std::deque<Job> queue_;
    bool inFlight_ = false;
    int callIndex_ = 0;
    QString lastValue_;
    QPointer<HttpTransfer> reply_;
    quint64 generation_ = 0;
    // fldigi's receive and transmit audio frequencies as last set (-1 unknown).
    int rxCarrier_ = -1, txCarrier_ = -1;
    QStringList said_;
    // fldigi was asked to transmit and has not been returned to receive by an abort since.
    bool transmitAsked_ = false;
    bool owed_ = false;
    QTimer* retry_ = nullptr;
};
