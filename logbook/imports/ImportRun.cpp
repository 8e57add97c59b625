#include "logbook/imports/ImportRun.h"

#include "logbook/formats/FileChecksum.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "logbook/db/DBModul.h"
#include "logbook/imports/LogSnapshot.h"
#include "logbook/texts/Localisations.h"

#include <QTimer>

#include <algorithm>

namespace Imports {

namespace {

std::function<void()>& yearPopupRefresh() {
    static std::function<void()> refresh;
    return refresh;
}

const Resets::Registration kReset(QStringLiteral("Imports"), [] { yearPopupRefresh() = nullptr; });

} // namespace

QColor RejectedColour() {
    return QColor(200, 10, 10);
}
QColor NoteColour() {
    return QColor(0, 200, 0);
}

void SetYearPopupRefresh(std::function<void()> refresh) {
    yearPopupRefresh() = std::move(refresh);
}

ImportRun::ImportRun(QObject* parent)
    : QObject(parent)
    , logReader_(std::make_unique<OwnedThread>(this, 2000)) {
    // A quit ends the event loop and with it the run, after the step under way (a batch stored
    // whole): what the log received is said where a quit's words go.
    EndWithTheLoop(this, [this] {
        // The batch under way is stored whole (or not at all) before the words count it.
        if (writer_) writer_->end();
        if (phase_ == Phase::Reading || phase_ == Phase::Saving || phase_ == Phase::Updating) sayTheQuitsEnd();
        logReader_->end(logReader_->endBoundMs());
    });
}

ImportRun::~ImportRun() {
    // A run the quit or its window ended before its end still holds what it read.
    letGoOfLog();
    OwnedThread::LetGo(std::make_shared<const std::vector<Entry>>(std::move(entries_)));
}

void ImportRun::letGoOfLog() {
    // A million-QSO log's duplicate keys take half a second to free: off the window's thread, as
    // the saved QSOs go.
    if (!logKeys_.isEmpty()) OwnedThread::LetGo(std::make_shared<const QSet<QString>>(std::move(logKeys_)));
    if (!cache_.isEmpty()) OwnedThread::LetGo(std::make_shared<const QHash<QString, QString>>(std::move(cache_)));
}

bool ImportRun::start() {
    if (phase_ != Phase::Ready) return false;
    logFile_ = DBModul::DBase() ? DBModul::DBase()->file() : QString();
    setPhase(Phase::Reading);
    if (!begin()) {
        finish();
        return true;
    }
    emit progress(0, progressMaximum());
    schedule();
    return true;
}

void ImportRun::cancel() {
    // Once the save of a run that saves after its last record has begun, it goes on to its end.
    if (phase_ != Phase::Reading && !(phase_ == Phase::Saving && !savesAfterReading())) return;
    cancelled_ = true;
    logReader_->stop(); // its end comes back, and the run ends
    resume();          // a run waiting for its source ends now
}

void ImportRun::resume() {
    if (!waiting_) return;
    waiting_ = false;
    schedule();
}

void ImportRun::reserveKept(qint64 count) {
    // Room for every QSO at once: growing moves every QSO kept so far.
    kept_.reserve(std::size_t(std::clamp<qint64>(count, 0, 1 << 24)));
}

bool ImportRun::handBatch(std::shared_ptr<const std::vector<QSO>> qsos, std::size_t from, std::size_t n,
                          std::function<void(const DBModul::BatchSave&)> took) {
    if (!DBModul::DBase() || DBModul::DBase()->file() != logFile_) {
        // Another log was opened (or none is) since the run began: the QSOs were read for this
        // one, and none goes into another.
        DBModul::BatchSave r;
        r.logFailed = true;
        r.error = QStringLiteral("The log %1 was closed during the import.").arg(logFile_);
        took(r);
        return false;
    }
    if (!writer_) writer_ = std::make_unique<BatchWriter>(this, logFile_);
    const bool handed = writer_->write(qsos, from, n, [this, took](const DBModul::BatchSave& r) {
        writing_ = false;
        writerTaken_ += qint64(r.stored);
        took(r);
        resume();
    });
    if (handed) {
        writing_ = true;
        return true;
    }
    // No thread for it: a portion of the batch is saved here, as before the writer had one.
    took(DBModul::SaveQSOBatch(qsos->data() + from, std::min(n, DBModul::kPortionQSOs)));
    return false;
}

std::size_t ImportRun::record(std::size_t from, std::size_t n, const DBModul::BatchSave& r) {
    stored_ += qint64(r.stored);
    if (r.logFailed) {
        logFailed_ = true;
        for (std::size_t i = from; i < from + n; ++i)
            notSaved_.push_back(i);
    } else {
        for (const std::size_t i : r.refused)
            notSaved_.push_back(from + i);
    }
    if (!r.error.isEmpty() && !failureTold_) {
        // Once a run: a disk that is full fails every batch after, and a log that refuses many
        // QSOs refuses them one by one. The save does not wait for an answer.
        failureTold_ = true;
        Notice(Localisations::Msg_Databaseerror() + QLatin1Char('\n') + r.error);
    }
    emit stored(stored_);
    // A failed log takes nothing more: the whole batch is done with.
    return r.logFailed ? n : r.handled;
}

qint64 ImportRun::storedNow() const {
    return stored_ + (writer_ ? writer_->stored() - writerTaken_ : 0);
}

void ImportRun::commitKept() {
    handKept(false);
}

void ImportRun::handKept(bool all) {
    const std::size_t n = keptCount();
    if (n == 0) return;
    if (logFailed_) {
        // The log failed: what is read from now on is counted, not handed to it.
        counts_.notSaved += qint64(n);
        kept_.clear();
        return;
    }
    if (writing_) {
        // The batch before is still being stored: the reading goes on, up to a bound.
        if (n >= kMaxKeptQSOs) waiting_ = true;
        return;
    }
    // While the reading goes on, whole portions only: a save cut off by the window's end or a quit
    // leaves whole portions in the log.
    const std::size_t m = all ? n : n / DBModul::kPortionQSOs * DBModul::kPortionQSOs;
    if (m == 0) return;
    auto batch = std::make_shared<const std::vector<QSO>>(std::make_move_iterator(kept_.begin()),
                                                          std::make_move_iterator(kept_.begin() + qsizetype(m)));
    kept_.erase(kept_.begin(), kept_.begin() + qsizetype(m));
    handBatch(batch, 0, m, [this, batch](const DBModul::BatchSave& r) { tookKept(*batch, r); });
}

void ImportRun::tookKept(const std::vector<QSO>& batch, const DBModul::BatchSave& r) {
    notSaved_.clear();
    const std::size_t done = record(0, batch.size(), r);
    counts_.imported += qint64(r.stored);
    counts_.notSaved += qint64(done - r.stored);
    for (std::size_t i = 0, k = 0; i < done && !r.logFailed; ++i) {
        if (k < notSaved_.size() && notSaved_[k] == i) {
            ++k;
            continue;
        }
        if (batch[i].dxcc) touch(batch[i].dxcc->DXCC);
    }
    notSaved_.clear();
    // What the batch ended before goes first into the next, in the file's order.
    kept_.insert(kept_.begin(), batch.begin() + qsizetype(done), batch.end());
}

bool ImportRun::saveSome() {
    if (writing_) {
        // The writer's answer turns the run on.
        waiting_ = true;
        return false;
    }
    if (!savesAfterReading()) {
        // The reading is over, at the end of the file or by a cancel: what was read is stored, and
        // the stored QSOs go to Club Log.
        handKept(true);
        if (writing_) {
            waiting_ = true;
            return false;
        }
        if (keptCount() > 0) return false;
        if (DBModul::RealTimeUpload()) DBModul::Clublog()->NewFileUploadInit();
        afterSave();
        return true;
    }
    if (!saving_) {
        saving_ = std::make_shared<const std::vector<QSO>>(std::move(kept_));
        kept_ = std::vector<QSO>();
    }
    const std::size_t total = saving_->size();
    if (handed_ < total && !logFailed_) {
        // One transaction at a time: a quit comes between two, never inside one. The first is a
        // portion, so that the label shows the save under way at once; the writer takes the rest
        // in as few as its bounds allow.
        const std::size_t from = handed_, n = handed_ == 0 ? std::min(kBatchQSOs, total) : total - handed_;
        if (handBatch(saving_, from, n,
                      [this, from, n](const DBModul::BatchSave& r) { handed_ = from + record(from, n, r); })) {
            waiting_ = true;
            return false;
        }
        // Saved here: the window answers between two.
        if (handed_ < total && !logFailed_) return false;
    }
    endSave();
    afterSave();
    return true;
}

void ImportRun::endSave() {
    const std::vector<QSO>& saved = *saving_;
    const qint64 total = qint64(saved.size());
    const qint64 lost = total - stored_; // refused, of failed batches, and those a failed log left
    if (lost > 0) {
        counts_.notSaved += lost;
        counts_.imported -= lost;
        // Only the countries of QSOs in the log stay queued.
        QSet<QString> keys;
        for (std::size_t i = 0, k = 0; i < handed_; ++i) {
            if (k < notSaved_.size() && notSaved_[k] == i) {
                ++k;
                continue;
            }
            if (saved[i].dxcc) keys.insert(saved[i].dxcc->DXCC);
        }
        dxToUpdate_.removeIf([&](const QString& key) { return !keys.contains(key); });
        if (stored_ == 0)
            note(QStringLiteral("The QSOs could not be saved: nothing was imported."), RejectedColour());
        else
            note(QStringLiteral("The QSOs could not all be saved: %1 of %2 were saved.")
                     .arg(stored_)
                     .arg(total),
                 RejectedColour());
    }
    if (stored_ > 0 && DBModul::RealTimeUpload()) DBModul::Clublog()->NewFileUploadInit();
    // The memory of every QSO goes back now, off the window's thread.
    OwnedThread::LetGo(std::move(saving_));
    notSaved_ = std::vector<std::size_t>();
}

QString ImportRun::CountText() const {
    if (phase_ == Phase::Saving && savesAfterReading() && toSave() > 0)
        return QStringLiteral("%1 of %2 saved").arg(stored_).arg(toSave());
    return QString::number(stored_) + QStringLiteral(" QSOs imported");
}

void ImportRun::sayTheQuitsEnd() {
    if (quitTold_) return;
    quitTold_ = true;
    // Of the QSOs to save once the reading is over, else of those the source holds.
    const qint64 of = phase_ == Phase::Saving && savesAfterReading() ? qint64(toSave()) : progressMaximum();
    const qint64 stored = storedNow();
    qCWarning(lcFormats()).noquote()
        << (of > 0 ? QStringLiteral("The program ended during an import: %1 of %2 QSOs were saved.").arg(stored).arg(of)
                   : QStringLiteral("The program ended during an import: %1 of its QSOs were saved.").arg(stored));
}

void ImportRun::schedule() {
    QTimer::singleShot(0, this, &ImportRun::step);
}

void ImportRun::setPhase(Phase phase) {
    phase_ = phase;
    emit phaseChanged(phase);
}

void ImportRun::step() {
    QElapsedTimer slice;
    slice.start();
    switch (phase_) {
    case Phase::Ready:
    case Phase::Done:
        return;
    case Phase::Reading: {
        if (preparing_) return; // logRead() turns on
        bool more = !cancelled_;
        while (more && !timeUp(slice) && !cancelled_ && !waiting_)
            more = readSome(slice);
        if (cancelled_ && savesAfterReading()) {
            // The window went before anything was saved: the log stays as it was.
            counts_.notSaved += counts_.imported;
            counts_.imported = 0;
            finish();
            return;
        }
        emit progress(progressValue(), progressMaximum());
        if (more && !cancelled_ && waiting_) return; // resume() turns on
        waiting_ = false;
        if (more && !cancelled_) break;
        if (cancelled_) note(QStringLiteral("Import terminated"), QColor(Qt::black));
        setPhase(Phase::Saving);
        emit progress(0, 0);
        break;
    }
    case Phase::Saving:
        if (!saveSome()) {
            if (waiting_) return; // the batch under way is stored first; resume() turns on
            break;                // more to save, after a turn of the loop
        }
        setPhase(Phase::Updating);
        break;
    case Phase::Updating:
        // Every save has merged its QSOs into the cached status of their countries already, in
        // its own transaction: nothing is counted again here.
        DBModul::LogQuery();
        if (yearPopupRefresh()) yearPopupRefresh()();
        finish();
        return;
    }
    schedule();
}

void ImportRun::finish() {
    // A run the quit cut short (its window closed by the quit, its reading ended for it) ends
    // before the loop does.
    if (cancelled_ && ProgramQuit::isComing()) sayTheQuitsEnd();
    addEntry({Entry::Kind::Summary,
              {},
              QStringLiteral("Read %1, imported %2, duplicates %3, rejected %4%5")
                  .arg(counts_.read)
                  .arg(counts_.imported)
                  .arg(counts_.duplicates)
                  .arg(counts_.rejected)
                  .arg(counts_.notSaved ? QStringLiteral(", not saved %1").arg(counts_.notSaved) : QString()),
              QColor(Qt::black)});
    // The source is read and the save is over: what the run read of the log is needed no more.
    letGoOfLog();
    setPhase(Phase::Done);
    emit finished();
    if (deleteWhenDone_) deleteLater();
}

bool ImportRun::readLog(Keys keys) {
    const QString file = logFile_;
    preparing_ = true;
    const bool started =
        logReader_->start([this, file, keys](const OwnedThread::Job& job) -> std::function<void()> {
            auto snapshot =
                std::make_shared<std::optional<LogSnapshot>>(ReadLogSnapshot(file, keys, &job.stopFlag()));
            return [this, snapshot] { logRead(std::move(*snapshot)); };
        });
    if (started) return true;
    // No thread could be made: the log is read here, on the window's thread, so that the import
    // still checks what the log holds.
    preparing_ = false;
    return takeLog(ReadLogSnapshot(file, keys));
}

bool ImportRun::takeLog(std::optional<LogSnapshot> snapshot) {
    if (!snapshot) {
        note(QStringLiteral("The log cannot be read: nothing was imported."), RejectedColour());
        return false;
    }
    cache_ = std::move(snapshot->status);
    logKeys_ = std::move(snapshot->keys);
    return true;
}

void ImportRun::logRead(std::optional<LogSnapshot> snapshot) {
    preparing_ = false;
    emit prepared();
    // A cancel stopped the reading of the log: the run ends as a cancel ends it.
    if (!cancelled_ && !takeLog(std::move(snapshot))) {
        finish();
        return;
    }
    schedule();
}

void ImportRun::addEntry(Entry entry) {
    entries_.push_back(entry);
    emit entryAdded(entries_.back());
}

void ImportRun::reject(const QString& reason, const QString& text) {
    ++counts_.rejected;
    addEntry({Entry::Kind::Rejected, reason, text, RejectedColour()});
}

void ImportRun::note(const QString& text, const QColor& colour) {
    addEntry({Entry::Kind::Notice, {}, text, colour});
}

void ImportRun::noteFileChanged() {
    note(FileChangedMessage(), RejectedColour());
}

void ImportRun::touch(const QString& key) {
    if (key.isEmpty() || key == QLatin1String("??")) return;
    if (touched_.contains(key)) return;
    touched_.insert(key);
    dxToUpdate_ << key;
}

} // namespace Imports
