#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// A program runs once per settings folder (a profile), as on the original platform: a second start
// finds the running one on its local socket, asks it to come to the front and to open the files
// named on the second command line, and ends.
//
// The guard is the profile's, not the user id's: its locks lie in the settings folder itself, so two
// starts on one profile meet whatever user id each has (a sandbox's user namespace maps the user to
// root or to another id, and may have a runtime or temporary folder of its own), and two profiles
// never meet. The socket lies there too, named after the program ("<settings>/.Talvor.instance");
// only a settings folder whose path leaves no room for a socket's name (as QLocalServer counts the
// room) puts the socket in a folder only the user can write: $XDG_RUNTIME_DIR when it is such a
// folder with room for the name, else "/tmp/talvor-<uid>" (made with mode 0700), named after the
// program and the settings folder. Where another user holds that name in /tmp (or a link does),
// the socket has the same name in Linux's abstract namespace instead ("@/tmp/talvor-<uid>/...": no
// file, so nothing anyone can take first or open to others; only the peer's user id admits it).
// So the guard is never off for want of a folder. A start that then cannot reach the
// socket (another namespace's folder) still finds the profile's lock held and does not run beside
// it. Both sides accept the other only when it runs as the same user, as each sees the other; the
// socket is owner-only, and a stale one is removed only when it is the same user's.
//
// The running instance holds a second lock beside the first for as long as its process lives. When
// its quit begins it stops taking requests (StopServing); a start meanwhile finds no one to hand its
// request to while that lock is still held, and waits for the old process to end before it starts.
// Both locks are locks on open files (flock), which the system drops with their holder however it
// ends: a process id written in a file says nothing in another PID namespace (a sandbox or a
// container starts its program as process 1, and so does its next start there).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& program, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Outcome {
        Running,   // this start is the running instance; later starts reach it
        Forwarded, // another instance has the request: this start ends (exit code 0)
        Failed,    // neither: the socket is someone else's or cannot be made; the start goes on alone
        Ending,    // an instance that is quitting did not end within the wait: this start ends (exit
                   // code not 0), with failureText() to show
        Stopped    // the wait for a quitting instance was ended from here (whileWaiting said no)
    };
    // How long a start waits for an instance that is quitting.
    static constexpr int kEndingWaitMs = 30000;

    // Hands the request to a running instance, or becomes the running instance. Two starts at the
    // same moment agree on one through a lock file beside the socket.
    Outcome claim(const QStringList& files, int timeoutMs = 5000, int endingWaitMs = kEndingWaitMs);
    // Runs at once when a claim begins to wait for a quitting instance (`first` true) and then every
    // tenth of a second of that wait: what the start shows and reads meanwhile. false ends the
    // wait (Outcome::Stopped).
    void whileWaiting(std::function<bool(bool first)> step) { waitStep_ = std::move(step); }
    // The quit has begun: no more requests are taken, and those read but not answered yet are
    // dropped (their starts then wait for this process to end). Its lock stays until the object
    // goes, at the end of the process.
    void StopServing();

    // The socket's path ('@' and a name in the abstract namespace); the locks are lockBase() +
    // ".lock" and ".alive".
    QString path() const { return path_; }
    QString lockBase() const { return lockBase_; }
    // Why the last claim failed, for the log.
    QString failure() const { return failure_; }
    // What to tell the user after a failed claim (the guard is off, and why) or an Ending one.
    QString failureText(const QString& program) const;
    // The folder of a socket whose name the settings folder has no room for (see above), where
    // that folder has room for it.
    static QString guardFolder();
    // The socket path of a program for the current settings folder.
    static QString socketPath(const QString& program);
    // Where the locks of a program's guard lie in the current settings folder.
    static QString lockPath(const QString& program);

    // The text of one request and its reading back (files are absolute paths); false when the
    // bytes are no whole request.
    static QByteArray request(const QStringList& files);
    static bool parseRequest(const QByteArray& bytes, QStringList* files);

signals:
    // A later start asks this instance to come to the front and to open `files` (possibly none).
    void activationRequested(const QStringList& files);

private:
    bool makeGuardFolder();
    enum class Forward { Done, NoOne, Refused };
    Forward forward(const QStringList& files, int timeoutMs);
    bool listen();
    void onNewConnection();
    void serve(QLocalSocket* s);

    QString path_;
    QString lockBase_;
    QString failure_;
    bool ending_ = false; // the last claim found an instance that was quitting
    std::function<bool(bool)> waitStep_;
    QLocalServer* server_ = nullptr;
    class Guard;
    std::unique_ptr<Guard> alive_;
};
