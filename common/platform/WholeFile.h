#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

// A file the operator names (a drop, a file to take in) read whole, at once and once: what is
// checked and kept afterwards is these bytes, whatever comes under the name later.
namespace WholeFile {

// Why a file is not taken.
enum class Refusal { None, NotRegular, CannotOpen, TooLarge, CannotRead, Stopped };

// A regular file opened for reading, held open (and closed) by this object: the file the name
// stood for when it was opened, whatever comes under the name afterwards.
class Opened {
public:
    Opened() = default;
    ~Opened();
    Opened(Opened&& other) noexcept;
    Opened& operator=(Opened&& other) noexcept;
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // The size when it was opened.
    qint64 size() const { return size_; }
    Refusal refusal() const { return refusal_; }
    // Why it is not open ("not a regular file", "larger than N bytes", the system's words).
    const QString& why() const { return why_; }

private:
    friend Opened Open(const QString& path, qint64 limit);
    friend Opened OpenOwn(const QString& path, qint64 limit);
    // Open and OpenOwn: `own` takes only a file of this user's that is itself no link.
    static Opened openRegular(const QString& path, qint64 limit, bool own);
    int fd_ = -1;
    qint64 size_ = 0;
    Refusal refusal_ = Refusal::None;
    QString why_;
};

// Opens the regular file `path` (a link to one is one) of at most `limit` bytes, without waiting
// and without reading: a named pipe, a device or a folder is refused at once and never opened
// for reading (a pipe's other end would see a reader come); what is put under the name between
// the look and the open is told by the open file itself.
Opened Open(const QString& path, qint64 limit);
// The same for a file of the program's own (a settings folder's side file): only a regular file
// of this user's, itself no link, is taken.
Opened OpenOwn(const QString& path, qint64 limit);

// The content of the regular file `path`, at most `limit` bytes; nothing, with the reason in
// `why`, when Open refuses it or it cannot be read. `stop`, when given, is looked at between
// pieces of a mebibyte: once set, the read gives up (a thread's owner going).
std::optional<QByteArray> Read(const QString& path, qint64 limit, QString* why = nullptr,
                               const std::atomic<bool>* stop = nullptr);
// The same for a file opened before, read from where it stands; the limit is Open's.
std::optional<QByteArray> Read(const Opened& file, qint64 limit, QString* why = nullptr,
                               const std::atomic<bool>* stop = nullptr);

} // namespace WholeFile
