#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MigrationRun.h"

#include "logbook/db/DBModul_MediaStore.h"
#include "logbook/db/DBModul_MigrationsSupport.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"

#include "logbook/db/DBModul_StopHandlers.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#ifdef TALVOR_HAVE_PREFS
#include "common/platform/SaveFile.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"

#include <QColor>
#endif

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace DBModul {

using namespace detail;

namespace {

MigrationPrefs* gPrefs = nullptr;
MigrationProgress* gProgress = nullptr;
std::mutex gHookMutex;
std::function<void(const char*)> gHook;
std::atomic<bool> gRunning{false}; // one step at a time in the program
const Resets::Registration kReset(QStringLiteral("DBModul.Migrations"), [] {
    gPrefs = nullptr;
    gProgress = nullptr;
    const std::lock_guard<std::mutex> lock(gHookMutex);
    gHook = {};
});

void hook(const char* point) {
    std::function<void(const char*)> h;
    {
        const std::lock_guard<std::mutex> lock(gHookMutex);
        h = gHook;
    }
    if (h) h(point);
}

// A step that runs off the window's thread (MigrationRun): what it has for the window (its
// messages, the settings reset, the progress display) goes there, and its stop ends it at its next
// row or statement. A step run on the window's thread (MigrateOneStep) does all of that itself.
using OffThread = detail::StepAway;
thread_local OffThread* tOff = nullptr;

struct Stopped : std::runtime_error {
    Stopped()
        : std::runtime_error("stopped") {}
};

bool stopAsked() {
    return tOff && tOff->stop && tOff->stop->load();
}

// The row loops ask at every row whether to give up; the statements of a step through the
// connection's progress handler.
void checkStop() {
    if (stopAsked()) throw Stopped();
}
void yieldSome(int) {
    checkStop();
}

// A message for the user, shown once the step's transaction has ended.
void tell(const QString& message) {
    if (tOff)
        tOff->later.push_back([message] { MsgBox(message); });
    else
        MsgBox(message);
}

// What must happen on the window's thread after the step (the settings reset).
void afterStep(std::function<void()> f) {
    if (tOff)
        tOff->later.push_back(std::move(f));
    else
        f();
}

// On the window's thread, where the progress display lives.
void toProgress(std::function<void(MigrationProgress&)> f) {
    auto call = [f = std::move(f)] {
        if (gProgress) f(*gProgress);
    };
    if (tOff)
        tOff->post(std::move(call));
    else
        call();
}

bool countriesLoaded() {
    return tOff ? tOff->countriesLoaded : DXCC::DXCCBaseValid();
}

qint32 adifNumber(const QString& key) {
    return tOff ? DXCC::GetAdifNumber(key, tOff->tables) : DXCC::GetAdifNumber(key);
}

std::vector<std::pair<QString, QString>> iotasOfTheCountryTable() {
    std::vector<std::pair<QString, QString>> out;
    if (!DXCC::DXCCBaseValid()) return out;
    for (int i = 1; i <= DXCC::dxcount(); ++i) {
        const Country& c = DXCC::DXEntry(i);
        if (!c.Iota.isEmpty()) out.emplace_back(c.Iota, c.DXCC);
    }
    return out;
}

struct ProgressScope {
    ProgressScope(const QString& label, int maximum)
        : maximum_(maximum) {
        toProgress([label, maximum](MigrationProgress& p) { p.Show(label, maximum); });
    }
    ~ProgressScope() {
        toProgress([](MigrationProgress& p) { p.Close(); });
    }
    // Every 20 rows on the window's thread; from another thread every hundredth of the way, so
    // that a million rows ask the window's loop for a hundred repaints, not fifty thousand.
    void value(int v) {
        const int every = tOff ? std::max(20, maximum_ / 100) : 20;
        if (v % every == 0) toProgress([v](MigrationProgress& p) { p.SetValue(v); });
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    int maximum_;
};

#ifdef TALVOR_HAVE_PREFS
// Without a window the reset still reaches the logbook's settings file; the log list's columns are
// then laid out from these keys when the main window opens next.
class SettingsFilePrefs final : public MigrationPrefs {
public:
    // The reset owns these keys: a value of another type under one gives way rather than refusing.
    SettingsFilePrefs()
        : file_(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"))) {
        file_.replaceOtherTypes = true;
    }
    int GetInteger(const QString& key, int defaultValue) override {
        return file_.root->GetInteger(key, defaultValue);
    }
    void SetColor(const QString& key, const QString& rrggbb) override {
        file_.root->SetColor(key, QColor(QLatin1Char('#') + rrggbb));
    }
    void SetInteger(const QString& key, int value) override { file_.root->SetInteger(key, value); }
    void SetString(const QString& key, const QString& text) override { file_.root->SetString(key, text); }
    void Save() override { file_.Save(); }
    void SetLogListWidths(const QString&, const QString&) override {}

private:
    plist file_;
};
#endif

// The colour and column-layout reset of the steps into version 4.
void resetPreferences() {
    MigrationPrefs* prefs = gPrefs;
#ifdef TALVOR_HAVE_PREFS
    std::unique_ptr<SettingsFilePrefs> own;
    if (!prefs) {
        own = std::make_unique<SettingsFilePrefs>();
        prefs = own.get();
    }
#endif
    if (!prefs || prefs->GetInteger(QStringLiteral("PlistVersion"), 0) != 0) return;
    const QString colour = QStringLiteral("CEDCB9");
    for (int i = 0; i <= 4; ++i)
        prefs->SetColor(QStringLiteral("WinTNCBackColor_%1").arg(i), colour);
    for (const char* key : {"WinTerminalBackColor", "WinDXBackColor", "WinWWVBackColor", "WinAnnBackColor"})
        prefs->SetColor(QString::fromLatin1(key), colour);
    prefs->SetInteger(QStringLiteral("PlistVersion"), 1);
    const QString listLog =
        QStringLiteral("0, 86, 42, 94, 50, 54, 48, 32, 32, 29, 32, 29, 44, 30, 30, 0, 42, 69, "
                       "65, 73, 0, 0, 0, 52, 0, 0, 0, 60");
    const QString expanded =
        QStringLiteral("0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 32, 29, 44, 30, 30, 0, 42, "
                       "69, 65, 73, 0, 0, 0, 58, 56, 36, 38, 60");
    const QString logList =
        QStringLiteral("0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 32, 29, 44, 30, 30, 0, 42, 69, "
                       "65, 73, 0, 0, 0, 52, 0, 0, 0, 60");
    prefs->SetString(QStringLiteral("ListLogWiths"), listLog);
    prefs->SetString(QStringLiteral("ListLogWithsExpanded"), expanded);
    prefs->SetString(QStringLiteral("LogListWiths"), logList);
    prefs->Save();
    prefs->SetLogListWidths(logList, expanded);
}

// Copies the file whole to the step's backup, written to a temporary file and renamed into place,
// private to the user. The file is closed at this moment: the step connects only afterwards.
bool backupCopy(const QString& file, int from, int to) {
    // A program that died in a transaction leaves a journal beside the file; the file alone is then
    // not the log. Reading it once through SQLite puts it back together before it is copied.
    // The read lock is held while the bytes are copied: a compaction of the log off the window's
    // thread (its passwords' rows blanked just before) cannot rewrite the file under the copy. Its
    // wait is the window's, which such a compaction gives way to.
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        LogDatabase::WaitsAsTheWindowDoes(db->getHandle());
        db->exec("BEGIN");
        db->exec("select count(*) from sqlite_master");
    } catch (const std::exception&) {
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(BackupFile(from, to));
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    while (!in.atEnd()) {
        // A stop leaves the backup made before as it was: the half copy never takes its name.
        const QByteArray chunk = stopAsked() ? QByteArray() : in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError || !SaveFile::commitWhole(out)) return false;
    QFile::setPermissions(BackupFile(from, to), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

using StepBody = std::function<void(SQLite::Database&, QStringList& laterMessages)>;

// The frame every step shares: backup, own connection, one transaction, version written last.
bool runStep(const QString& file, int from, int to, bool makeBackup, const StepBody& body) {
    if (gRunning.exchange(true)) return false;
    struct Reset {
        ~Reset() { gRunning = false; }
    } reset;

    if (makeBackup) {
        if (!backupCopy(file, from, to)) {
            if (!stopAsked()) tell(Localisations::Msg_Logbackupfailed());
            return false;
        }
        hook("backup");
    }
    QStringList later;
    QString failure;
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        db.setBusyTimeout(5000);
        // A statement that reads or writes the whole log (an index made, the queue's rows) gives
        // up at a stop as the row loops do; the transaction is then rolled back.
        if (tOff && tOff->stop)
            sqlite3_progress_handler(db.getHandle(), 1000, InterruptWhenStopped,
                                     const_cast<std::atomic<bool>*>(tOff->stop));
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        body(db, later);
        hook("version");
        writeVersion(db, to);
        hook("commit");
        checkStop();
        tx.commit();
        hook("committed");
    } catch (const std::exception& e) {
        failure = LogDatabase::ErrorText(file, e);
    }
    if (!failure.isEmpty()) {
        // A stop is the program's end: nobody waits for its words.
        if (!stopAsked()) tell(failure);
        return false;
    }
    for (const QString& m : later)
        tell(m);
    return true;
}

// The IOTA references of the country table, for QSOs that have none yet.
void updateIotaOn(SQLite::Database& db) {
    if (!countriesLoaded()) return;
    SQLite::Statement up(db, "update logbook set iota=? where dxcc=? and (iota is null or iota='')");
    const std::vector<std::pair<QString, QString>> iotas = tOff ? tOff->iotaByKey : iotasOfTheCountryTable();
    int i = 0;
    for (const auto& [iota, key] : iotas) {
        bindText(up, 1, iota);
        bindText(up, 2, key);
        up.exec();
        up.reset();
        yieldSome(++i);
    }
}

// Every row of a select of an id and a text, read whole before the first update: `each` gets the id,
// the text and the row's number (from 1). With a label (holding "%1" for the row count) the progress
// window follows.
void forEachRow(SQLite::Database& db, const char* select, const QString& progressLabel,
                const std::function<void(qint64 id, QString& text, int n)>& each) {
    std::vector<std::pair<qint64, QString>> rows;
    {
        SQLite::Statement sel(db, select);
        while (sel.executeStep()) {
            rows.emplace_back(sel.getColumn(0).getInt64(), columnText(sel, 1));
            yieldSome(0);
        }
    }
    std::optional<ProgressScope> progress;
    if (!progressLabel.isEmpty()) progress.emplace(progressLabel.arg(rows.size()), int(rows.size()));
    int i = 0;
    for (auto& [id, text] : rows) {
        if (progress) progress->value(i);
        each(id, text, i + 1);
        yieldSome(++i);
    }
}

// One row's new texts, bound in order, then its id.
void updateRow(SQLite::Statement& up, std::initializer_list<QString> texts, qint64 id) {
    int n = 0;
    for (const QString& t : texts)
        bindText(up, ++n, t);
    up.bind(n + 1, static_cast<int64_t>(id));
    up.exec();
    up.reset();
}

void calcAllPrefixesOn(SQLite::Database& db) {
    SQLite::Statement up(db, "update logbook set prefix=? where id=?");
    forEachRow(db, "select id, callsign from logbook", QStringLiteral("Calculating %1 prefixes ...."),
               [&](qint64 id, QString& call, int) { updateRow(up, {DXCC::GetPrefix(call)}, id); });
}

void fillCountyOn(SQLite::Database& db) {
    SQLite::Statement up(db, "update logbook set county=?, note=? where id=?");
    forEachRow(db, "SELECT id, note FROM logbook WHERE note LIKE  '%county:%'",
               QStringLiteral("Extracting %1 counties ...."), [&](qint64 id, QString& note, int) {
                   QString county;
                   if (TakeCountyFromNote(note, county)) updateRow(up, {county, note}, id);
               });
}

// The queue table and its rows for the QSOs already in the log, and the three queue triggers.
void addChangeQueue(SQLite::Database& db) {
    if (!hasObject(db, "table", "aux")) db.exec(SchemaStatement("CREATE TABLE aux"));
    // QSOs logged before the queue existed get a row with their id only (no state).
    db.exec("insert into aux(id) select id from logbook where id not in (select id from aux)");
    for (const std::string& name : QueueTriggerNames())
        if (!hasObject(db, "trigger", name.c_str()))
            db.exec(SchemaStatement(("CREATE TRIGGER " + name + " ").c_str()));
    // The step reads the whole log already: the queue's deletion indexes come with it, as a new
    // log has them, rather than from a build after the first paint.
    for (const char* index : {"AuxDeletionSentIdx", "AuxDeletionQueuedIdx"})
        createIndexIfMissing(db, index, SchemaStatement((std::string("CREATE INDEX ") + index + " ").c_str()).c_str());
}

// How long such an operation waits for another connection's write, as the window's connection
// waits.
constexpr int kFileWideWaitMs = 2000;

bool fileWide(const QString& file, const std::function<void(SQLite::Database&)>& work) {
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("No Databasefile"));
        return false;
    }
    try {
        // The work reads the rows before it writes them: the write lock is taken at the start, so
        // that another writer of the log (an import's batch) is waited for, not refused at once.
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE, kFileWideWaitMs);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        work(db);
        tx.commit();
        return true;
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Can't connect to Log database"));
        return false;
    }
}

} // namespace

