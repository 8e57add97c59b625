#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A pseudo-terminal pair standing in for a serial device: the program under test opens the slave
// path (/dev/pts/N) with QSerialPort, the test (or a FakeRadio) reads and writes the master side.
// Both ends are raw from the start (no echo, no line editing, no CR/LF translation), so every byte
// arrives as sent.
class PtyPair : public QObject {
    Q_OBJECT
public:
    // One piece of what the slave side wrote, as the master read it, with the time since the pair
    // was opened at which it arrived. A thread of the pair's own waits on the master and stamps a
    // piece with the moment the kernel woke it for the bytes (its clock less the time it then
    // waited for a CPU), so a test thread that gets to the bytes late, or a loaded machine that
    // runs the reader late, never makes two writes look closer together than they were.
    struct Chunk {
        qint64 msecs = 0;
        QByteArray bytes;
    };

    explicit PtyPair(QObject* parent = nullptr);
    ~PtyPair() override;
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isOpen() const { return master_ >= 0; }
    QString errorString() const { return error_; }
    // The path the program opens, e.g. "/dev/pts/7".
    QString slavePath() const { return slavePath_; }

    // Writes to the program (it reads these bytes from the slave). False when the write failed.
    bool write(const QByteArray& bytes);

    // Everything received from the program and not taken yet.
    QByteArray buffered() const { return buffer_; }
    // Takes and clears what was received.
    QByteArray takeAll();
    // Forgets what was received so far without reading more (the chunks are kept).
    void discardBuffered() { buffer_.clear(); }
    // Takes the first `n` bytes once they are there (processing events meanwhile); empty on timeout.
    QByteArray take(qsizetype n, int timeoutMs = 5000);
    // Waits until at least `n` bytes are buffered (processing events); false on timeout.
    bool waitForBytes(qsizetype n, int timeoutMs = 5000);
    // Waits until the buffer contains `marker`; false on timeout.
    bool waitForContains(const QByteArray& marker, int timeoutMs = 5000);

    // Every chunk received since the pair opened (or since clearChunks()), in order.
    const QList<Chunk>& chunks() const { return chunks_; }
    void clearChunks() { chunks_.clear(); }

    // Takes what the master has now without waiting for the event loop (waiting, bounded, for
    // the reader to read what is already there).
    void drain();

    // The line speed the program set on its side (baud; 0 when it cannot be read). Custom rates
    // are read exactly, as the kernel holds them.
    int lineSpeed() const;
    // Bytes written to the program that it has not read yet (-1 when unknown).
    int unreadByProgram() const;

signals:
    // Bytes the program wrote, as they arrived.
    void received(const QByteArray& bytes);

private:
    int master_ = -1;
    int slaveKeeper_ = -1; // keeps the slave side open so reads on the master never see a hang-up
    QString slavePath_;
    QString error_;
    void readLoop();
    // Reads what the master has into `pending_` as one chunk per read; false when nothing was there.
    bool readNow(qint64 stampMs);

    int wake_[2] = {-1, -1}; // tells the reader to end
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable read_;
    std::deque<Chunk> pending_; // read by the reader, not yet handed to the test's thread
    std::atomic<bool> posted_{false};
    QElapsedTimer clock_;
    QByteArray buffer_;
    QList<Chunk> chunks_;
};
