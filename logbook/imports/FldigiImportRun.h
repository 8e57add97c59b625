#pragma once

#include "logbook/imports/ImportRun.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class OwnedThread;

namespace Imports {

// The import of the QSOs that fldigi wrote into its own ADIF log since the newest one imported
// before (`since`): the file is read and parsed on a thread of its own while the log's keys are
// read on another (ImportRun::readLog), and the window answers meanwhile; its records from the
// newest back to the first are then taken a slice at a time, a QSO the log holds already (same call,
// date-time, mode and band) skipped, completed as an ADIF import completes a country (and "W" for
// the QSL letters of a card still to be sent), and saved as every import saves them, after the last
// record in batches off the window's thread (ImportRun::saveSome). A quit during the reading ends
// both threads within their bounds with nothing saved; during the save, after the batch under way,
// which is stored whole. succeeded() tells the caller whether its marks may move.
class FldigiImportRun : public ImportRun {
    Q_OBJECT
public:
    // How long the owner's end (a quit) waits for the file's reading.
    static constexpr int kEndMs = 2000;

    FldigiImportRun(const QString& file, const QDateTime& since, QObject* parent = nullptr);
    ~FldigiImportRun() override;

    // Once finished(): the file was read whole, the log asked for its QSOs and every QSO to import
    // stored. Only then does the newest QSO of the file count as imported.
    bool succeeded() const;
    // The newest date-time of the file's records (or `since`, when none is newer); valid once the
    // file was read.
    QDateTime newest() const { return newest_; }

    // Where a test sees the reading on its thread: every kObservedRecords records read, with the
    // count so far and the reading's stop request. Empty unless a test sets it (before the run).
    static constexpr qint64 kObservedRecords = 1000;
    using ReadObserver = std::function<void(qint64 records, const std::atomic<bool>& stopping)>;
    static void SetReadObserver(ReadObserver observer);

    // The date-time of fldigi's log's "yyyy-MM-dd HH:mm:ss" (or without seconds) in UTC; invalid
    // for any other text.
    static QDateTime QsoDateTime(const QString& text);

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    qint64 progressValue() const override { return counts_.read; }
    qint64 progressMaximum() const override;

private:
    struct Read;
    // The file's reading has come back from its thread.
    void fileRead(std::shared_ptr<Read> read);

    QString file_;
    QDateTime since_;
    QDateTime newest_;
    std::shared_ptr<Read> read_; // once the file was read
    std::size_t next_ = 0;       // of read_'s records, from the newest on
    bool readFailed_ = false;
    bool reachedSaving_ = false;
    std::unique_ptr<OwnedThread> reader_;
};

} // namespace Imports