void SetMigrationPrefs(MigrationPrefs* prefs) {
    gPrefs = prefs;
}
void SetMigrationProgress(MigrationProgress* progress) {
    gProgress = progress;
}
void SetMigrationTestHook(std::function<void(const char*)> h) {
    const std::lock_guard<std::mutex> lock(gHookMutex);
    gHook = std::move(h);
}

QString BackupFile(int from, int to) {
    return Paths::dataFile(QStringLiteral("YourLogBackup_%1-%2.rsd").arg(from).arg(to));
}

QStringList BackupFiles() {
    const QDir folder(Paths::dataFolder());
    QStringList out;
    for (const QString& name :
         folder.entryList({QStringLiteral("YourLogBackup_*-*.rsd")}, QDir::Files, QDir::Name))
        out << folder.filePath(name);
    return out;
}

bool TakeIotaFromNote(QString& note, QString& iota) {
    const qsizetype p = note.indexOf(QLatin1String("iota"), 0, Qt::CaseInsensitive);
    if (p < 0) return false;
    const qsizetype d = note.indexOf(QLatin1Char('-'), p);
    // The reference must stand after the word itself and be well formed; otherwise the note is
    // left alone (the hyphen may belong to something else entirely).
    if (d < 0 || d - 2 < p + 4 || d + 3 >= note.size()) return false;
    const QString ref = note.mid(d - 2, 6);
    if (!ref[0].isLetter() || !ref[1].isLetter() || !ref[3].isDigit() || !ref[4].isDigit() ||
        !ref[5].isDigit())
        return false;
    iota = ref;
    note = (note.left(p) + note.mid(d + 4)).trimmed();
    return true;
}

