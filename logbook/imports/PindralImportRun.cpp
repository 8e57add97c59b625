/*
 * Turns the rows of a SiblingLog into QSOs and keeps, skips or rejects each one. begin() sets the
 * row thread going and then reads the log's own keys, which readSome() needs to spot duplicates.
 * readSome() takes rows until its slice is used up, returning true while the reading is not over
 * and false at its end or failure. When no row is ready it parks the run until rowsReady() resumes
 * it.
 */
#include "logbook/imports/PindralImportRun.h"

namespace Imports {

PindralImportRun::PindralImportRun(SiblingLog& log, Options options, QObject* parent)
    : ImportRun(parent)
    , log_(log)
    , options_(std::move(options)) {
    // SiblingLog clears its wanted flag before it posts the signal, so one Wait brings at most one
    // resume().
    connect(&log_, &SiblingLog::rowsReady, this, [this] { resume(); });
}

bool PindralImportRun::begin() {
    // The sort of the sibling's rows runs on while the log's keys are read here.
    if (!log_.startRows()) {
        note(QStringLiteral("The sibling's log cannot be read: it was not checked."), RejectedColour());
        return false;
    }
    if (!readLog(options_.noDupes ? Keys::Exact : Keys::None)) return false;
    reserveKept(log_.maxQSO());
    return true;
}

void PindralImportRun::readingFailed() {
    // A select that cannot run reads no row; a reading that fails later was read in part.
    note((log_.rowsGiven() == 0 ? QStringLiteral("The sibling's log cannot be read: ")
                                : QStringLiteral("Reading stopped: ")) +
             log_.errorMessage(),
         RejectedColour());
    cancel(); // a log read in part is not saved
}

bool PindralImportRun::readSome(const QElapsedTimer& slice) {
    Pindral::Row row;
    while (!timeUp(slice)) {
        switch (log_.next(row)) {
        case SiblingLog::Next::Wait:
            waitForSource();
            return true;
        case SiblingLog::Next::End:
            return false;
        case SiblingLog::Next::Failed:
            readingFailed();
            return false;
        case SiblingLog::Next::Row:
            break;
        }
        // Counted before any row is dropped: 10 rows with 1 rejected and 2 duplicates give read
        // 10, imported 7.
        ++counts_.read;
        QString why;
        std::optional<QSO> q = Pindral::GetNextQSO(row, &why);
        if (!q) {
            reject(why, row.callsign + QLatin1Char(' ') + row.datetime);
            continue;
        }
        // Checked ahead of the paper rule, so a skipped duplicate adds no country note and touches
        // no country.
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
        keep(std::move(*q));
        ++counts_.imported;
    }
    return true;
}

} // namespace Imports
