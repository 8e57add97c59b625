#include "cartelle/CountryLists.h"

#include "common/platform/Clock.h"
#include "common/platform/SaveFile.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace cartelle {

namespace {

Q_LOGGING_CATEGORY(lcFile, "talvor.cartelle")

const QColor kRed240(240, 16, 16);
const QColor kRed255(255, 16, 16);
const QColor kOrange(255, 170, 0);

// Columns ordered by their leading numbers.
ListModel::Compare numericColumns(QList<int> columns) {
    return [columns](const ListRow& a, const ListRow& b, int column) -> std::optional<int> {
        if (!columns.contains(column)) return std::nullopt;
        const qint64 x = leadingNumber(a.cells.value(column)), y = leadingNumber(b.cells.value(column));
        return x > y ? 1 : x < y ? -1 : 0;
    };
}

// A check-box column: ticked rows before clear ones.
ListModel::Compare checkColumn(int box) {
    return [box](const ListRow& a, const ListRow& b, int column) -> std::optional<int> {
        if (column != box) return std::nullopt;
        const bool x = (a.checks >> box) & 1u, y = (b.checks >> box) & 1u;
        return x == y ? 0 : x ? -1 : 1;
    };
}

ListModel* make(QObject* parent, const QStringList& headings, int cells, QList<int> editable, QList<int> centred,
                int check = -1) {
    auto* m = new ListModel(headings, cells, parent);
    for (int c : editable)
        m->setEditable(c, true);
    for (int c : centred)
        m->setCentred(c, true);
    if (check >= 0) m->setCheckColumn(check, true);
    return m;
}

QString folded(const QString& s) {
    return s.toCaseFolded();
}

int cmp(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

// The column settings of the four table lists apply after a complete load; the window sets them.
ListModel* newListDXCC(QObject* parent) {
    auto* m = make(parent, {"DXCC", "Country", "CQ", "ITU", "Cnt.", "ADIF#", "Locator"}, 7, {}, {});
    m->setCompare(numericColumns({2, 3, 5}));
    return m;
}

ListModel* newListPrefix(QObject* parent) {
    auto* m = make(parent, {"Prefix", "DXCC", "From", "Until", "ColourFlag"}, 5, {}, {});
    m->setMarker(kPrefixMarker, kRed240);
    return m;
}

ListModel* newListCalls(QObject* parent) {
    auto* m = make(parent, {"Full Call", "DXCC", "From", "Until", "Private", "ColourFlag"}, 6, {0, 1, 2, 3}, {2, 3, 4},
                   kCallsPrivate);
    m->setMarker(kCallsMarker, kRed255);
    m->setCompare(checkColumn(kCallsPrivate));
    return m;
}

ListModel* newListArea(QObject* parent) {
    auto* m = make(parent, {"DXCC", "Area", "CQ", "ITU", "Cnt.", "Locator"}, 7, {}, {});
    m->setMarker(kAreaMarker, kRed255);
    m->setCompare(numericColumns({2, 3}));
    return m;
}

ListModel* newListCallsDL(QObject* parent) {
    auto* m = make(parent, {"id", "Full Call", "DXCC", "From", "Until", "Added by", "Added at", "No DL", "FarbFlag"}, 9,
                   {3, 4}, {3, 4, 6, 7}, kDLNoDL);
    m->setMarker(kDLMarker, kOrange);
    m->setCompare(checkColumn(kDLNoDL));
    return m;
}

ListModel* newListCallsDLOrg(QObject* parent) {
    return make(parent, {"id", "Full Call", "DXCC", "From", "Until", "Added by", "Added at", "No DL"}, 8, {},
                {3, 4, 6, 7}, kDLNoDL);
}

ListModel* newListCallsUL(QObject* parent) {
    return make(parent, {"Full Call", "DXCC", "From", "Until"}, 4, {}, {2, 3});
}

// ---- Loading ----------------------------------------------------------------------------------

namespace {

bool readsTrue(const SQLite::Column& c) {
    if (c.isInteger() || c.isFloat()) return c.getDouble() != 0;
    const QString t = QString::fromUtf8(c.getText()).trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

} // namespace

LoadResult LoadTable(const QString& file, const char* table, int fields, std::vector<ListRow>& rows,
                     int privateColumn) {
    if (!QFileInfo::exists(file)) return LoadResult::Missing;
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, std::string("select * from ") + table);
        const int have = q.getColumnCount();
        int privat = -1;
        if (privateColumn >= 0 && have == 5)
            for (int i = 0; i < have; ++i)
                if (QString::fromUtf8(q.getColumnName(i)).compare(QLatin1String("privat"), Qt::CaseInsensitive) == 0)
                    privat = i;
        const int take = std::min(fields, have);
        while (q.executeStep()) {
            ListRow r;
            r.cells.resize(fields);
            for (int i = 0; i < take; ++i)
                r.cells[i] = QString::fromUtf8(q.getColumn(i).getText());
            if (privat >= 0 && readsTrue(q.getColumn(privat))) r.checks |= 1u << privateColumn;
            rows.push_back(std::move(r));
        }
        return LoadResult::Loaded;
    } catch (const SQLite::Exception& e) {
        qCWarning(lcFile) << "country data file" << file << table << e.what();
        rows.clear();
        return LoadResult::NotOpened;
    }
}

QStringList LoadTemplate(const QString& file) {
    QStringList entries;
    if (!QFileInfo::exists(file)) return entries;
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "select * from template");
        int col = -1;
        for (int i = 0; i < q.getColumnCount(); ++i)
            if (QString::fromUtf8(q.getColumnName(i)).compare(QLatin1String("entry"), Qt::CaseInsensitive) == 0)
                col = i;
        while (col >= 0 && q.executeStep())
            entries << QString::fromUtf8(q.getColumn(col).getText());
    } catch (const SQLite::Exception&) {
        // No template table: nothing kept.
    }
    return entries;
}

