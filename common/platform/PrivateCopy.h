#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace WholeFile {
class Opened;
}

// A copy on disk of a file the operator gives (a dropped file, a stored attachment to play, a log
// to import), that only this process reads: what is checked, played, imported or stored afterwards
// is the copy's bytes, whatever another program does to the original meanwhile, and the memory
// its holder uses does not grow with the file.
//
// Every copy lives in one folder (Folder(): TMPDIR when it is set, else /var/tmp, which is on
// disk where the system's /tmp may be kept in memory). It is written there without a name (mode
// 0600), so the system takes it back when its holder closes it or the process ends, however it
// ends (a kill included). Readers in this process open it by its descriptor path (path()); a
// reader that must have a real name (SQLite) gets one in a folder of the copy's own (mode 0700)
// and the name goes again once it has the file open (dropName()). Where the file system knows no
// unnamed files, the copy is made in such a folder of its own, and its name goes at once unless
// one is wanted later. The object removes what it made, name and folder, when it goes. A run
// killed while a copy had a name leaves its folder behind: the folder is locked by its maker for
// as long as it is there, the system releases the lock with the process, and the next start
// (of any of the programs, in whatever PID namespace) removes the folders no process holds
// (RemoveLeftovers()). Not shared between threads while it is written.
class PrivateCopy {
public:
    // The free space a copy leaves in its folder's file system: this much, or a tenth of a smaller
    // one. Other programs (and this one: the log's own saves) still need room there.
    static constexpr qint64 kFreeMargin = qint64(64) << 20;
    // The bytes read and written at a time.
    static constexpr qint64 kPiece = qint64(1) << 20;

    // What made a copy fail: the original larger than the limit, the original unreadable, the
    // folder unable to hold the copy (missing, no rights, too little space), the copier stopped.
    enum class Failure { None, TooLarge, File, Folder, Stopped };
    // Whether the copy will be given a name (name()) for a reader that opens it by name.
    enum class Naming { None, Later };

    // The folder copies go in, as the messages name it.
    static QString Folder();
    // Removes from Folder() what runs that ended without removing it left there: the folders of
    // named copies of this user's that no process holds any more (a folder of an earlier build's
    // form: whose maker's process id no longer runs). A held one, another user's and anything not
    // made so is left alone. The count removed.
    static int RemoveLeftovers();

    // What a test may watch: a copy's descriptor about to be closed, called on the thread that
    // closes it.
    static void SetClosingObserver(std::function<void()> observer);

    PrivateCopy() = default;
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    // Makes the empty copy, where `needed` bytes fit with the margin left free; false (Folder, with
    // the reason) otherwise.
    bool create(qint64 needed = 0, Naming naming = Naming::None);
    // Copies the first `size` bytes of the open file `from`, or as many as it holds (a file cut
    // meanwhile: the copy holds what it still had); a hole of it stays a hole. `piece` is called
    // before each piece with the bytes copied so far; false from it stops the copy (Stopped).
    // False, with failure() and errorString() telling why, when it did not complete.
    bool copyFrom(int from, qint64 size, const std::function<bool(qint64 copied)>& piece);
    // Writes `n` bytes at `at`, where they fit with the margin left free (other programs take
    // space meanwhile too: the copy stops while the margin is still free rather than when the file
    // system is full). False (Folder, with the reason) otherwise.
    bool write(qint64 at, const char* data, qint64 n);
    // Writes `n` bytes at the copy's end.
    bool append(const char* data, qint64 n) { return write(size(), data, n); }
    // The copy's size (what a reader that wrote it by its name left included).
    qint64 size() const;
    // Up to `n` bytes from `offset`; the count read, -1 on an error.
    qint64 read(qint64 offset, char* into, qint64 n) const;
    // A name that opens the copy in this process only (a media player, a picture reader), good
    // while this object lives; empty before create().
    QString path() const;
    // The copy's real name, made on the first call, for a reader that needs one to open it (made
    // with Naming::Later); empty (Folder, with the reason) when it cannot be given one.
    QString name();
    // The name goes; readers that opened the copy keep reading it.
    void dropName();
    // The copy's descriptor (read and write), -1 before create().
    int descriptor() const { return fd_; }

    Failure failure() const { return failure_; }
    // For TooLarge, File and Stopped the reason alone; for Folder a whole sentence that names the
    // folder.
    QString errorString() const { return error_; }

    // The open file `source` copied from its start to its end, at most `limit` bytes (a file that
    // grows past it meanwhile is refused), `stop` looked at between pieces. Null, with the failure
    // and its reason, when it cannot be.
    static std::shared_ptr<PrivateCopy> Make(const WholeFile::Opened& source, qint64 limit,
                                             const std::atomic<bool>* stop, Failure* failure, QString* why);

private:
    bool fail(Failure failure, const QString& error);
    QString folderFault(const QString& what) const;
    // Whether `bytes` more fit into the folder's file system with the margin left free; `needed`
    // says which figures the message gives (the bytes needed, or those written so far).
    bool room(qint64 bytes, bool needed);

    QString folder_;  // the folder, as the messages name it
    QString private_; // the copy's own folder, while the copy has a name
    int held_ = -1;   // the folder, open and locked while it is there
    QString name_;
    int fd_ = -1;
    qint64 written_ = 0; // the bytes written, for the message
    Failure failure_ = Failure::None;
    QString error_;
};
