#include "logbook/formats/Pindral.h"

#include "common/platform/Resets.h"
#include "common/platform/WholeFile.h"
#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/db/DBModul_SiblingLog.h"
#include "logbook/formats/ImportRules.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <vector>

namespace Pindral {

// --- The QSO text list ---------------------------------------------------------------------------

namespace {

struct ListState {
    QStringList lines{QString()}; // element 0 is a placeholder; the kept lines from 1 on
    qint32 index = 0;
    QStringList rejected;
};
ListState& list() {
    static ListState s;
    return s;
}

const Resets::Registration kReset(QStringLiteral("Pindral"), [] { Reset(); });

// The QSO of one list line; nothing (with `why`) when its date or time does not read.
std::optional<QSO> lineQSO(const QString& line, QString& why) {
    QString rest = line.trimmed();
    QString fields[8];
    for (QString& f : fields)
        f = Stringfunktionen::Extract(rest, QStringLiteral(" "));
    const QDate date = PindralDate2SqlDate(fields[1]);
    if (!date.isValid()) {
        why = QStringLiteral("Bad date");
        return std::nullopt;
    }
    const QString& time = fields[2];
    bool hOk = false, mOk = false;
    const int hour = time.left(2).toInt(&hOk);
    const int minute = time.right(2).toInt(&mOk);
    if (time.size() != 4 || !hOk || !mOk || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        why = QStringLiteral("Bad time");
        return std::nullopt;
    }
    QSO q;
    q.DateTime = ImportRules::SqlDateTime(date, hour, minute);
    q.Callsign = fields[3];
    q.Band = fields[4] + QLatin1Char('m');
    q.QRG = DXCC::mBandToQRG(q.Band);
    q.Mode = fields[5];
    const QString report = q.Mode.compare(QLatin1String("SSB"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("59")
                               : QStringLiteral("599");
    q.rstRX = q.rstTX = report;
    const bool r = fields[6].size() > 6, s = fields[7].size() > 6;
    q.QSL = r && s ? QStringLiteral("X")
            : r    ? QStringLiteral("R")
            : s    ? QStringLiteral("S")
                   : QStringLiteral("-");
    q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, date));
    return q;
}

} // namespace

void Reset() {
    list() = ListState();
}

int PindralInit(const QString& file) {
    ListState& s = list();
    s = ListState();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    QTextStream in(&f);
    in.readLine(); // the heading
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty()) s.lines << line;
    }
    return int(s.lines.size()) - 2;
}

std::optional<QSO> GetPindralQSO() {
    ListState& s = list();
    // The last line kept is never a QSO.
    while (s.index + 1 < s.lines.size() - 1) {
        const QString& line = s.lines.at(++s.index);
        QString why;
        if (std::optional<QSO> q = lineQSO(line, why)) return q;
        s.rejected << line + QStringLiteral(": ") + why;
    }
    s.index = qMax(s.index, qint32(s.lines.size()) - 1);
    return std::nullopt;
}

const QStringList& Rejected() {
    return list().rejected;
}

QDate PindralDate2SqlDate(const QString& text) {
    const int first = text.indexOf(QLatin1Char('-'));
    const int second = first < 0 ? -1 : text.indexOf(QLatin1Char('-'), first + 1);
    if (second < 0) return {};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QString name = text.mid(first + 1, second - first - 1);
    int month = 0;
    for (int m = 0; m < 12 && month == 0; ++m)
        if (name.compare(QLatin1String(months[m]), Qt::CaseInsensitive) == 0) month = m + 1;
    const int day = int(ImportRules::NumericValue(text.left(2)));
    bool yearOk = false;
    const int year = text.right(4).toInt(&yearOk);
    // A year before 1 ("-011") has no date text the log can hold.
    if (month == 0 || !yearOk || year < 1 || text.size() - second - 1 != 4) return {};
    return QDate(year, month, day); // invalid for a day the month does not have
}

// --- The log file --------------------------------------------------------------------------------

