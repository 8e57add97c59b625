#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>

class OwnedThread;

// The call panel's drops, taken one after the other while the window answers. A dropped file is
// opened at the drop (a pipe, a device or a folder is refused at once and never opened for reading;
// what comes under the name afterwards changes nothing), copied off the window's thread into a
// private copy on disk, told by that copy's bytes (a PDF by its type, then a picture by its header,
// no pixel decoded, a picture no reader here takes told at once as such, then what the media player
// opens it as) and stored from that copy a piece at a
// time on a connection of its own: memory does not grow with the file. The operator is told of each
// drop when it is done, in the order dropped, by a notice that leaves the keyboard where it is; a
// drop while another one is worked on waits its turn. A log closed (or another one opened) before a
// file is stored stops its work: it is not added, and the operator is told why. The queue belongs
// to the window it serves and ends with it (a quit), stopping the work under way within kEndMs.
class MediaDrop final : public QObject {
    Q_OBJECT
public:
    // How long the end of the queue waits for the work under way to stop.
    static constexpr int kEndMs = 3000;

    // The queue of `window`, made with its first drop.
    static MediaDrop& of(QObject* window);
    explicit MediaDrop(QObject* window);
    ~MediaDrop() override;

    // A file dropped for `call` (stored with `kind` "PDF", or with the kind its bytes tell when
    // `kind` is empty); a text clip dropped for `call`. With no log open nothing happens.
    void dropFile(const QString& call, const QString& file, const QString& kind = {});
    void dropText(const QString& call, const QString& text);
    // Drops not yet told: waiting or worked on.
    int pending() const;

private:
    struct Job;
    void next();
    void copied(const std::shared_ptr<Job>& job);
    void kindTold(const std::shared_ptr<Job>& job, const QString& kind, const QString& why = {});
    void written(const std::shared_ptr<Job>& job, int outcome, const QString& message);
    void finish(const QString& text);
    bool logGone() const;

    std::deque<std::shared_ptr<Job>> waiting_;
    std::shared_ptr<Job> current_;
    // While a drop is worked on: whether its log is still the program's log.
    QTimer logWatch_;
    // Last: the thread ends (within kEndMs) while everything it hands back to is still there.
    std::unique_ptr<OwnedThread> thread_;
};
