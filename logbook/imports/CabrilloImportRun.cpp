#include "logbook/imports/CabrilloImportRun.h"

#include "common/platform/OwnedThread.h"

#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/Cabrillo.h"
#include "logbook/formats/TextLines.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Imports {

namespace {

std::function<void()>& pieceObserver() {
    static std::function<void()> observer;
    return observer;
}
const Resets::Registration kReset(QStringLiteral("CabrilloImportRun"), [] { pieceObserver() = nullptr; });

constexpr qint64 kPiece = qint64(1) << 20;

// Opens the regular file `path` (a link to one is one) into `file` without waiting: a named pipe
// put under the name is refused at once rather than waited on (its other end may never come).
// Why it cannot, or nothing.
QString openRegular(const QString& path, QFile& file) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return qt_error_string(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QStringLiteral("not a regular file");
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}

} // namespace

void CabrilloImportRun::SetPieceObserver(std::function<void()> observer) {
    pieceObserver() = std::move(observer);
}

CabrilloImportRun::CabrilloImportRun(const QString& file, ImportRules::PaperRule rule, QObject* parent)
    : ImportRun(parent)
    , path_(file)
    , rule_(rule)
    , file_(file) {}

// The copy may be large: its close, which frees its blocks, is no work for the window's thread.
CabrilloImportRun::~CabrilloImportRun() {
    OwnedThread::LetGo(std::shared_ptr<PrivateCopy>(std::move(copy_)));
}

std::optional<qint64> CabrilloImportRun::CountQSOMarks(const QString& file,
                                                       std::shared_ptr<const FileChecksum>* checksum,
                                                       const std::atomic<bool>* stop,
                                                       std::atomic<qint64>* read) {
    QFile f;
    if (!openRegular(file, f).isEmpty()) return std::nullopt;
    auto sum = std::make_shared<FileChecksum>();
    const std::unique_ptr<char[]> buffer(new char[std::size_t(kPiece)]);
    TextLines lines;
    QString line;
    qint64 count = 0, at = 0;
    for (;;) {
        if (stop && stop->load()) return std::nullopt;
        if (pieceObserver()) pieceObserver()();
        const qint64 n = f.read(buffer.get(), kPiece);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        sum->add(at, buffer.get(), n);
        at += n;
        if (read) *read = at;
        lines.add(QByteArrayView(buffer.get(), n));
        while (lines.next(line))
            count += Cabrillo::CountQSOMarks(line);
    }
    if (lines.last(line)) count += Cabrillo::CountQSOMarks(line);
    if (checksum) *checksum = std::move(sum);
    return count;
}

bool CabrilloImportRun::begin() {
    if (!haveCount_)
        if (auto count = CountQSOMarks(path_, &counted_)) maximum_ = *count;
    if (const QString why = openRegular(path_, file_); !why.isEmpty()) {
        note(QStringLiteral("The file cannot be read: ") + why, RejectedColour());
        return false;
    }
    if (counted_) size_ = counted_->size();
    copy_ = std::make_unique<PrivateCopy>();
    if (!copy_->create(size_ < 0 ? 0 : size_)) {
        note(copy_->errorString(), RejectedColour());
        return false;
    }
    return readLog(Keys::None);
}

bool CabrilloImportRun::load(const QElapsedTimer& slice) {
    if (!piece_) piece_.reset(new char[std::size_t(kPiece)]);
    char* const buffer = piece_.get();
    while (!timeUp(slice)) {
        if (pieceObserver()) pieceObserver()();
        // No more than the bytes counted: what was written on after the count is not read.
        const qint64 want = size_ < 0 ? kPiece : qMin(kPiece, size_ - loaded_);
        const qint64 got = want > 0 ? file_.read(buffer, want) : 0;
        if (got < 0) {
            note(QStringLiteral("The file cannot be read: ") + file_.errorString(), RejectedColour());
            return false;
        }
        if (got > 0) {
            // Each piece is compared with the count's bytes as it comes: other bytes are another
            // file, and nothing of it is stored.
            if (counted_ && !counted_->matches(file_.handle(), loaded_, buffer, got)) {
                noteFileChanged();
                return false;
            }
            if (!copy_->write(loaded_, buffer, got)) {
                note(copy_->errorString(), RejectedColour());
                return false;
            }
            loaded_ += got;
            continue;
        }
        // The end: the bytes counted (a file cut since is another file), or nothing is stored.
        if (counted_ && loaded_ != size_) {
            noteFileChanged();
            return false;
        }
        file_.close();
        loadedWhole_ = true;
        lines_.reset(copy_.get(), loaded_);
        piece_.reset();
        return true;
    }
    return true;
}

bool CabrilloImportRun::nextLine(QString& line) {
    if (lines_.next(line)) return true;
    if (lines_.error() != 0) {
        note(QStringLiteral("The copy of the file cannot be read: ") + qt_error_string(lines_.error()),
             RejectedColour());
        cancel(); // what was stored stays; the rest is not read
    }
    return false;
}

bool CabrilloImportRun::readSome(const QElapsedTimer& slice) {
    if (!loadedWhole_) {
        if (cancelled() || !load(slice)) return false;
        if (!loadedWhole_) return true; // more to read
    }
    QString line;
    while (!timeUp(slice)) {
        if (cancelled()) return false;
        if (!nextLine(line)) return false;
        if (const QString contest = Cabrillo::ContestOfHeader(line); !contest.isEmpty())
            exchange_ = Cabrillo::ExchangeOfContest(contest);
        if (!Cabrillo::IsQSOLine(line)) continue;
        ++qsoLines_;
        take(line);
    }
    return true;
}

void CabrilloImportRun::take(const QString& text) {
    ++counts_.read;
    Cabrillo::Line line = Cabrillo::ReadQSOLine(text, exchange_);
    const QString upper = text.toUpper();
    if (!line.ok) {
        reject(line.error, upper);
        return;
    }
    QSO& q = line.qso;
    q.LotWQSL = QStringLiteral("W");
    q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, ImportRules::SqlDate(q.DateTime)));
    const QString& key = q.dxcc->DXCC;
    const ImportRules::PaperDecision d =
        ImportRules::PaperQSL(rule_, ImportRules::Source::Cabrillo, key, q.Band, q.Mode, cachedStatus());
    q.QSL = d.qsl;
    if (!d.note.isEmpty()) addEntry({Entry::Kind::CountryNote, {}, d.note, NoteColour()});
    if (key.isEmpty() || key == QLatin1String("??") || DXCC::mBandtox(q.Band) < 1)
        addEntry({Entry::Kind::Unresolved, {}, upper, RejectedColour()});
    keep(std::move(q));
    if (keptCount() >= kBatchQSOs) commitKept();
}

} // namespace Imports