// ---- Checks -----------------------------------------------------------------------------------

namespace {

// Checks 1 to 3: every row's country cell names a key of the country list.
int checkReference(const ListModel& dxcc, ListModel& list, int cell) {
    QSet<QString> keys;
    for (int r = 0; r < dxcc.RowCount(); ++r)
        keys.insert(folded(dxcc.Cell(r, 0)));
    int last = -1;
    for (int r = 0; r < list.RowCount(); ++r) {
        const bool found = keys.contains(folded(list.Cell(r, cell)));
        list.SetMarkQuiet(r, !found);
        if (!found) last = r;
    }
    list.MarksChanged();
    return last;
}

// Checks 4 and 6: "From" not after "Until"; clears every other mark of the list.
int checkDateOrder(ListModel& list) {
    int last = -1;
    for (int r = 0; r < list.RowCount(); ++r) {
        const bool wrong = cmp(list.Cell(r, 2), list.Cell(r, 3)) > 0;
        list.SetMarkQuiet(r, wrong);
        if (wrong) last = r;
    }
    list.MarksChanged();
    return last;
}

// Checks 5 and 7: two rows of the same text in column 0 whose periods meet, where the earlier
// row's "From" or "Until" lies within the later row's period. Only rows of one text can meet, so
// the pairs are taken within groups of equal texts; the marks and the last marked row are those of
// a walk over every pair in list order.
int checkOverlap(ListModel& list) {
    QHash<QString, QList<int>> groups;
    for (int r = 0; r < list.RowCount(); ++r)
        groups[folded(list.Cell(r, 0))].append(r);
    auto within = [&list](const QString& day, int j) {
        return cmp(day, list.Cell(j, 2)) >= 0 && cmp(day, list.Cell(j, 3)) <= 0;
    };
    int last = -1;
    for (const QList<int>& g : std::as_const(groups)) {
        for (qsizetype a = 0; a + 1 < g.size(); ++a) {
            const int i = g[a];
            const QString from = list.Cell(i, 2), until = list.Cell(i, 3);
            for (qsizetype b = a + 1; b < g.size(); ++b) {
                const int j = g[b];
                if (within(from, j) || within(until, j)) {
                    list.SetMarkQuiet(i, true);
                    list.SetMarkQuiet(j, true);
                    last = std::max(last, i);
                }
            }
        }
    }
    list.MarksChanged();
    return last;
}

} // namespace

SaveCheckResult RunSaveChecks(CountryLists& l) {
    struct Step {
        ListModel* list;
        int tab;
        const char* message;
        std::function<int()> run;
    };
    const Step steps[] = {
        {l.prefix, 1, "Red coloured DXCCs (Prefix table) were not found in the DXCC table!",
         [&] { return checkReference(*l.dxcc, *l.prefix, 1); }},
        {l.calls, 2, "Red coloured DXCCs (Calls table) were not found in the DXCC table!",
         [&] { return checkReference(*l.dxcc, *l.calls, 1); }},
        {l.area, 3, "Red coloured DXCCs (Areas table) were not found in the DXCC table!",
         [&] { return checkReference(*l.dxcc, *l.area, 0); }},
        {l.prefix, 1, "Red coloured dates (Prefix table) are in a wrong sequence!", [&] { return checkDateOrder(*l.prefix); }},
        {l.prefix, 1, "Red coloured Prefixes (Prefix table) are assigned twice for the same date!",
         [&] { return checkOverlap(*l.prefix); }},
        {l.calls, 2, "Red coloured dates (Calls table) are in a wrong sequence!", [&] { return checkDateOrder(*l.calls); }},
        {l.calls, 2, "Red coloured call signs (Calls table) are assigned twice for the same date!",
         [&] { return checkOverlap(*l.calls); }},
    };
    SaveCheckResult result;
    for (int k = 0; k < 7; ++k) {
        const int last = steps[k].run();
        if (last >= 0) {
            result.failed = k + 1;
            result.message = QString::fromLatin1(steps[k].message);
            result.list = steps[k].list;
            result.tab = steps[k].tab;
            result.lastRow = last;
            return result;
        }
    }
    return result;
}

