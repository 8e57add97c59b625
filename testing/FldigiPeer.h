#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The real fldigi (Debian's fldigi) as the logbook's peer: started on a virtual display
// (xvfb-run -a) with a private home folder, whose configuration lets it quit without asking, and
// its XML-RPC server on a free port. The test asks fldigi's side by XML-RPC with call(), which
// blocks (no event loop runs meanwhile, so the program under test does not move while fldigi is
// asked). Stopping ends fldigi and its display.
class FldigiPeer {
public:
    FldigiPeer();
    ~FldigiPeer();
    FldigiPeer(const FldigiPeer&) = delete;
    FldigiPeer& operator=(const FldigiPeer&) = delete;

    // How long a test waits at most for fldigi to get where it is going (started and answering, in
    // the state it was asked for, done with what it was sent): what a machine loaded with other
    // work needs. Each wait ends as soon as fldigi is there; a wait is never what a test asserts.
    static constexpr int kReadyMs = 120000;

    // fldigi and xvfb-run are installed.
    static bool available();

    // Starts fldigi and waits until its XML-RPC server answers; false (errorString() tells why)
    // when it does not within the time.
    bool start(int timeoutMs = kReadyMs);
    void stop();
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    QString errorString() const { return error_; }

    quint16 port() const { return port_; }
    // The home folder given to fldigi (its files are in ".fldigi" inside).
    QString home() const { return home_.path(); }
    // The ADIF log that fldigi's "Log QSO" macro writes.
    QString logPath() const;

    // Calls an XML-RPC method with parameters (a QString is sent as string, an int as i4, a double
    // as double) and returns the text of the reply's value (of its typed element, when it has
    // one); nothing when the call failed or fldigi answered with a fault. By default it waits for
    // the answer as long as a loaded machine needs (it ends as soon as the answer is there).
    std::optional<QString> call(const QString& method, const QVariantList& params = {},
                                int timeoutMs = kReadyMs);
    // The index of fldigi's macro of that title ("Log QSO"); -1 when it has none.
    int macroIndex(const QString& title) const;

private:
    bool startOnce(int timeoutMs);

    QTemporaryDir home_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};
