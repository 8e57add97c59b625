#pragma once

// Attachments too large to pass through memory whole: a file's private copy written into the log
// in pieces, and a stored attachment copied out in pieces. Each call works on a connection of its
// own to the log file it is given, so it may run off the window's thread; it never touches the
// program's log connection.

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class PrivateCopy;

namespace DBModul {

struct MediaWritten {
    enum class Outcome { Stored, Failed, Stopped };
    Outcome outcome = Outcome::Failed;
    // The database's words when it failed.
    QString message;
};

// Stores `copy` as one attachment (table `data`, as StoreMedia stores one) in the log file
// `logFile`: one row inserted with room for the content, the content written into that room a
// piece at a time from the copy, and one commit. Stopped (`stop` set between pieces, or while the
// log is locked by another connection) or failed, it is rolled back and nothing of it remains.
MediaWritten WriteMediaFile(const QString& logFile, const QString& call, const QString& name,
                            const QString& type, const QDateTime& utc, const PrivateCopy& copy,
                            const std::atomic<bool>* stop);

// How a stored attachment's content was read out.
enum class MediaRead { Done, NoRow, Failed };

// The content of the attachment `id` of the log file `logFile`, handed to `sink` a piece at a
// time (nothing for an attachment without content), in one read of the log. Failed, with the
// reason, when the log cannot be read, `stop` is set or the sink refuses a piece (its reason).
MediaRead ReadMediaContent(const QString& logFile, qint64 id, const std::atomic<bool>* stop,
                           const std::function<bool(const char* data, qint64 n, QString* why)>& sink,
                           QString* why);

// The content of the attachment `id`, copied a piece at a time into a new private copy; an
// attachment without content gives an empty copy. Null, with the reason, when the row is gone, the
// log cannot be read or the copies' folder cannot hold the copy.
std::shared_ptr<PrivateCopy> CopyMediaContent(const QString& logFile, qint64 id,
                                              const std::atomic<bool>* stop, QString* why);

// The content of the attachment `id` written a piece at a time to the file `path` (replacing
// it only once it is whole).
MediaRead WriteMediaContent(const QString& logFile, qint64 id, const QString& path,
                            const std::atomic<bool>* stop, QString* why);
// The same into a new file "Talvor_<unique>.pdf" of mode 0600 in `folder` (made mode 0700 when
// missing), left for the desktop's viewer; `path` receives its name. A copy that fails is removed.
MediaRead WritePDFCopy(const QString& logFile, qint64 id, const QString& folder, QString* path,
                       const std::atomic<bool>* stop, QString* why);

} // namespace DBModul
