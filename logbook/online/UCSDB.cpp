// UCSDB: the QSL-manager feed's download, its import into "ucsdb.sqlite" with the full-call
// exceptions it adds to the country data, and the look-up of a call.
#include "logbook/online/UCSDB.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/db/DBModul_ManagerList.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/online/WinMain_Online.h"

#include <QDateTime>
#include <SQLiteCpp/SQLiteCpp.h>
#include <QXmlStreamReader>

namespace UCSDB {

bool TolvikDLallowed = false;
int error302 = 0;
AskedHook asked{lcOnline, AskedHook::Kind::Built};
std::map<QString, Entry> entries;
QString today;

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

void status(const QString& text) {
    MainWindow::SetFeedStatus(text);
}

// The database's connection lives as long as the program, so a look-up reuses its page cache.
DBModul::LogDatabase& database() {
    static DBModul::LogDatabase* db = nullptr;
    if (!db || db->file() != DatabaseFile()) {
        delete db;
        db = new DBModul::LogDatabase(DatabaseFile());
    }
    return *db;
}

QString todayText() {
    if (!today.isEmpty()) return today;
    if (WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>())
        return entry->UtcNow().date().toString(Qt::ISODate);
    return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
}

// Whether a full-call row is in the way of a new period (bounds inclusive, dates as text).
bool overlaps(const QString& from, const QString& to, const QString& start, const QString& end) {
    const auto within = [](const QString& d, const QString& lo, const QString& hi) { return lo <= d && d <= hi; };
    return within(from, start, end) || within(to, start, end) || within(start, from, to);
}

// Adds the full-call exceptions the entries need; returns how many rows were added.
int addFullCalls(const QList<FeedEntry>& list) {
    DBModul::LogDatabase dxcc(Paths::dataFile(QStringLiteral("DXCC.rsd")));
    if (!dxcc.Connect()) {
        // Said once for the import, not once per entry.
        MsgBox(QStringLiteral("Can't connect to 'DXCC.rsd'"));
        return 0;
    }
    int added = 0;
    for (const FeedEntry& e : list) {
        // An entry that names no country (a short or damaged one) cannot say where the call belongs.
        if (e.adif <= 0) continue;
        QDate start = QDate::fromString(e.startdate, Qt::ISODate);
        if (!start.isValid()) start = QDate::fromString(todayText(), Qt::ISODate);
        if (DXCC::GetDXCC(e.call, start).ADIF == e.adif) continue;
        const auto rows = DBModul::FullCallPeriods(dxcc, e.call);
        bool inTheWay = false;
        for (int r = 0; rows && r < rows->rowCount() && !inTheWay; ++r)
            inTheWay = overlaps(rows->text(r, 0), rows->text(r, 1), e.startdate, e.enddate);
        if (inTheWay) continue;
        if (DBModul::AddFullCall(dxcc, e.call, DXCC::ADIFtoDxcc(qint32(e.adif)), e.startdate, e.enddate))
            ++added;
    }
    if (!dxcc.Commit()) {
        qCWarning(lcOnline) << "full calls not added:" << dxcc.ErrorMessage();
        added = 0;
    }
    dxcc.Close();
    return added;
}

} // namespace

QString DatabaseFile() {
    return Paths::dataFile(QStringLiteral("ucsdb.sqlite"));
}

void Init() {
    asked(QStringLiteral("UCSDB.Init %1").arg(TolvikDLallowed));
    if (WinMain_Online* online = MainWindow::Get<WinMain_Online>()) online->RunFeed(TolvikDLallowed);
}

bool ParseFeed(const QString& xml, QList<FeedEntry>* list, QString* effective, QString* error) {
    const QString text = LookupResult::MendAmpersands(xml);
    const qsizetype at = text.indexOf(QStringLiteral("Effective "), 0, CI);
    *effective = at >= 0 ? text.mid(at + 10, 11) : text.mid(9, 11);
    QXmlStreamReader r(text);
    int depth = 0;
    bool inCalls = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::DTD) {
            *error = QStringLiteral("A document type declaration is not accepted");
            return false;
        }
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) inCalls = r.name().compare(QStringLiteral("UniqueCalls001"), CI) == 0;
            if (depth == 3 && inCalls && r.name().compare(QStringLiteral("item"), CI) == 0) {
                // The values count by their place, not by their names.
                const QXmlStreamAttributes a = r.attributes();
                const auto value = [&a](int i) { return i < a.size() ? a.at(i).value().toString() : QString(); };
                FeedEntry e;
                e.call = value(0);
                e.manager = value(1).section(QLatin1Char(' '), 0, 0);
                if (e.manager.left(4).compare(QStringLiteral("LOTW"), CI) == 0) e.manager.clear();
                e.adif = qint64(LookupResult::LeadingNumber(value(2)));
                e.iota = value(3);
                e.enddate = value(4);
                e.startdate = value(5);
                if (e.call.compare(QStringLiteral("TBD"), CI) != 0) list->append(e);
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 2) inCalls = false;
            --depth;
        }
    }
    if (r.hasError()) {
        *error = r.errorString();
        return false;
    }
    return true;
}