bool TakeCountyFromNote(QString& note, QString& county) {
    static const QLatin1String label("county:");
    const qsizetype p = note.indexOf(label, 0, Qt::CaseInsensitive);
    if (p < 0) return false;
    QString rest = note.mid(p + label.size());
    // A second label ends the value: the note names one county.
    const qsizetype again = rest.indexOf(label, 0, Qt::CaseInsensitive);
    if (again >= 0) rest.truncate(again);
    // Only a comma from the fifth character on ends the value ("MA,Essex" keeps its state).
    const qsizetype comma = rest.indexOf(QLatin1Char(','), 4);
    if (comma >= 0) rest.truncate(comma);
    county = rest.trimmed();
    if (!county.isEmpty()) note.remove(QStringLiteral("County: ") + county, Qt::CaseInsensitive);
    note = note.trimmed();
    return true;
}

bool Update1_2(const QString& file) {
    ProgressScope progress(QStringLiteral("Updating Database ...."), 0);
    const bool ok = runStep(file, 1, 2, false, [](SQLite::Database& db, QStringList&) {
        // A file that an older program left half converted: the old table is the truth while it
        // is there; without it, `temp` holds every converted row.
        SQLite::Statement app(db, "update prefs set value='Talvor2008' where entry='appname'");
        if (hasObject(db, "table", "temp")) {
            if (hasObject(db, "table", "logbook")) {
                db.exec("Drop Table temp");
            } else {
                db.exec("ALTER TABLE temp RENAME TO logbook");
                app.exec();
                return;
            }
        }
        db.exec(kCreateTempV2);
        SQLite::Statement sel(db, "select * from logbook");
        SQLite::Statement ins(db,
                              "insert into temp(date, time, callsign, band, qrg, mode, rsttx, rstrx, qsl, "
                              "lotwqsl, eqsl, dxcc, cq, itu, cnt, state, note, locator, manager, qslindate, "
                              "qsloutdate, datetime) values(?,?,?,?,?,?,?,?,?,?,'W',?,?,?,?,?,?,'',?,?,?,?)");
        static const char* const texts1[] = {"date",  "time",  "callsign", "band",    "qrg", "mode",
                                             "rsttx", "rstrx", "qsl",      "lotwqsl", "dxcc"};
        static const char* const texts2[] = {"cnt",       "state",      "note",    "manager",
                                             "qslindate", "qsloutdate", "datetime"};
        int i = 0;
        while (sel.executeStep()) {
            int n = 1;
            for (const char* c : texts1)
                bindText(ins, n++, namedText(sel, c));
            ins.bind(n++, namedInt(sel, "cq"));
            ins.bind(n++, namedInt(sel, "itu"));
            for (const char* c : texts2)
                bindText(ins, n++, namedText(sel, c));
            ins.exec();
            ins.reset();
            if (++i == 2) hook("rows");
            yieldSome(i);
        }
        db.exec("Drop Table logbook");
        db.exec("ALTER TABLE temp RENAME TO logbook");
        app.exec();
    });
    if (ok) {
        // Compacting cannot run inside the transaction; a failure here leaves a sound file.
        try {
            SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
            // A quit cuts it as it cuts the step: SQLite rolls it back, the file as the step left it.
            if (tOff && tOff->stop)
                sqlite3_progress_handler(db.getHandle(), 1000, InterruptWhenStopped,
                                         const_cast<std::atomic<bool>*>(tOff->stop));
            db.exec("VACUUM");
        } catch (const std::exception& e) {
            if (!stopAsked()) tell(LogDatabase::ErrorText(file, e));
        }
    }
    return ok;
}

