#pragma once

#include <QString>

#include <functional>

// A copy on disk of a file the operator names, that only this process reads: what a reader checks
// and then reads is the copy's bytes, whatever another program does to the file meanwhile, and
// the memory it holds does not grow with the file.
//
// The copy lives in a temporary folder on disk (TMPDIR when it is set, else /var/tmp, where the
// system's /tmp may be kept in memory). It is written without a name (a file the system takes
// back with the process, however it ends); a reader that must open it by name gets one in a
// folder of its own (mode 0700, the file 0600) and drops it again once it has the file open. The
// object removes what it made, name and folder, when it goes.
class PrivateCopy {
public:
    // The free space a copy leaves in the temporary folder's file system: this much, or a tenth of
    // a smaller one. Other programs (and this one: the log's own saves) still need room there.
    static constexpr qint64 kFreeMargin = qint64(64) << 20;
    // The bytes read and written at a time.
    static constexpr qint64 kPiece = qint64(1) << 20;

    enum class Failure { None, File, Folder, Stopped };

    // The temporary folder copies go in.
    static QString Folder();

    PrivateCopy() = default;
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    // Makes the empty copy, where `needed` bytes fit with the margin left free; false (Folder, with
    // the reason) otherwise.
    bool create(qint64 needed);
    // Copies the first `size` bytes of the open file `from` (a hole of it stays a hole). `piece`
    // is called before each piece with the bytes copied so far; false from it stops the copy
    // (Stopped). False, with failure() and errorString() telling why, when it did not complete.
    bool copyFrom(int from, qint64 size, const std::function<bool(qint64 copied)>& piece);
    // Writes `size` bytes at `at` into the copy, where they fit with the margin left free (other
    // programs take space meanwhile too: the copy stops while the margin is still free rather than
    // when the file system is full). False (Folder, with the reason) otherwise. `copied` is what
    // the copy holds so far, for the message.
    bool write(qint64 at, const char* data, qint64 size, qint64 copied);
    // The copy's name, made on the first call, for a reader that opens it by name; empty (Folder,
    // with the reason) when it cannot be given one.
    QString name();
    // The name goes; readers that opened the copy keep reading it.
    void dropName();
    // The copy's descriptor (read and write), -1 before create().
    int descriptor() const { return fd_; }

    Failure failure() const { return failure_; }
    // For Failure::File the reason alone; for Failure::Folder a whole sentence that names the
    // temporary folder.
    QString errorString() const { return error_; }

private:
    bool fail(Failure failure, const QString& error);
    QString folderFault(const QString& what) const;
    // Whether `bytes` more fit into the folder's file system with the margin left free.
    bool room(qint64 bytes, qint64 copied);

    QString folder_;  // the temporary folder, as the messages name it
    QString private_; // the copy's own folder, while the copy has a name
    QString name_;
    int fd_ = -1;
    Failure failure_ = Failure::None;
    QString error_;
};