void DataArrived(const QString& xml) {
    asked(QStringLiteral("UCSDB.DataArrived %1").arg(xml.size()));
    error302 = 0;
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.replaceOtherTypes = true;
    const QString stored = p.root->GetString(QStringLiteral("UCSDBlastUpdate"), QStringLiteral("xxx"));
    QList<FeedEntry> list;
    QString effective, error;
    if (!ParseFeed(xml, &list, &effective, &error)) {
        // A damaged or cut list changes nothing: the old rows and their date stay.
        qCWarning(lcOnline) << "QSL-manager list not readable:" << error;
        status(QStringLiteral("Tolvik: list not readable"));
        return;
    }
    if (effective.compare(stored, CI) == 0) {
        status(QStringLiteral("Tolvik: No new data"));
        return;
    }
    DBModul::LogDatabase& db = database();
    if (!db.ConnectCreate()) {
        Notice(QStringLiteral("Can't connect to UCSDB database!"));
        return;
    }
    // One transaction: the list is replaced when the whole new list is in, never half.
    bool ok = true;
    try {
        db.Begin(); // waits for the write lock, and may be refused it
    } catch (const SQLite::Exception& e) {
        db.SetError(QString::fromUtf8(e.what()));
        ok = false;
    }
    ok = ok && DBModul::RecreateManagerList(db);
    for (qsizetype i = 0; ok && i < list.size(); ++i) {
        const FeedEntry& e = list[i];
        ok = DBModul::AddManagerListRow(db, {e.call, e.manager, e.iota, e.startdate, e.enddate, e.adif});
    }
    ok = ok && db.Commit();
    if (!ok) {
        const QString message = db.ErrorMessage();
        db.Rollback();
        db.Close();
        Notice(QStringLiteral("The QSL-manager list was not stored: ") + message);
        return;
    }
    try {
        DBModul::CompactManagerList(db);
    } catch (const SQLite::Exception& e) {
        qCWarning(lcOnline) << "QSL-manager database not compacted:" << e.what();
    }
    db.Close();
    // Only a list that is in counts as read.
    p.root->SetString(QStringLiteral("UCSDBlastUpdate"), effective);
    p.Save();
    status(QString::number(list.size()) + QStringLiteral(" entries read for the Tolvik database"));
    const int added = addFullCalls(list);
    if (added > 0) {
        DXCC::DXCCInit();
        status(QString::number(added) + QStringLiteral(" records added to the DXCC.rsd database"));
    }
}

QSO Query(QSO qso) {
    asked(QStringLiteral("UCSDB.Query ") + qso.Callsign);
    QString from, to;
    if (const auto it = entries.find(qso.Callsign); it != entries.end()) {
        qso.Manager = it->second.manager;
        qso.Iota = it->second.iota;
        from = it->second.from;
        to = it->second.to;
    } else {
        DBModul::LogDatabase& db = database();
        if (!db.Connect()) return qso;
        const auto rows = DBModul::ManagerListEntry(db, qso.Callsign);
        db.Close();
        if (!rows || rows->empty()) return qso;
        qso.Manager = rows->text(0, 0);
        qso.Iota = rows->text(0, 1);
        from = rows->text(0, 2);
        to = rows->text(0, 3);
    }
    qso.note = QStringLiteral("QRV: ") + Stringfunktionen::LogDate(from) + QStringLiteral("  -  ") +
               Stringfunktionen::LogDate(to);
    const QString day = todayText();
    if (from <= day && day <= to) qso.id = 1;
    return qso;
}

const Resets::Registration kReset(QStringLiteral("UCSDB"), [] {
    TolvikDLallowed = false;
    entries.clear();
    today.clear();
    error302 = 0;
    asked.install(nullptr);
});

} // namespace UCSDB