bool Update2_4(const QString& file) {
    const bool ok = runStep(file, 2, 4, true, [](SQLite::Database& db, QStringList&) {
        for (const char* c : {"iota", "satname", "satmode", "satrxband", "power"})
            addColumnIfMissing(db, "logbook", c, "varchar");
        createIndexIfMissing(db, "iotaidx", "CREATE INDEX iotaidx ON logbook(iota)");
        createIndexIfMissing(db, "StateIdx", "CREATE INDEX StateIdx ON logbook(state)");
        createIndexIfMissing(db, "DXCCIdx", "CREATE INDEX DXCCIdx ON logbook(dxcc)");
        createIndexIfMissing(db, "DateIdx", "CREATE INDEX DateIdx ON logbook(datetime)");
        SQLite::Statement up(db, "update logbook set iota=?, note=? where id=?");
        forEachRow(db, "select id, note from logbook where note like '%iota%'", QString(),
                   [&](qint64 id, QString& note, int n) {
                       QString iota;
                       if (TakeIotaFromNote(note, iota)) updateRow(up, {iota, note}, id);
                       if (n == 2) hook("rows");
                   });
        updateIotaOn(db);
    });
    if (ok) {
        afterStep(resetPreferences);
        tell(Localisations::Msg_Yourlogdatabasewasmodified_());
    }
    return ok;
}

