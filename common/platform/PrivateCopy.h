#pragma once

#include <QString>

#include <atomic>
#include <memory>

namespace WholeFile {
class Opened;
}

// A private copy on disk of what the operator gave (a dropped file, a stored attachment to play):
// what is checked, played and stored afterwards is this copy, whatever happens to the original,
// and memory does not grow with it. The copy has no name: it is an unnamed file (mode 0600) in a
// private folder (mode 0700), held open by this object and read through this process's descriptor
// path, so the system takes it back when the object goes or the process ends, however it ends (a
// kill included). Where the file system knows no unnamed files, a name is taken and dropped at
// once. Not shared between threads while it is written.
class PrivateCopy {
public:
    // What made a copy fail: the original larger than the limit, the original unreadable, the
    // folder unable to hold it (missing rights or space), or the copier asked to stop.
    enum class Failure { None, TooLarge, CannotRead, NoRoom, Stopped };
    // The free space a copy leaves in its folder's file system: this much, or a tenth of a
    // smaller file system, so that the copy never fills the disk others write to.
    static constexpr qint64 kFreeMargin = qint64(64) << 20;
    // The pieces a copy is written and read in.
    static constexpr qint64 kPiece = qint64(1) << 20;

    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    // A new, empty copy in `folder` (made when missing); null, with the reason, when the folder
    // cannot hold one.
    static std::shared_ptr<PrivateCopy> Create(const QString& folder, QString* why);
    // The open file `source` copied from where it stands to its end, at most `limit` bytes (a
    // file that grows past it meanwhile is refused), in pieces, `stop` looked at between them.
    // Null with the failure and its reason in words.
    static std::shared_ptr<PrivateCopy> Make(const WholeFile::Opened& source, qint64 limit,
                                             const QString& folder, const std::atomic<bool>* stop,
                                             Failure* failure, QString* why);

    // Appends `n` bytes; false, with the reason, when the folder's file system cannot take them.
    bool append(const char* data, qint64 n, QString* why);
    qint64 size() const { return size_; }
    // Up to `n` bytes from `offset`; the count read, -1 on an error.
    qint64 read(qint64 offset, char* into, qint64 n) const;
    // A name that opens the copy, for readers that take a name (a media player, a picture reader);
    // good while this object lives, in this process only.
    QString path() const;
    // The folder as the messages name it.
    const QString& folder() const { return folder_; }

private:
    PrivateCopy(int fd, const QString& folder);
    int fd_;
    qint64 size_ = 0;
    QString folder_;
};
