#pragma once

// The runs of the log imports, without their windows: a run reads its source in slices on the
// event loop (each slice short, so timers and the window stay served; never a nested loop),
// completes and checks every QSO, stores them, brings the country status cache up to date for the
// countries it touched and refreshes the main window's log list and year pop-up. What the window's
// text area shows is kept as data (entries); the window only displays it.

#include "common/records/QSO.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/imports/BatchWriter.h"
#include "logbook/imports/LogSnapshot.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class OwnedThread;

namespace Imports {

// One entry of the import window's text area.
struct Entry {
    enum class Kind {
        Rejected,    // a record or line not imported: reason in bold, then its text (red)
        CountryNote, // a country whose band and mode class are not (paper) confirmed
        Unresolved,  // a stored line whose call or band did not resolve (red)
        Notice,      // a line of the run itself ("Import terminated", a failed save)
        Summary,     // the last line: read, imported, duplicates, rejected
    };
    Kind kind;
    QString reason; // Rejected only
    QString text;
    QColor colour;
};

// What a run did. read = imported + duplicates + rejected + notSaved.
struct Counts {
    qint64 read = 0;
    qint64 imported = 0;   // QSOs that reached the log
    qint64 duplicates = 0; // skipped as already in the log
    qint64 rejected = 0;   // records or lines that could not be read
    qint64 notSaved = 0;   // read and accepted, but the save failed
};

// The colours of the entries.
QColor RejectedColour(); // RGB (200, 10, 10)
QColor NoteColour();     // RGB (0, 200, 0)

// Refreshes the main window's year pop-up after a run (WinMain.FillYearPopup); the window library
// installs it. Nothing by default.
void SetYearPopupRefresh(std::function<void()> refresh);

class ImportRun : public QObject {
    Q_OBJECT
public:
    enum class Phase { Ready, Reading, Saving, Updating, Done };

    ~ImportRun() override;

    // Starts the run on the event loop; false when it was started before.
    bool start();
    // The window asks the run to stop. While it reads, a run that saves after its last record ends
    // at once with nothing saved; one that saves as it reads (Cabrillo) stops reading, stores what
    // it read and finishes for it. Once a run that saves after its last record saves, a cancel
    // changes nothing: the window goes, and every QSO is saved. A run waiting for its source hears
    // the cancel at once. A quit ends a run after the step under way (a batch stored whole), or
    // cancels it; either way how many of how many QSOs it stored is said where a quit's words go
    // (standard error and the program's log).
    void cancel();
    // The run deletes itself when it ends (so it may outlive the window that started it).
    void setDeleteWhenDone(bool on) { deleteWhenDone_ = on; }

