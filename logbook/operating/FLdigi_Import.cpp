// The import of the QSOs that fldigi wrote into its own ADIF log.
#include "logbook/operating/FLdigi.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Save.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/ImportRules.h"
#include "logbook/texts/Localisations.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimeZone>

#include <vector>

namespace FLdigi {

namespace {

const QString kSqlFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime qsoDateTime(const QString& text) {
    QDateTime t = QDateTime::fromString(text, kSqlFormat);
    if (!t.isValid()) t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (t.isValid()) t.setTimeZone(QTimeZone::utc());
    return t;
}

// The window stays served while a long log is worked through, a slice at a time.
class Yield {
public:
    Yield() { slice_.start(); }
    void operator()() {
        if (slice_.elapsed() < 20) return;
        DoEventsOnce();
        slice_.restart();
    }

private:
    QElapsedTimer slice_;
};

// A record of fldigi's log and the zones it gave itself.
struct Record {
    QSO qso;
    ADIF::RecordZones zones;
};

// A QSO of fldigi's completed as the log keeps it: the country and zones as an ADIF import
// completes them, and the QSL letters of a card still to be sent.
void complete(Record& record) {
    QSO& qso = record.qso;
    ImportRules::CompleteAdifCountry(qso, record.zones);
    if (qso.LotWQSL.isEmpty()) qso.LotWQSL = QStringLiteral("W");
    if (qso.QSL.isEmpty()) qso.QSL = QStringLiteral("W");
}

// The records of fldigi's log that an end-of-record mark closes, in file order; nothing when the
// file cannot be read.
std::optional<std::vector<Record>> readRecords(const QString& path) {
    AdifFileReader reader(path);
    if (!reader.open()) {
        qCWarning(lcOperating()).noquote() << "fldigi log" << path << "cannot be read:" << reader.errorString();
        return std::nullopt;
    }
    std::vector<Record> records;
    QSO qso;
    while (reader.next(qso))
        if (reader.endedWithEor()) records.push_back({qso, reader.recordZones()});
    if (!reader.errorString().isEmpty()) {
        qCWarning(lcOperating()).noquote() << "fldigi log" << path << "read only in part:" << reader.errorString();
        return std::nullopt;
    }
    return records;
}

// Reads fldigi's log and saves the QSOs the log does not hold yet. False when the file, the
// duplicate test or the save failed: then neither mark moved, so the next check tries again.
bool Import() {
    const QDateTime start = LastQSO;
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return true;
    }
    std::optional<std::vector<Record>> records = readRecords(FlDigiPath);
    if (!records) return false;
    Yield yield;
    QDateTime newest = LastQSO;
    std::vector<QSO> fresh;
    QStringList keys;
    // From the last record, the newest, back to the first.
    for (auto it = records->rbegin(); it != records->rend(); ++it, yield()) {
        QSO& qso = it->qso;
        if (qso.id < 0) {
            // Said, so that a record of fldigi's log never goes missing without a word.
            qCWarning(lcOperating()).noquote() << "fldigi log record not imported:" << qso.note;
            continue;
        }
        const QDateTime when = qsoDateTime(qso.DateTime);
        if (!when.isValid()) continue;
        if (when > newest) newest = when;
        if (when < start) continue;
        bool asked = false;
        const bool isNew = QsoIsNew(qso, &asked);
        if (!asked) return false;
        if (!isNew) continue;
        complete(*it);
        fresh.push_back(qso);
        if (!qso.dxcc->DXCC.isEmpty() && !keys.contains(qso.dxcc->DXCC)) keys << qso.dxcc->DXCC;
    }
    if (!fresh.empty()) {
        if (!DBModul::SaveAllQSOsToLog(fresh)) return false;
        DBModul::LogQuery();
        if (auto* part = MainWindow::Get<WinMain_Save>()) part->FillYearPopup();
    }
    for (const QString& key : keys) {
        DBModul::UpdateDX(key);
        yield();
    }
    LastQSO = newest;
    if (LastQSO != start) {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.replaceOtherTypes = true;
        prefs.root->SetString(QStringLiteral("FldLastQSO"), LastQSO.toString(kSqlFormat));
        prefs.Save();
    }
    qCDebug(lcOperating()) << "fldigi log imported:" << fresh.size() << "new QSOs";
    return true;
}

} // namespace

void CheckForNewQso() {
    // The import yields to the event loop; a timer tick or the menu meanwhile waits for its end.
    static bool running = false;
    if (running) return;
    if (FlDigiPath.compare(QLatin1String("Nil"), Qt::CaseInsensitive) == 0) return;
    const QFileInfo file(FlDigiPath);
    if (FlDigiPath.isEmpty() || !file.isAbsolute() || !file.isFile()) return;
    const QDateTime changed = file.lastModified().toUTC();
    bool done = true;
    if (!LastChange.isValid() || changed > LastChange) {
        running = true;
        done = Import();
        running = false;
    }
    if (done) LastChange = changed;
}

bool QsoIsNew(const QSO& qso, bool* ok) {
    const std::optional<qint64> same = DBModul::CountSameQSOs(qso.Callsign, qso.DateTime, qso.Mode, qso.Band);
    if (ok) *ok = same.has_value();
    return same && *same == 0;
}

} // namespace FLdigi