bool Update3_4(const QString& file) {
    const bool ok = runStep(file, 3, 4, true, [](SQLite::Database& db, QStringList&) {
        addColumnIfMissing(db, "logbook", "power", "varchar");
    });
    if (ok) {
        afterStep(resetPreferences);
        tell(Localisations::Msg_Yourlogdatabasewasmodified_());
    }
    return ok;
}

bool Update4_5(const QString& file) {
    // Without country data every key would count as unknown and the QSOs would never get their
    // entity number: wait for an opening with the country data loaded.
    if (!countriesLoaded()) {
        tell(Localisations::Msg_Countrydatanotloaded_());
        return false;
    }
    return runStep(file, 4, 5, true, [](SQLite::Database& db, QStringList& later) {
        addColumnIfMissing(db, "logbook", "dxccadif", "integer");
        addColumnIfMissing(db, "dxlist", "dxccadif", "integer");
        std::vector<QString> keys;
        {
            SQLite::Statement sel(db, "select dxcc from dxlist");
            while (sel.executeStep())
                keys.push_back(columnText(sel, 0));
        }
        SQLite::Statement upList(db, "update dxlist set dxccadif=? where dxcc=?");
        SQLite::Statement upLog(db, "update logbook set dxccadif=? where dxcc=?");
        int i = 0;
        for (const QString& key : keys) {
            const int n = adifNumber(key);
            if (n == 0 && key.compare(QLatin1String("##"), Qt::CaseInsensitive) != 0) {
                later << Localisations::Msg_TheADIFnumberwasnotfoundforthisDXCC() + QLatin1Char(' ') + key;
            } else {
                for (SQLite::Statement* st : {&upList, &upLog}) {
                    st->bind(1, n);
                    bindText(*st, 2, key);
                    st->exec();
                    st->reset();
                }
            }
            if (++i == 2) hook("rows");
            yieldSome(i);
        }
    });
}

