#include "logbook/imports/AdifImportRun.h"

#include "logbook/formats/AdifFile.h"
#include "logbook/imports/SpooledFile.h"

namespace Imports {

AdifImportRun::AdifImportRun(const QString& file, Options options, QObject* parent)
    : ImportRun(parent)
    , file_(file)
    , options_(std::move(options)) {}

AdifImportRun::~AdifImportRun() = default;

std::optional<qint64> AdifImportRun::CountRecords(const QString& file, QString* error) {
    const auto count = AdifFileReader::CountRecords(file, error);
    if (!count) return std::nullopt;
    return count->records + (count->trailingFields ? 1 : 0);
}

bool AdifImportRun::begin() {
    // A pipe is not read twice: counting it would leave nothing to import (the bar is busy).
    if (maximum_ < 0) {
        maximum_ = 0;
        if (!SpooledFile::Needed(file_))
            if (const auto count = AdifFileReader::CountRecords(file_)) {
                maximum_ = count->records + (count->trailingFields ? 1 : 0);
                counted_ = count->checksum;
            }
    }
    reader_ = std::make_unique<AdifFileReader>(file_, options_.threading);
    reader_->expect(counted_);
    if (!reader_->open()) {
        note(QStringLiteral("The file cannot be read: ") + reader_->errorString(), RejectedColour());
        return false;
    }
    // Cut since it was counted: the count was of another file.
    if (reader_->changed()) {
        noteFileChanged();
        return false;
    }
    reserveKept(maximum_);
    return readLog(options_.noDupes ? Keys::Minute : Keys::None);
}

bool AdifImportRun::stopWhenChanged() {
    if (!reader_->changed()) return false;
    noteFileChanged();
    cancel(); // nothing of it is saved
    return true;
}

bool AdifImportRun::readSome(const QElapsedTimer& slice) {
    QSO qso;
    QString text;
    while (!timeUp(slice)) {
        if (!reader_->next(qso, &text)) {
            if (!reader_->errorString().isEmpty()) {
                note(QStringLiteral("Reading stopped: ") + reader_->errorString(), RejectedColour());
                cancel(); // what was read so far is not saved: the file was not read whole
            } else {
                // Every piece read was compared with the count's bytes: one that differed ended the
                // reading. (A file cut meanwhile ended it above, with where it ended.)
                stopWhenChanged();
            }
            return false;
        }
        ++counts_.read;
        take(qso, text);
    }
    return true;
}

void AdifImportRun::take(QSO& qso, const QString& text) {
    if (!reader_->endedWithEor()) {
        reject(QStringLiteral("No end-of-record mark"), text);
        return;
    }
    if (qso.id < 0) {
        reject(qso.note, text);
        return;
    }
    if (options_.noDupes &&
        logKeys_.contains(ImportRules::MinuteKey(qso.Callsign, qso.Band, qso.Mode, qso.DateTime))) {
        ++counts_.duplicates;
        return;
    }
    const QString countryNote = ImportRules::CompleteAdifQSO(qso, options_.defaults, cachedStatus(), reader_->recordZones());
    if (!countryNote.isEmpty()) addEntry({Entry::Kind::CountryNote, {}, countryNote, NoteColour()});
    touch(qso.dxcc->DXCC);
    keep(std::move(qso));
    ++counts_.imported;
}

} // namespace Imports
