#include "logbook/imports/PindralImportRun.h"

#include "logbook/db/DBModul.h"

namespace Imports {

PindralImportRun::PindralImportRun(Pindral::LogFile& log, Options options, QObject* parent)
    : ImportRun(parent)
    , log_(log)
    , options_(std::move(options)) {}

bool PindralImportRun::begin() {
    if (!log_.SelectAll()) {
        note(QStringLiteral("The sibling's log cannot be read: ") + log_.ErrorMessage(), RejectedColour());
        return false;
    }
    return readLog(options_.noDupes ? Keys::Exact : Keys::None);
}

bool PindralImportRun::readSome(const QElapsedTimer& slice) {
    Pindral::Row row;
    while (!timeUp(slice)) {
        if (!log_.NextRow(row)) {
            if (log_.Failed()) {
                note(QStringLiteral("Reading stopped: ") + log_.ErrorMessage(), RejectedColour());
                cancel(); // a log read in part is not saved
            }
            return false;
        }
        ++counts_.read;
        QString why;
        std::optional<QSO> q = Pindral::GetNextQSO(row, &why);
        if (!q) {
            reject(why, row.callsign + QLatin1Char(' ') + row.datetime);
            continue;
        }
        if (options_.noDupes &&
            logKeys_.contains(ImportRules::ExactKey(q->Callsign, q->Band, q->Mode, q->DateTime))) {
            ++counts_.duplicates;
            continue;
        }
        const QString key = q->dxcc->DXCC;
        const ImportRules::PaperDecision d = ImportRules::PaperQSL(
            options_.defaults.rule, ImportRules::Source::Pindral, key, q->Band, q->Mode, cachedStatus());
        q->QSL = d.qsl;
        if (!d.note.isEmpty()) addEntry({Entry::Kind::CountryNote, {}, d.note, QColor(Qt::black)});
        ImportRules::FillNoteAndPower(*q, options_.defaults);
        if (key != QLatin1String("##")) touch(key);
        accepted_.push_back(std::move(*q));
        ++counts_.imported;
    }
    return true;
}

bool PindralImportRun::saveAll() {
    const bool ok = DBModul::SaveAllQSOsToLog(accepted_);
    accepted_.clear();
    return ok;
}

} // namespace Imports