// ---- Writing ----------------------------------------------------------------------------------

namespace {
constexpr qsizetype kStampLength = 19; // yyyyMMdd-HHmmss-zzz
} // namespace

namespace {

// The stamp and the counter of a backup's name (the counter 1 when it has none).
std::pair<QString, qint64> backupKey(const QString& prefix, const QString& name) {
    const QString rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'), kStampLength);
    return {rest.left(dash < 0 ? rest.size() : dash), dash < 0 ? 1 : rest.mid(dash + 1).toLongLong()};
}

} // namespace

QString BackupName(const QString& path) {
    const QString stamp = Clock::nowUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString base = path + QStringLiteral(".backup-") + stamp;
    // Saves within one millisecond count on from the newest backup of that moment, so a removed
    // older one never makes its name free for a newer copy.
    qint64 n = 1;
    const QStringList all = Backups(path);
    if (!all.isEmpty()) {
        const auto last = backupKey(QFileInfo(path).fileName() + QStringLiteral(".backup-"), QFileInfo(all.last()).fileName());
        if (last.first == stamp) n = last.second + 1;
    }
    QString name = n > 1 ? base + QLatin1Char('-') + QString::number(n) : base;
    while (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
        name = base + QLatin1Char('-') + QString::number(++n);
    return name;
}

QStringList Backups(const QString& path) {
    const QFileInfo info(path);
    const QDir folder(info.absolutePath());
    const QString prefix = info.fileName() + QStringLiteral(".backup-");
    QStringList names = folder.entryList({prefix + QLatin1Char('*')}, QDir::Files);
    // By the stamp, then by the counter of saves within one millisecond.
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return backupKey(prefix, a) < backupKey(prefix, b); });
    QStringList out;
    for (const QString& n : names)
        out << folder.filePath(n);
    return out;
}

namespace {

// Removes the oldest backups beyond the ones kept. A backup that cannot be removed stays; the
// next save tries again.
void pruneBackups(const QString& path) {
    QStringList all = Backups(path);
    while (all.size() > kBackupsKept) {
        const QString oldest = all.takeFirst();
        if (!QFile::remove(oldest)) qCWarning(lcFile).noquote() << "could not remove the old backup" << oldest;
    }
}

} // namespace

