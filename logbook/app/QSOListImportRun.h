#pragma once

#include "logbook/formats/Pindral.h"
#include "logbook/imports/ImportRun.h"

#include <memory>

class OwnedThread;

// The import of the sibling program's QSO list (the main window's QSO-list command), without its
// progress window. The list is read and counted on a thread of its own (Pindral::QSOList); its
// QSOs, each with LoTW and eQSL "W" and no duplicate test, are then stored on the event loop a
// slice at a time, kBatchQSOs in a transaction (each QSO in one of its own would wait for the disk
// at every line). After the last one the Club Log upload of the new QSOs starts (when real-time
// upload is on), the status of every country is rebuilt, the log list and the year pop-up are
// refreshed. A quit ends the run between two slices: the batches stored stay, none is half stored,
// what was read before it is stored in one last batch, and the status is not rebuilt.
class QSOListImportRun : public Imports::ImportRun {
public:
    explicit QSOListImportRun(const QString& file, QObject* parent = nullptr);
    ~QSOListImportRun() override;

    // The list's count once it is read (-1 when it could not be read); 0 before.
    qint64 listCount() const { return count_; }
    // The lines passed over: the first Pindral::QSOList::kKeptRejected of them, and how many.
    QStringList rejectedLines() const;
    qint64 rejectedCount() const;
    // Whether the run ended for the program's quit.
    bool endedByTheQuit() const { return quitting_; }

protected:
    bool begin() override;
    bool readSome(const QElapsedTimer& slice) override;
    void afterSave() override;
    bool savesAfterReading() const override { return false; }
    qint64 progressValue() const override { return list_ ? list_->Passed() : 0; }
    qint64 progressMaximum() const override { return count_; }

private:
    QString file_;
    std::shared_ptr<Pindral::QSOList> list_; // once read
    qint64 count_ = 0;
    bool quitting_ = false;
    std::unique_ptr<OwnedThread> loader_;
};
