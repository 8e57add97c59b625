#include "logbook/imports/FldigiImportRun.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Logging.h"
#include "common/platform/OwnedThread.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/ImportRules.h"

#include <QTimeZone>

#include <vector>

namespace Imports {

// What the file's thread hands to the run: the records at or after `since` in file order, and
// the newest date-time of all.
struct FldigiImportRun::Read {
    struct Record {
        QSO qso;
        ADIF::RecordZones zones;
        QString text;
    };
    std::vector<Record> records;
    QDateTime newest;
    QString error; // the file could not be read whole
};

namespace {

FldigiImportRun::ReadObserver& readObserver() {
    static FldigiImportRun::ReadObserver observer;
    return observer;
}

} // namespace

void FldigiImportRun::SetReadObserver(ReadObserver observer) {
    readObserver() = std::move(observer);
}

QDateTime FldigiImportRun::QsoDateTime(const QString& text) {
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (t.isValid()) t.setTimeZone(QTimeZone::utc());
    return t;
}

FldigiImportRun::FldigiImportRun(const QString& file, const QDateTime& since, QObject* parent)
    : ImportRun(parent)
    , file_(file)
    , since_(since)
    , newest_(since)
    , reader_(std::make_unique<OwnedThread>(this, kEndMs)) {
    connect(this, &ImportRun::phaseChanged, this, [this](Phase phase) {
        if (phase == Phase::Saving) reachedSaving_ = true;
    });
    // A quit ends the reading of the file too, within its bound; what it read is its own.
    EndWithTheLoop(this, [this] { reader_->end(kEndMs); });
}

FldigiImportRun::~FldigiImportRun() {
    reader_->end(kEndMs);
    // A large log's records go on a thread of their own.
    OwnedThread::LetGo(std::move(read_));
}

bool FldigiImportRun::succeeded() const {
    return phase() == Phase::Done && reachedSaving_ && !cancelled() && !readFailed_ && counts_.notSaved == 0;
}

qint64 FldigiImportRun::progressMaximum() const {
    return read_ ? qint64(read_->records.size()) : 0;
}

bool FldigiImportRun::begin() {
    const QString file = file_;
    const QDateTime since = since_;
    const bool started = reader_->start(
        [this, file, since, observer = readObserver()](const OwnedThread::Job& job) -> std::function<void()> {
            auto read = std::make_shared<Read>();
            read->newest = since;
            AdifFileReader reader(file, AdifFileReader::Threading::OneThread);
            if (!reader.open()) {
                read->error = reader.errorString().isEmpty() ? QStringLiteral("the file cannot be opened")
                                                             : reader.errorString();
            } else {
                QSO qso;
                QString text;
                for (qint64 n = 1; !job.stopping() && reader.next(qso, &text); ++n) {
                    if (observer && n % kObservedRecords == 0) observer(n, job.stopFlag());
                    // The fields after the last end-of-record mark are no record (fldigi writes on).
                    if (!reader.endedWithEor()) continue;
                    // A record that cannot be read is told (below), whatever its date.
                    const QDateTime when = qso.id < 0 ? QDateTime() : QsoDateTime(qso.DateTime);
                    if (qso.id >= 0 && !when.isValid()) continue;
                    if (when.isValid() && when > read->newest) read->newest = when;
                    if (when.isValid() && when < since) continue;
                    read->records.push_back({std::move(qso), reader.recordZones(), std::move(text)});
                    qso = QSO();
                }
                if (!reader.errorString().isEmpty()) read->error = reader.errorString();
                if (job.stopping()) read->error = QStringLiteral("stopped");
            }
            return [this, read] { fileRead(read); };
        });
    if (!started) {
        note(QStringLiteral("fldigi's log cannot be read: no thread could be started for it"),
             RejectedColour());
        readFailed_ = true;
        return false;
    }
    return readLog(Keys::Exact);
}

void FldigiImportRun::fileRead(std::shared_ptr<Read> read) {
    read_ = std::move(read);
    if (!read_->error.isEmpty()) {
        qCWarning(lcFormats()).noquote() << "fldigi log" << file_ << "read only in part:" << read_->error;
        note(QStringLiteral("Reading stopped: ") + read_->error, RejectedColour());
        readFailed_ = true;
        cancel(); // a log read in part is not saved: the next look reads it again
    } else {
        newest_ = read_->newest;
        reserveKept(qint64(read_->records.size()));
    }
    resume();
}

bool FldigiImportRun::readSome(const QElapsedTimer& slice) {
    if (!read_) {
        waitForSource(); // fileRead() turns on
        return true;
    }
    auto& records = read_->records;
    // From the last record, the newest, back to the first.
    while (next_ < records.size()) {
        if (timeUp(slice)) return true;
        Read::Record& r = records[records.size() - 1 - next_++];
        ++counts_.read;
        QSO& qso = r.qso;
        if (qso.id < 0) {
            // Said, so that a record of fldigi's log never goes missing without a word.
            qCWarning(lcFormats()).noquote() << "fldigi log record not imported:" << qso.note;
            reject(qso.note, r.text);
            continue;
        }
        if (logKeys_.contains(ImportRules::ExactKey(qso.Callsign, qso.Band, qso.Mode, qso.DateTime))) {
            ++counts_.duplicates;
            continue;
        }
        ImportRules::CompleteAdifCountry(qso, r.zones);
        if (qso.LotWQSL.isEmpty()) qso.LotWQSL = QStringLiteral("W");
        if (qso.QSL.isEmpty()) qso.QSL = QStringLiteral("W");
        if (qso.dxcc) touch(qso.dxcc->DXCC);
        keep(std::move(qso));
        ++counts_.imported;
    }
    return false;
}

} // namespace Imports