bool Update5_6(const QString& file) {
    return runStep(file, 5, 6, true, [](SQLite::Database& db, QStringList&) {
        if (!hasObject(db, "table", "data")) db.exec(SchemaStatement("CREATE TABLE data"));
        createIndexIfMissing(db, "Call2Idx", SchemaStatement("CREATE INDEX Call2Idx").c_str());
        createIndexIfMissing(db, "CallIdx", SchemaStatement("CREATE INDEX CallIdx").c_str());
    });
}

bool Update6_8(const QString& file) {
    return runStep(file, 6, 8, true, [](SQLite::Database& db, QStringList&) {
        for (const char* c : {"name", "qth", "prefix", "county"})
            addColumnIfMissing(db, "logbook", c, "VarChar");
        createIndexIfMissing(db, "PrefixIdx", SchemaStatement("CREATE INDEX PrefixIdx").c_str());
        createIndexIfMissing(db, "CountyIdx", SchemaStatement("CREATE INDEX CountyIdx").c_str());
        // The derived columns are filled inside the step, so version 8 always comes with them, and
        // before the change triggers exist: filling them is no change for Club Log to send.
        calcAllPrefixesOn(db);
        hook("rows");
        fillCountyOn(db);
        addChangeQueue(db);
    });
}

bool Update7_8(const QString& file) {
    return runStep(file, 7, 8, true, [](SQLite::Database& db, QStringList&) {
        // A version-7 file should have these already; a damaged one gets them here.
        for (const char* c : {"name", "qth", "prefix", "county"})
            addColumnIfMissing(db, "logbook", c, "VarChar");
        createIndexIfMissing(db, "PrefixIdx", SchemaStatement("CREATE INDEX PrefixIdx").c_str());
        createIndexIfMissing(db, "CountyIdx", SchemaStatement("CREATE INDEX CountyIdx").c_str());
        addChangeQueue(db);
        hook("rows");
    });
}

void CalcAllPrefixes(const QString& file) {
    fileWide(file, calcAllPrefixesOn);
}
void FillCountyFromNote(const QString& file) {
    fileWide(file, fillCountyOn);
}
void UpdateIota(const QString& file) {
    fileWide(file, updateIotaOn);
}

LogFileVersion ReadLogVersion(const QString& file) {
    LogFileVersion v;
    std::unique_ptr<SQLite::Database> db;
    try {
        // Read-write where allowed, so the journal of a transaction that was cut off is rolled back
        // before anything is read; a read-only file is read as it is.
        const std::string path = QFile::encodeName(file).toStdString();
        try {
            db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
        } catch (const std::exception&) {
            db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READONLY);
        }
    } catch (const std::exception& e) {
        v.dbMessage = QString::fromUtf8(e.what());
        return v;
    }
    // A log whose index is being built, or that another program writes, is locked for a moment:
    // that is no sign of a file that is no log.
    LogDatabase::WaitsAsTheWindowDoes(db->getHandle());
    v.kind = LogFileKind::NotALog;
    QString appname;
    try {
        SQLite::Statement q(*db, "Select * from prefs where entry='appname'");
        if (!q.executeStep()) return v;
        appname = namedText(q, "value");
    } catch (const SQLite::Exception& e) {
        // A file that is no database at all fails here too; one held by another connection beyond
        // the wait is a log that cannot be opened now, with the database's words.
        const int code = e.getErrorCode() & 0xFF;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) v.kind = LogFileKind::CannotOpen;
        v.dbMessage = QString::fromUtf8(e.what());
        return v;
    } catch (const std::exception& e) {
        v.dbMessage = QString::fromUtf8(e.what());
        return v;
    }
    if (appname.compare(QLatin1String("Talvor2007"), Qt::CaseInsensitive) == 0) {
        v.kind = LogFileKind::Log;
        v.version = 1;
        return v;
    }
    if (appname.compare(QLatin1String("Talvor2008"), Qt::CaseInsensitive) != 0) return v;
    try {
        SQLite::Statement q(*db, "Select * from prefs where entry='dbversion'");
        if (!q.executeStep()) {
            v.kind = LogFileKind::VersionNotFound;
            return v;
        }
        const QString text = namedText(q, "value");
        v.kind = LogFileKind::NotCompatible;
        for (int n = 2; n <= 8; ++n)
            if (text == QString::number(n)) {
                v.kind = LogFileKind::Log;
                v.version = n;
            }
    } catch (const std::exception&) {
        v.kind = LogFileKind::VersionNotReadable;
    }
    return v;
}