namespace {

const char* const kSchema[] = {
    "create table dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, cnt varchar, adif integer, "
    "locator varchar)",
    "create table prefix (prefix varchar, dxcc varchar, fromdate date, todate date)",
    "create table fullcalls (prefix varchar, dxcc varchar, fromdate date, todate date, privat boolean)",
    "create table area (dxcc varchar, area varchar, zone integer, itu integer, cnt varchar, locator varchar)",
};

std::string utf8(const QString& s) {
    return s.toStdString();
}

void fill(SQLite::Database& db, const char* sql, const ListModel& list, int cells, QList<int> numbers,
          int privat = -1) {
    SQLite::Statement ins(db, sql);
    for (int r = 0; r < list.RowCount(); ++r) {
        for (int c = 0; c < cells; ++c) {
            if (numbers.contains(c))
                ins.bind(c + 1, static_cast<int64_t>(leadingNumber(list.Cell(r, c))));
            else
                ins.bind(c + 1, utf8(list.Cell(r, c)));
        }
        if (privat >= 0) ins.bind(cells + 1, list.CellCheck(r, privat) ? 1 : 0);
        ins.exec();
        ins.reset();
    }
}

// Builds the whole new file at `path`; false with the reason on any failed statement.
bool build(const QString& path, const CountryLists& l, QString* error) {
    try {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Transaction t(db);
        for (const char* sql : kSchema)
            db.exec(sql);
        if (!l.templ.isEmpty()) db.exec("create table template (entry varchar)");
        db.exec("create index prefixidx on prefix(prefix)");
        db.exec("create index dxccidx on dxcc(dxcc)");
        fill(db, "insert into dxcc values (?, ?, ?, ?, ?, ?, ?)", *l.dxcc, 7, {2, 3});
        fill(db, "insert into prefix values (?, ?, ?, ?)", *l.prefix, 4, {});
        fill(db, "insert into fullcalls values (?, ?, ?, ?, ?)", *l.calls, 4, {}, kCallsPrivate);
        fill(db, "insert into area values (?, ?, ?, ?, ?, ?)", *l.area, 6, {2, 3});
        if (!l.templ.isEmpty()) {
            SQLite::Statement ins(db, "insert into template values (?)");
            for (const QString& entry : l.templ) {
                ins.bind(1, utf8(entry));
                ins.exec();
                ins.reset();
            }
        }
        t.commit();
        return true;
    } catch (const SQLite::Exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace

WriteResult WriteCountryFile(const QString& path, const CountryLists& lists) {
    WriteResult result;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (path.isEmpty() || !QFileInfo(folder).isDir()) {
        result.message = QStringLiteral("Failed Folder item");
        return result;
    }
    // Locked from its making until it is renamed or removed: another start's clean-up leaves it.
    const SaveFile::WorkFile work(path);
    const QString temp = work.path();
    auto fail = [&](const QString& reason) {
        if (!temp.isEmpty()) {
            QFile::remove(temp);
            QFile::remove(temp + QStringLiteral("-journal"));
        }
        result.message = QStringLiteral("Can't create Database");
        qCWarning(lcFile).noquote() << "saving" << path << "failed:" << reason;
        if (!reason.isEmpty()) result.message += QLatin1Char('\n') + reason;
        return result;
    };
    QString error;
    if (!work.ok()) return fail(QStringLiteral("no work file could be made beside %1").arg(path));
    if (!build(temp, lists, &error)) return fail(error);
    const QFile::Permissions mode =
        info.exists() ? QFile(path).permissions() : (QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(temp, mode);
    if (info.exists()) {
        // The old file stays under its backup name; the name keeps the file until the rename.
        const QString backup = BackupName(path);
        const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(backup);
        if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(path, backup))
            return fail(QStringLiteral("the backup %1 could not be made: %2").arg(backup, QString::fromLocal8Bit(std::strerror(errno))));
        result.backup = backup;
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!result.backup.isEmpty()) QFile::remove(result.backup);
        return fail(reason);
    }
    QFile::remove(temp + QStringLiteral("-journal"));
    pruneBackups(path);
    result.ok = true;
    return result;
}

QString UnsavedCopyName(const QString& path) {
    const QString base =
        path + QStringLiteral(".unsaved-") + Clock::nowUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

QStringList UnsavedCopies(const QString& path) {
    const QFileInfo list(path);
    const QRegularExpression name(QStringLiteral("^%1\\.unsaved-\\d{8}-\\d{6}-\\d{3}(-\\d+)?$")
                                      .arg(QRegularExpression::escape(list.fileName())));
    QStringList copies;
    const QFileInfoList found = QDir(list.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : found)
        if (!f.isSymLink() && name.match(f.fileName()).hasMatch()) copies << f.fileName();
    return copies;
}

WriteResult WriteUnsavedCopy(const QString& path, const CountryLists& lists) {
    WriteResult result;
    const QFileInfo info(path);
    const SaveFile::WorkFile work(path);
    const QString temp = work.path();
    auto fail = [&](const QString& reason) {
        if (!temp.isEmpty()) {
            QFile::remove(temp);
            QFile::remove(temp + QStringLiteral("-journal"));
        }
        // The caller says it, with the reason, at the quit that asked for the copy.
        result.message = reason;
        return result;
    };
    if (path.isEmpty() || !QFileInfo(info.absolutePath()).isDir())
        return fail(QStringLiteral("the folder of %1 is not there").arg(path));
    QString error;
    if (!work.ok()) return fail(QStringLiteral("no work file could be made beside %1").arg(path));
    if (!build(temp, lists, &error)) return fail(error);
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    // A link takes a free name only: a file that took the name meanwhile is never written over.
    QString copy;
    for (int tries = 0; tries < 10; ++tries) {
        copy = UnsavedCopyName(path);
        if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(copy).constData()) == 0) break;
        if (errno != EEXIST) return fail(QString::fromLocal8Bit(std::strerror(errno)));
        copy.clear();
    }
    if (copy.isEmpty()) return fail(QStringLiteral("no free name beside %1").arg(path));
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    result.ok = true;
    result.copy = copy;
    return result;
}

} // namespace cartelle
