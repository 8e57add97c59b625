#include "logbook/db/DBModul.h"

#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_MediaStore.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/DBModul_Sql.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/platform/SaveFile.h"
#include "logbook/texts/Localisations.h"

#ifdef TALVOR_HAVE_PREFS
#include "common/prefs/plist.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace DBModul {

namespace {

struct ModuleState {
    std::unique_ptr<LogDatabase> dbase;
    Statement logQuery;
    DBSettings settings;
    MainWindowLink* mainWindow = nullptr;
    ListView* searchList = nullptr;
    ListView* qslInList = nullptr;
    ClublogLink* clublog = nullptr;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}
const Resets::Registration kReset(QStringLiteral("DBModul"), [] { Reset(); });

// Closes the program's log for good; a log the opening found sound and that closes cleanly is
// recorded so.
void releaseLog() {
    std::unique_ptr<LogDatabase>& db = state().dbase;
    if (!db) return;
    const QString file = db->file();
    const bool clean = db->Release();
    db.reset();
    if (clean) RecordCleanClose(file);
}

} // namespace

// --- Module state and links -----------------------------------------------------------------------

LogDatabase* DBase() {
    return state().dbase.get();
}

void SetDBase(const QString& file) {
    releaseLog();
    state().dbase = std::make_unique<LogDatabase>(file);
    state().dbase->CountOwnQSOChanges();
    // What a cut quit of the last run left owed goes on off the window's thread.
    ResumeOwedRebuilds();
    ResumeOwedMediaDeletions();
}

void ClearDBase() {
    releaseLog();
}

void Reset() {
    ModuleState& s = state();
    releaseLog();
    s.logQuery = {};
    s.settings = {};
    s.mainWindow = nullptr;
    s.searchList = nullptr;
    s.qslInList = nullptr;
    s.clublog = nullptr;
    ForgetKnownQSOCount();
}

const Statement& LogListQuery() {
    return state().logQuery;
}
void SetLogListQuery(Statement query) {
    state().logQuery = std::move(query);
}
DBSettings& Settings() {
    return state().settings;
}

void SetMainWindow(MainWindowLink* window) {
    state().mainWindow = window;
}
void SetSearchList(ListView* list) {
    state().searchList = list;
}
void SetQSLInList(ListView* list) {
    state().qslInList = list;
}
void SetClublog(ClublogLink* clublog) {
    state().clublog = clublog;
}
MainWindowLink* MainWindow() {
    return state().mainWindow;
}
ListView* SearchList() {
    return state().searchList;
}
ListView* QSLInList() {
    return state().qslInList;
}
ClublogLink* Clublog() {
    return state().clublog;
}
bool RealTimeUpload() {
    return state().clublog && state().clublog->RealTime();
}

// --- Connection -----------------------------------------------------------------------------------

bool OpenDB() {
    LogDatabase* db = DBase();
    if (!db) return false;
    if (db->Connect()) return true;
    MsgBox(Localisations::Msg_Cannotopenlogfile() + QLatin1Char('\n') + db->ErrorMessage());
    return false;
}

bool Error(LogDatabase& database) {
    if (!database.Error()) return false;
    Beep();
    MsgBox(Localisations::Msg_Databaseerror() + QLatin1Char('\n') + database.ErrorMessage());
    return true;
}

bool Error() {
    LogDatabase* db = DBase();
    return db ? Error(*db) : false;
}

bool ErrorRollback(LogDatabase& database) {
    if (!database.Error()) return false;
    database.Rollback();
    return Error(database);
}

std::optional<RecordSet> Query(const QString& sql, const Values& values) {
    LogDatabase* db = DBase();
    if (!db) {
        MsgBox(Localisations::Msg_Youhavennotselectedadatabaseyet());
        return std::nullopt;
    }
    if (!OpenDB()) return std::nullopt;
    std::optional<RecordSet> rs = db->SQLSelect(sql, values);
    if (!rs && Settings().QueryDiagnostics) {
        MsgBox(QStringLiteral("Database Error: ") + db->ErrorMessage());
        MsgBox(sql);
    }
    return rs;
}

std::optional<RecordSet> QueryOnce(const QString& sql, const Values& values) {
    std::optional<RecordSet> rs = Query(sql, values);
    if (LogDatabase* db = DBase()) db->Close();
    return rs;
}