std::optional<MigrationResult> VersionCheck(const QString& file, int& version) {
    version = 0;
    MigrationResult r;
    const LogFileVersion v = ReadLogVersion(file);
    r.beep = true;
    switch (v.kind) {
    case LogFileKind::CannotOpen:
        r.message = Localisations::Msg_Cannotopenlogfile() + QLatin1Char('\n') + v.dbMessage;
        r.beep = false;
        return r;
    case LogFileKind::NotALog:
        r.message = Localisations::Msg_Notalogfile();
        return r;
    case LogFileKind::VersionNotReadable:
        r.message = Localisations::Msg_DatabaseVersionnotreadable();
        return r;
    case LogFileKind::VersionNotFound:
        r.message = Localisations::Msg_DatabaseVersionnotfound();
        return r;
    case LogFileKind::NotCompatible:
        r.message = Localisations::Msg_Thislogfileisnotcompatible();
        return r;
    case LogFileKind::Log:
        break;
    }
    r.beep = false;
    r.fromVersion = r.toVersion = v.version;
    if (v.version == 8) {
        // A log written before the attachment list had its index gets it once it is open, off the
        // window's thread (MediaListIndex): it reads every attachment's row.
        r.outcome = MigrationResult::Current;
        return r;
    }
    version = v.version;
    return std::nullopt;
}

MigrationResult StepFrom(const QString& file, int version) {
    MigrationResult r;
    r.fromVersion = r.toVersion = version;
    bool ok = false;
    switch (version) {
    case 1:
        ok = Update1_2(file), r.toVersion = 2;
        break;
    case 2:
        ok = Update2_4(file), r.toVersion = 4;
        break;
    case 3:
        ok = Update3_4(file), r.toVersion = 4;
        break;
    case 4:
        ok = Update4_5(file), r.toVersion = 5;
        break;
    case 5:
        ok = Update5_6(file) && Update6_8(file);
        r.toVersion = 8;
        break;
    case 6:
        ok = Update6_8(file), r.toVersion = 8;
        break;
    case 7:
        ok = Update7_8(file), r.toVersion = 8;
        break;
    default:
        break;
    }
    if (!ok) {
        // 5 to 6 may have succeeded: the file is then a sound version-6 log that waits for 6 to 8.
        const LogFileVersion now = ReadLogVersion(file);
        r.outcome = MigrationResult::Failed;
        r.fromVersion = now.kind == LogFileKind::Log ? now.version : version;
        r.toVersion = r.fromVersion;
        r.beep = true;
        r.message = Localisations::Msg_Logfilenotbroughtuptodate_().arg(r.fromVersion);
        return r;
    }
    r.outcome = MigrationResult::Migrated;
    if (r.toVersion == 8 && !stopAsked()) AddMediaListIndex(file);
    r.restartNeeded = version <= 4;
    if (r.restartNeeded) {
        r.beep = version != 4;
        r.message = Localisations::Msg_PleaserestartTalvor();
    }
    return r;
}

bool StepUnderWay() {
    return gRunning.load();
}

MigrationResult MigrateOneStep(const QString& file) {
    int version = 0;
    if (std::optional<MigrationResult> r = VersionCheck(file, version)) return *r;
    // The passwords of an older file go into the store before any step copies the file into a
    // backup; without a store they stay, and the user is told.
    MoveLogPasswordsToStore(file);
    return StepFrom(file, version);
}

// --- Off the window's thread ---------------------------------------------------------------------

namespace detail {

StepAway StepAwayFromHere() {
    StepAway away;
    away.countriesLoaded = DXCC::DXCCBaseValid();
    if (away.countriesLoaded) {
        away.tables = DXCC::SnapshotTables();
        away.iotaByKey = iotasOfTheCountryTable();
    }
    return away;
}

bool StopAskedOfThisStep() {
    return stopAsked();
}

MigrationResult StepFromAway(const QString& file, int version, StepAway& away) {
    tOff = &away;
    struct Back {
        ~Back() { tOff = nullptr; }
    } back;
    return StepFrom(file, version);
}

} // namespace detail

} // namespace DBModul