    Phase phase() const { return phase_; }
    // The run reads what it needs of the log before its first record, on a thread of its own
    // (the window answers meanwhile); a cancel or a quit ends that reading too.
    bool preparing() const { return preparing_; }
    bool cancelled() const { return cancelled_; }
    const Counts& counts() const { return counts_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // The country keys the run stores, each once, in the order first met.
    const QStringList& DXtoUpdate() const { return dxToUpdate_; }
    // The text of the count label: what is in the log so far ("12 QSOs imported"), while a run
    // that saves after its last record saves, how far the save is ("3000 of 20000 saved").
    // Never more than the log holds.
    QString CountText() const;

    // The longest a slice works before it yields (milliseconds).
    static constexpr int kSliceMs = 15;
    // The QSOs of a run's first transaction, and what a run that saves as it reads keeps before it
    // hands them to the save. The batches are written on a thread of their own (BatchWriter), in
    // as few transactions as its bounds allow; where no thread can be made, on the window's, this
    // many a turn of the loop.
    static constexpr std::size_t kBatchQSOs = DBModul::kPortionQSOs;
    // A run that saves as it reads keeps at most this many QSOs while a batch is being stored: the
    // reading waits beyond.
    static constexpr std::size_t kMaxKeptQSOs = 50000;

signals:
    // The bar's value and maximum; maximum 0 is the busy bar.
    void progress(qint64 value, qint64 maximum);
    void entryAdded(const Imports::Entry& entry);
    void phaseChanged(Imports::ImportRun::Phase phase);
    // What the run needs of the log is read (or could not be): the reading of the source begins.
    void prepared();
    // A batch went to the log: what it holds of this run now (CountText says so).
    void stored(qint64 count);
    void finished();

protected:
    explicit ImportRun(QObject* parent);

    // Opens the source and prepares; false ends the run at once (after an entry telling why).
    virtual bool begin() = 0;
    // Reads on until the slice's time is up; false when nothing is left to read.
    virtual bool readSome(const QElapsedTimer& slice) = 0;
    // Called after the last read, once a turn of the event loop (or once the batch under way is
    // stored), until it gives true: saves what the run kept. A run that saves after its last record
    // saves the kept QSOs a batch a call (its first kBatchQSOs, then as many as the writer takes in
    // a transaction), until all are stored; one that saves as it reads stores the QSOs read since
    // its last batch. Either starts the Club Log upload once, after its last batch. A QSO the log refuses loses only itself; once the log itself fails (a
    // full disk), nothing more is handed to it, and the rest is counted not saved. The first
    // failure of a run is told once, as a notice (the save goes on without waiting for it).
    bool saveSome();
    // After the last batch, once the save is over (the Club Log upload started): what a run does
    // with the log as a whole.
    virtual void afterSave() {}
    // Whether a cancel while reading drops everything (true) or only ends the reading (false).
    virtual bool savesAfterReading() const { return true; }
    // What the bar shows while reading.
    virtual qint64 progressValue() const = 0;
    virtual qint64 progressMaximum() const = 0;

    // Reads what the run needs of the log once, the last step of begin(): the status cache and,
    // when asked, the keys of the logged QSOs, on a thread of its own, through a connection of its
    // own; the reading of the source waits for them. A log that cannot be read ends the run (after
    // a notice). False (after the notice) only when no thread could be made and the log, read
    // here instead, cannot be read.
    using Keys = LogKeys;
    bool readLog(Keys keys);
    // The cached status of a key as it stood before the run.
    ImportRules::StatusLookup cachedStatus() const {
        return [this](const QString& key) { return cache_.value(key); };
    }
    QHash<QString, QString> cache_;
    QSet<QString> logKeys_;

    // A source read on a thread of its own has nothing yet: the run stops turning until
    // resume(), instead of asking again and again. Only from readSome().
    void waitForSource() { waiting_ = true; }
    // The source has more (or has ended): the reading goes on.
    void resume();

    // The QSOs to save, in the order kept, each batch in one transaction with the cached status of
    // their countries (DBModul::SaveQSOBatch). A run that saves after its last record keeps them
    // all (and saveSome() saves them in batches); one that saves as it reads hands them on as it
    // reads (commitKept).
    void keep(QSO qso) { kept_.push_back(std::move(qso)); }
    std::size_t keptCount() const { return kept_.size(); }
    void reserveKept(qint64 count);
    // For a run that saves as it reads, from readSome() once kBatchQSOs are kept: hands the kept
    // QSOs (whole thousands) to the save as one batch and lets them go; once stored, those stored
    // count imported and the others not saved, and the countries of those stored are queued.
    // While the batch before is still being stored, the run reads on, up to kMaxKeptQSOs kept,
    // and then stops turning until it is.
    void commitKept();

    void addEntry(Entry entry);
    void reject(const QString& reason, const QString& text);
    void note(const QString& text, const QColor& colour);
    // The notice of a file that another program changed while it was imported.
    void noteFileChanged();
    // Queues a country key for the status update (not "" or "??").
    void touch(const QString& key);
    bool timeUp(const QElapsedTimer& slice) const { return slice.elapsed() >= kSliceMs; }

    Counts counts_;

private:
    void step();
    void schedule();
    void setPhase(Phase phase);
    void finish();
    // Takes what was read of the log; false (after a notice) when it could not be read.
    bool takeLog(std::optional<LogSnapshot> snapshot);
    // The log's snapshot has come from its thread.
    void logRead(std::optional<LogSnapshot> snapshot);
    // Hands `n` QSOs of `qsos` from `from` on to the save as one batch, into the log the run began
    // with only; `took` gets what the log took. True when the writer's thread has the batch (`took`
    // and the run's next turn follow once it is stored); false when it was saved here, at once.
    bool handBatch(std::shared_ptr<const std::vector<QSO>> qsos, std::size_t from, std::size_t n,
                   std::function<void(const DBModul::BatchSave&)> took);
    // What a batch of `n` QSOs from `from` on did: counts what it stored, remembers which of them
    // are not in the log, and tells the run's first failure once. Gives how many of the `n` are
    // done with (the others go in the next batch).
    std::size_t record(std::size_t from, std::size_t n, const DBModul::BatchSave& r);
    // For a run that saves as it reads: hands the kept QSOs to the save (whole portions only,
    // unless `all`).
    void handKept(bool all);
    // A batch of handKept() is stored: its counts and countries; what it did not take is kept
    // again, first.
    void tookKept(const std::vector<QSO>& batch, const DBModul::BatchSave& r);
    // The QSOs the log holds of this run, a batch whose answer a quit dropped included.
    qint64 storedNow() const;
    // The QSOs a run that saves after its last record saves.
    std::size_t toSave() const { return saving_ ? saving_->size() : kept_.size(); }
    // After the last batch of a run that saves after its last record: the QSOs the log refused, of
    // failed batches and of those a failed log left are counted not saved, with a notice, only the
    // countries of the stored ones stay queued, and the stored QSOs go to Club Log.
    void endSave();
    // Says where a quit's words go how many of how many QSOs the run stored; once.
    void sayTheQuitsEnd();
    // Hands what the run read of the log (cache_, logKeys_) to OwnedThread::LetGo.
    void letGoOfLog();

    Phase phase_ = Phase::Ready;
    bool cancelled_ = false;
    bool waiting_ = false;
    bool preparing_ = false;
    std::vector<QSO> kept_;
    // A run that saves after its last record: the kept QSOs from the save's start on, shared with
    // the writer's thread.
    std::shared_ptr<const std::vector<QSO>> saving_;
    std::size_t handed_ = 0;            // of saving_, to the save so far
    std::vector<std::size_t> notSaved_; // of saving_ (ascending): QSOs handed to the save and not stored
    qint64 stored_ = 0;                 // QSOs this run has put in the log, as the answers came
    qint64 writerTaken_ = 0;            // of those, what the writer's answers said
    bool writing_ = false;              // a batch is with the writer
    bool logFailed_ = false;            // the log itself failed: nothing more is handed to it
    QString logFile_;                   // the log the run began with, the only one it saves into
    bool failureTold_ = false;
    bool quitTold_ = false;
    bool deleteWhenDone_ = false;
    std::vector<Entry> entries_;
    QStringList dxToUpdate_;
    QSet<QString> touched_;
    // Ends with the run, within the bound of a quit.
    std::unique_ptr<OwnedThread> logReader_;
    // Made at the first batch, for the log the run began with.
    std::unique_ptr<BatchWriter> writer_;
};

} // namespace Imports
