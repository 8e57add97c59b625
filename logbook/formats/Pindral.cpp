#include "logbook/formats/Pindral.h"

#include "common/platform/PrivateCopy.h"
#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/db/DBModul_SiblingLog.h"
#include "logbook/formats/ImportRules.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pindral {

// --- The QSO text list ---------------------------------------------------------------------------

namespace {

QSOList*& moduleList() {
    static QSOList* list = nullptr;
    return list;
}
QSOList& list() {
    if (!moduleList()) moduleList() = new QSOList; // lives for the whole run, as the module's state
    return *moduleList();
}

const Resets::Registration kReset(QStringLiteral("Pindral"), [] { Reset(); });

// The bytes read from the list at a time.
constexpr qint64 kPiece = qint64(1) << 20;

std::function<void()>& pieceObserver() {
    static std::function<void()> observer;
    return observer;
}
const Resets::Registration kPieceReset(QStringLiteral("PindralList"), [] { pieceObserver() = nullptr; });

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

void QSOList::SetPieceObserver(std::function<void()> observer) {
    pieceObserver() = std::move(observer);
}

QSOList::QSOList() = default;
QSOList::~QSOList() = default;

int QSOList::Load(const QString& file, const std::atomic<bool>* stop) {
    // A list loaded before goes first.
    copy_.reset();
    lines_.reset(nullptr, 0);
    count_ = passed_ = rejectedCount_ = 0;
    headingTaken_ = failed_ = false;
    rejected_.clear();
    // What is no regular file is not read: a named pipe would hold the reader until its other end
    // came, a device might never end.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    auto copy = std::make_unique<PrivateCopy>();
    if (!copy->create(qint64(st.st_size))) return -1;
    const std::unique_ptr<char[]> piece(new char[std::size_t(kPiece)]);
    TextLines lines;
    QString line;
    qint64 at = 0, kept = 0;
    bool heading = true;
    auto count = [&](const QString& l) {
        if (heading)
            heading = false;
        else if (!l.isEmpty())
            ++kept;
    };
    for (;;) {
        if (stop && stop->load()) return -1;
        if (pieceObserver()) pieceObserver()();
        ssize_t n = -1;
        do
            n = ::read(fd, piece.get(), std::size_t(kPiece));
        while (n < 0 && errno == EINTR);
        if (n < 0) return -1;
        if (n == 0) break;
        if (!copy->write(at, piece.get(), qint64(n))) return -1;
        at += n;
        lines.add(QByteArrayView(piece.get(), qsizetype(n)));
        while (lines.next(line))
            count(line);
    }
    if (lines.last(line)) count(line);
    copy_ = std::move(copy);
    lines_.reset(copy_.get(), at);
    // The last line kept is never a QSO.
    count_ = kept - 1;
    return int(std::clamp<qint64>(count_, -1, std::numeric_limits<int>::max()));
}

bool QSOList::nextKept(QString& line) {
    for (;;) {
        if (!lines_.next(line)) {
            failed_ = lines_.error() != 0;
            return false;
        }
        if (!headingTaken_) {
            headingTaken_ = true;
            continue;
        }
        if (!line.isEmpty()) return true;
    }
}

std::optional<QSO> QSOList::Next() {
    QString line;
    while (passed_ < count_ && !failed_ && nextKept(line)) {
        ++passed_;
        QString why;
        if (std::optional<QSO> q = lineQSO(line, why)) return q;
        if (rejected_.size() < kKeptRejected) rejected_ << line + QStringLiteral(": ") + why;
        ++rejectedCount_;
    }
    // Exhausted: the copy goes back now.
    if (copy_ && (passed_ >= count_ || failed_)) {
        lines_.reset(nullptr, 0);
        copy_.reset();
    }
    return std::nullopt;
}

void Reset() {
    delete moduleList();
    moduleList() = nullptr;
}

int PindralInit(const QString& file) {
    Reset();
    return list().Load(file);
}

std::optional<QSO> GetPindralQSO() {
    return list().Next();
}

const QStringList& Rejected() {
    return list().Rejected();
}

qint64 RejectedCount() {
    return list().RejectedCount();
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

namespace {

std::function<void(LogFile::Work)>& workObserver() {
    static std::function<void(LogFile::Work)> observer;
    return observer;
}
const Resets::Registration kObserverReset(QStringLiteral("PindralLogFile"), [] { workObserver() = nullptr; });

void observe(LogFile::Work work) {
    if (workObserver()) workObserver()(work);
}

// The first bytes of every SQLite database file.
constexpr char kMagic[] = "SQLite format 3"; // with its NUL: 16 bytes

QString cannotRead(const QString& why) {
    return QStringLiteral("The file cannot be read: ") + why;
}

} // namespace

void LogFile::SetWorkObserver(std::function<void(Work)> observer) {
    workObserver() = std::move(observer);
}

LogFile::LogFile() = default;
LogFile::~LogFile() {
    Close();
}

void LogFile::Close() {
    rows_.reset();
    setActive(nullptr);
    db_.reset();
    copy_.reset();
    maxQSO_ = 0;
}

void LogFile::setActive(SQLite::Database* db) {
    const std::lock_guard lock(activeMutex_);
    active_ = db;
    if (active_ && stop_.load()) sqlite3_interrupt(active_->getHandle());
}

void LogFile::Interrupt() {
    stop_ = true;
    const std::lock_guard lock(activeMutex_);
    if (active_) sqlite3_interrupt(active_->getHandle());
}

QString LogFile::Message(Check check) {
    switch (check) {
    case Check::Ok:
    case Check::Unreadable:
    case Check::NoRoom:
    case Check::Stopped:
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

LogFile::Check LogFile::refuse(Check check, const QString& text) {
    if (stop_.load()) check = Check::Stopped;
    refusal_ = text.isEmpty() || check == Check::Stopped ? Message(check) : text;
    return check;
}

LogFile::Check LogFile::Open(const QString& path) {
    Close();
    refusal_.clear();
    copied_ = 0;
    if (stop_.load()) return refuse(Check::Stopped);
    const QByteArray name = QFile::encodeName(path);
    // What is no regular file is not even opened (a pipe's other end would see a reader come);
    // what is put under the name between the look and the open is told by the open file itself.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? refuse(Check::NoDatabaseFile)
                   : refuse(Check::Unreadable, cannotRead(qt_error_string(errno)));
    if (!S_ISREG(st.st_mode)) return refuse(Check::NoDatabaseFile);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? refuse(Check::NoDatabaseFile)
                               : refuse(Check::Unreadable, cannotRead(qt_error_string(errno)));
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refuse(Check::NoDatabaseFile);
    // A file that is no database says so in its first bytes: nothing of it is copied.
    char header[sizeof kMagic] = {};
    ssize_t n = -1;
    do
        n = ::pread(fd, header, sizeof header, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) return refuse(Check::Unreadable, cannotRead(qt_error_string(errno)));
    if (n != ssize_t(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return refuse(Check::WrongDatabaseFile);

    if (const std::optional<Check> refused = copy(path, fd, qint64(st.st_size))) return *refused;
    Check check = Check::Ok;
    try {
        const std::optional<QString> marker = DBModul::SiblingLogMarker(*db_);
        if (!marker || marker->compare(QLatin1String("Pindral2011"), Qt::CaseInsensitive))
            check = Check::NoPindralLogfile;
    } catch (const std::exception&) {
        check = Check::WrongDatabaseFile;
    }
    if (check == Check::Ok) {
        try {
            const std::optional<qint64> count = DBModul::SiblingLogQSOCount(*db_);
            if (count)
                maxQSO_ = qint32(*count);
            else
                check = Check::CountFailed;
        } catch (const std::exception&) {
            check = Check::CountFailed;
        }
    }
    if (check != Check::Ok) {
        Close();
        return refuse(check);
    }
    // The copy is open: its name goes (the connection reads on), so nothing of it is left
    // under a name however the program ends.
    copy_->dropName();
    return Check::Ok;
}

std::optional<LogFile::Check> LogFile::copy(const QString& path, int fd, qint64 size) {
    // Nothing is ever written beside the sibling's log. Without a "-wal" file (the sibling is not
    // running) the file alone holds the log, and its bytes are copied. With one, the sibling's
    // journal holds its newest QSOs: one snapshot of the log and its journal is copied, read
    // under the log's own locks.
    struct stat wal {};
    const bool sharedJournal =
        ::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &wal) == 0;
    copy_ = std::make_unique<PrivateCopy>();
    auto refused = [&](Check check, const QString& text = QString()) {
        copy_.reset();
        return refuse(check, text);
    };
    if (!copy_->create(size + (sharedJournal ? qint64(wal.st_size) : 0), PrivateCopy::Naming::Later))
        return refused(Check::NoRoom, copy_->errorString());
    if (sharedJournal) {
        const QString name = copy_->name();
        if (name.isEmpty()) return refused(Check::NoRoom, copy_->errorString());
        try {
            const bool done = DBModul::CopySiblingLogWithJournal(path, name, [this](qint64 copied) {
                copied_ = copied;
                observe(Work::CopyPiece);
                return !stop_.load();
            });
            if (!done) return refused(Check::Stopped);
        } catch (const SQLite::Exception& e) {
            const int code = e.getErrorCode() & 0xff;
            if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return refused(Check::WrongDatabaseFile);
            if (code == SQLITE_CANTOPEN) return refused(Check::NoDatabaseFile);
            return refused(Check::Unreadable, cannotRead(QString::fromUtf8(e.what())));
        } catch (const std::exception&) {
            return refused(Check::NoDatabaseFile);
        }
    } else {
        const bool done = copy_->copyFrom(fd, size, [this](qint64 copied) {
            copied_ = copied;
            observe(Work::CopyPiece);
            return !stop_.load();
        });
        if (!done) {
            switch (copy_->failure()) {
            case PrivateCopy::Failure::File:
                return refused(Check::Unreadable, cannotRead(copy_->errorString()));
            case PrivateCopy::Failure::Folder:
                return refused(Check::NoRoom, copy_->errorString());
            case PrivateCopy::Failure::None:
            case PrivateCopy::Failure::TooLarge: // no limit is asked for
            case PrivateCopy::Failure::Stopped:
                return refused(Check::Stopped);
            }
        }
    }
    copied_ = size;
    // A log in WAL mode says so in its header (its write and read versions 2): the copy, which
    // has no journal beside it and holds the whole log, reads the same in the rollback mode
    // (versions 1), and its reader never writes.
    unsigned char versions[2] = {};
    if (::pread(copy_->descriptor(), versions, 2, 18) == 2 && versions[0] == 2 && versions[1] == 2) {
        const unsigned char rollback[2] = {1, 1};
        if (::pwrite(copy_->descriptor(), rollback, 2, 18) != 2)
            return refused(Check::NoRoom, QStringLiteral("The copy of the file cannot be written: ") +
                                              qt_error_string(errno));
    }
    const QString name = copy_->name();
    if (name.isEmpty()) return refused(Check::NoRoom, copy_->errorString());
    try {
        db_ =
            std::make_unique<SQLite::Database>(QFile::encodeName(name).toStdString(), SQLite::OPEN_READONLY);
    } catch (const std::exception&) {
        return refused(Check::NoDatabaseFile);
    }
    setActive(db_.get());
    return std::nullopt;
}

bool LogFile::SelectAll() {
    failed_ = false;
    rows_.reset();
    if (!db_) return false;
    try {
        rows_ = DBModul::SiblingLogQSOs(*db_);
        firstRow_ = true;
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
        // The first step sorts every row: it takes as long as the log is large.
        if (firstRow_) observe(Work::FirstRow);
        firstRow_ = false;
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