bool ForEachRowOf(LogDatabase& database, const QString& sql, const std::function<void(const RowView&)>& row,
                  const std::atomic<bool>* stop, const Values& values) {
    class View : public RowView {
    public:
        explicit View(detail::RawStatement& st)
            : st_(st) {}
        QString text(int column) const override {
            switch (sqlite3_column_type(st_.handle(), column)) {
            case SQLITE_NULL:
                return QString();
            case SQLITE_INTEGER:
                return QString::number(st_.integer(column));
            case SQLITE_FLOAT: // as the record set's value converts it
                return QVariant(sqlite3_column_double(st_.handle(), column)).toString();
            default:
                return QString::fromUtf8(st_.utf8(column));
            }
        }
        std::optional<std::string_view> utf8(int column) const override {
            if (sqlite3_column_type(st_.handle(), column) == SQLITE_FLOAT) return std::nullopt;
            return st_.utf8(column);
        }

    private:
        detail::RawStatement& st_;
    };
    database.ClearError();
    const QByteArray text = sql.toUtf8();
    detail::RawStatement st(database, text.constData());
    int rc = SQLITE_DONE;
    if (st.ok()) {
        st.bind(values);
        const View view(st);
        // The flag is looked at every few thousand rows: a look per row would cost more than the row.
        for (unsigned n = 1; (rc = st.step()) == SQLITE_ROW; ++n) {
            if (stop && n % 4096 == 0 && stop->load()) {
                database.SetError(QStringLiteral("The read was stopped"));
                return false;
            }
            row(view);
        }
    }
    if (st.ok() && rc == SQLITE_DONE) return true;
    database.SetError(st.message());
    return false;
}

qint64 CountQSOs() {
    if (!OpenDB()) return 0;
    LogDatabase* db = DBase();
    const qint64 n = QSOCount(db->file(), [db]() -> qint64 {
        const auto rs = db->SQLSelect(QStringLiteral("select count(*) from logbook"));
        return rs && !rs->empty() ? rs->integer(0, 0) : -1;
    });
    db->Close();
    return n < 0 ? 0 : n;
}

// --- Log file format ------------------------------------------------------------------------------

const QStringList& LogbookColumns() {
    static const QStringList columns = {"id",      "date",    "time",      "callsign",   "band",     "qrg",
                                        "mode",    "rsttx",   "rstrx",     "qsl",        "lotwqsl",  "eqsl",
                                        "dxcc",    "cq",      "itu",       "cnt",        "state",    "note",
                                        "locator", "manager", "qslindate", "qsloutdate", "datetime", "iota",
                                        "satname", "satmode", "satrxband", "power",      "dxccadif", "name",
                                        "qth",     "prefix",  "county"};
    return columns;
}

const QStringList& AuxColumns() {
    static const QStringList columns = {"id", "clublog", "cladif", "arrl"};
    return columns;
}

const QStringList& SchemaStatements() {
    static const QStringList statements = {
        "CREATE TABLE logbook(id Integer, date VarChar, time VarChar, callsign VarChar, band VarChar, qrg "
        "VarChar, "
        "mode VarChar, rsttx VarChar, rstrx VarChar, qsl VarChar, lotwqsl VarChar, eqsl VarChar, dxcc "
        "VarChar, "
        "cq VarChar, itu VarChar, cnt VarChar, state VarChar, note VarChar, locator VarChar, manager "
        "VarChar, "
        "qslindate date, qsloutdate date, datetime Timestamp, iota varchar, satname varchar, satmode "
        "varchar, "
        "satrxband varchar, power varchar, dxccadif integer, name varChar, qth varchar, prefix varchar, "
        "county varchar, PRIMARY KEY(id))",
        "CREATE INDEX CallIdx ON logbook(callsign)",
        "CREATE INDEX IotaIdx ON logbook(iota)",
        "CREATE INDEX DXCCIdx ON logbook(dxcc)",
        "CREATE INDEX StateIdx ON logbook(state)",
        "CREATE INDEX DateIdx ON logbook(datetime)",
        "CREATE INDEX PrefixIdx ON logbook(prefix)",
        "CREATE INDEX CountyIdx ON logbook (county)",
        "CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry))",
        "CREATE TABLE dxlist(dxcc VarChar, info VarChar, dxccadif integer, PRIMARY KEY(dxcc))",
        "CREATE TABLE data(id Integer, callsign VarChar, name VarChar, data Blob, type VarChar, datetime "
        "date, "
        "PRIMARY KEY(id))",
        "CREATE TABLE aux(id integer, clublog VarChar, cladif VarChar, arrl VarChar, PRIMARY KEY(id))",
    };
    return statements;
}