std::optional<QSO> GetNextQSO(const Row& row, QString* error) {
    const QDate date = ImportRules::SqlDate(row.datetime);
    bool hOk = false, mOk = false;
    const int hour = row.datetime.mid(11, 2).toInt(&hOk);
    const int minute = row.datetime.mid(14, 2).toInt(&mOk);
    if (!date.isValid() || row.datetime.size() < 16 || row.datetime.at(10) != QLatin1Char(' ') ||
        row.datetime.at(13) != QLatin1Char(':') || !hOk || !mOk || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59) {
        if (error) *error = QStringLiteral("Bad date");
        return std::nullopt;
    }
    QSO q;
    q.Callsign = row.callsign;
    q.DateTime = ImportRules::SqlDateTime(date, hour, minute);
    q.Band = row.band;
    q.Mode = row.mode;
    double f = ImportRules::NumericValue(row.qrgtx);
    if (f == 0) f = ImportRules::NumericValue(row.qrgrx);
    if (f != 0 && DXCC::QRGtomBand(f).compare(q.Band, Qt::CaseInsensitive) == 0)
        q.QRG = QString::number(f, 'f', 1);
    if (q.QRG.isEmpty()) q.QRG = DXCC::mBandToQRG(q.Band);
    q.rstRX = row.rstrx;
    q.rstTX = row.rsttx;
    q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, date));
    q.LotWQSL = QStringLiteral("W");
    q.eQSL = QStringLiteral("W");
    q.SetPrefix();
    return q;
}

LogFile::LogFile() = default;
LogFile::~LogFile() {
    Close();
}

void LogFile::Close() {
    rows_.reset();
    db_.reset();
    maxQSO_ = 0;
    bytes_.clear();
}

QString LogFile::Message(Check check) {
    switch (check) {
    case Check::Ok:
        return {};
    case Check::NoDatabaseFile:
        return QLatin1String(kNoDatabaseFile);
    case Check::WrongDatabaseFile:
    case Check::CountFailed:
        return QLatin1String(kWrongDatabaseFile);
    case Check::NoPindralLogfile:
        return QLatin1String(kNoPindralLogfile);
    }
    return {};
}

namespace {

// No log comes near it: what bounds the read of a log is the memory that holds it.
constexpr qint64 kMostLogBytes = qint64(1) << 40;

} // namespace

LogFile::Check LogFile::Open(const QString& path) {
    Close();
    std::unique_ptr<SQLite::Database> db;
    try {
        // Nothing is ever written beside the sibling's log: a log in WAL mode opened for reading
        // would leave "-wal" and "-shm" files next to it. Without a "-wal" file (the sibling is
        // not running) the file alone holds the log: its bytes are read once, whole, and the check
        // and the run read those, whatever happens to the file afterwards (written over, cut,
        // renamed over). With one, the sibling's own journal files are there already and hold its
        // newest QSOs, and the file is read where it lies.
        const bool sharedJournal = QFileInfo::exists(path + QStringLiteral("-wal"));
        if (sharedJournal) {
            db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(),
                                                    SQLite::OPEN_READONLY);
        } else {
            std::optional<QByteArray> bytes = WholeFile::Read(path, kMostLogBytes);
            if (!bytes) return Check::NoDatabaseFile;
            bytes_ = std::move(*bytes);
            db = DBModul::OpenSiblingLogBytes(bytes_);
        }
    } catch (const std::exception&) {
        return Check::NoDatabaseFile;
    }
    try {
        const std::optional<QString> marker = DBModul::SiblingLogMarker(*db);
        if (!marker || marker->compare(QLatin1String("Pindral2011"), Qt::CaseInsensitive))
            return Check::NoPindralLogfile;
    } catch (const std::exception&) {
        return Check::WrongDatabaseFile;
    }
    try {
        const std::optional<qint64> count = DBModul::SiblingLogQSOCount(*db);
        if (!count) return Check::CountFailed;
        maxQSO_ = qint32(*count);
    } catch (const std::exception&) {
        return Check::CountFailed;
    }
    db_ = std::move(db);
    return Check::Ok;
}

bool LogFile::SelectAll() {
    failed_ = false;
    rows_.reset();
    if (!db_) return false;
    try {
        rows_ = DBModul::SiblingLogQSOs(*db_);
        return true;
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        failed_ = true;
        return false;
    }
}

bool LogFile::NextRow(Row& row) {
    if (!rows_) return false;
    try {
        if (!rows_->executeStep()) return false;
        auto text = [&](const char* column) -> QString {
            const int index = rows_->getColumnIndex(column);
            return QString::fromUtf8(rows_->getColumn(index).getText());
        };
        row.callsign = text("callsign");
        row.datetime = text("datetime");
        row.band = text("band");
        row.mode = text("mode");
        row.qrgtx = text("qrgtx");
        row.qrgrx = text("qrgrx");
        row.rstrx = text("rstrx");
        row.rsttx = text("rsttx");
        return true;
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        failed_ = true;
        return false;
    }
}

} // namespace Pindral