const QStringList& OptionalSchemaStatements() {
    // SQLite keeps a trigger's text as written, so its line ends are part of the file format.
    static const QStringList statements = {
        "CREATE INDEX Call2Idx ON data(callsign)",
        "CREATE INDEX DataListIdx ON data(callsign, type, name, datetime)",
        "CREATE TRIGGER QSO_Deleted AFTER DELETE ON logbook\r\nbegin\r\n"
        "update aux set clublog = 'D' where id = old.id;\r\nend\r\n",
        "CREATE TRIGGER QSO_Modified AFTER UPDATE ON logbook\r\nbegin\r\n"
        "update aux set clublog = 'M' where id = old.id;\r\nend\r\n",
        "CREATE TRIGGER QSO_New AFTER INSERT ON logbook\r\nbegin\r\n"
        "insert into aux values(new.id,'W','','');\r\nend\r\n",
        // The Club Log queue's deletions, sent and waiting: a few rows among one per QSO.
        "CREATE INDEX AuxDeletionSentIdx ON aux(clublog) WHERE clublog = 'DS'",
        "CREATE INDEX AuxDeletionQueuedIdx ON aux(clublog) WHERE clublog = 'D'",
    };
    return statements;
}

bool WriteLogSchema(LogDatabase& database) {
    for (const QString& sql : SchemaStatements()) {
        database.SQLExecute(sql);
        if (ErrorRollback(database)) return false;
    }
    // These are passed over when they fail; their messages wait until the transaction has ended.
    QStringList passedOver;
    for (const QString& sql : OptionalSchemaStatements()) {
        if (!database.SQLExecute(sql)) passedOver << database.ErrorMessage();
    }
    const std::pair<const char*, QString> rows[] = {
        {"appname", QStringLiteral("Talvor2008")}, {"dbversion", QString::number(kSchemaVersion)},
        {"mycall", QStringLiteral("NoCall")},      {"myname", QStringLiteral("NoName")},
        {"mylocator", Settings().DefaultLocator},
    };
    for (const auto& [entry, value] : rows) {
        database.SQLExecute(QStringLiteral("insert into prefs(entry, value) values(?, ?)"),
                            {QString::fromLatin1(entry), value});
        if (ErrorRollback(database)) return false;
    }
    database.Commit();
    if (ErrorRollback(database)) return false;
    for (const QString& m : passedOver)
        MsgBox(m);
    return true;
}

namespace {

void rememberLogName(const QString& path) {
#ifdef TALVOR_HAVE_PREFS
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    prefs.root->SetString(QStringLiteral("LogName"), path);
    prefs.Save();
#else
    Q_UNUSED(path);
#endif
}

// A name beside the final file that no other file has.
QString temporaryName(const QString& finalPath) {
    static int counter = 0;
    const QFileInfo fi(finalPath);
    for (;;) {
        const QString name = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
                             QStringLiteral(".new-%1-%2").arg(::getpid()).arg(++counter);
        if (!QFileInfo::exists(name)) return name;
    }
}

void removeFileAndJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

std::optional<QString> CreateDB() {
    const QString chosen =
        Notifier::current().saveFileName(QString(), QDir::homePath() + QStringLiteral("/Log"), QString());
    if (chosen.isEmpty()) return std::nullopt;
    return CreateDBFile(chosen);
}

std::optional<QString> CreateDBFile(const QString& chosenPath) {
    const QString path = QFileInfo(chosenPath + QStringLiteral(".rsd")).absoluteFilePath();
    // A creation of this log that was killed left its half-built file (and journal) beside it.
    SaveFile::removeStaleWorkFiles(path);

    // An existing file is never touched: it may be another log.
    if (QFileInfo::exists(path)) {
        Beep();
        MsgBox(Localisations::Msg_Databaseerror() + QLatin1Char('\n') +
               Localisations::Msg_Thefilealreadyexists().arg(path));
        return std::nullopt;
    }

    // The file is built under a temporary name and takes its own name only when it is complete, so
    // a failure never leaves a half-written log behind.
    const QString work = temporaryName(path);
    {
        LogDatabase database(work);
        if (!database.ConnectCreate()) {
            const bool created = QFileInfo::exists(work);
            removeFileAndJournal(work);
            if (!created) return path; // cannot be created: the caller's opening tells the user
            MsgBox(Localisations::Msg_Cannotcreatenewdatabase());
            MsgBox(database.ErrorMessage());
            return path;
        }
        if (!WriteLogSchema(database)) {
            database.Close();
            removeFileAndJournal(work);
            return std::nullopt;
        }
        database.Close();
    }
    // link() refuses an existing name, so a file that appeared meanwhile is not replaced.
    if (::link(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        removeFileAndJournal(work);
        Beep();
        MsgBox(Localisations::Msg_Databaseerror() + QLatin1Char('\n') + why);
        return std::nullopt;
    }
    QFile::remove(work);

    SetDBase(path);
    if (MainWindowLink* w = MainWindow()) w->SetTitle(path);
    rememberLogName(path);
    return path;
}

QString CountLine(qint64 inLog, int shown) {
    return QString::number(inLog) + QStringLiteral(" QSOs in log, ") + QString::number(shown) +
           QStringLiteral(" are shown");
}

} // namespace DBModul
