#include "logbook/imports/CabrilloImportRun.h"

#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/Cabrillo.h"

namespace Imports {

CabrilloImportRun::CabrilloImportRun(const QString& file, ImportRules::PaperRule rule, QObject* parent)
    : ImportRun(parent)
    , path_(file)
    , rule_(rule)
    , file_(file) {}

std::optional<qint64> CabrilloImportRun::CountQSOMarks(const QString& file,
                                                       std::shared_ptr<const FileChecksum>* checksum) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    if (checksum) {
        auto sum = std::make_shared<FileChecksum>();
        sum->add(0, bytes.constData(), bytes.size());
        *checksum = f.isSequential() ? nullptr : std::move(sum);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream in(&buffer);
    qint64 count = 0;
    QString line;
    while (in.readLineInto(&line))
        count += Cabrillo::CountQSOMarks(line);
    return count;
}

bool CabrilloImportRun::begin() {
    if (!haveCount_)
        if (auto count = CountQSOMarks(path_, &counted_)) maximum_ = *count;
    if (!file_.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("The file cannot be read: ") + file_.errorString(), RejectedColour());
        return false;
    }
    if (counted_) {
        size_ = counted_->size();
        bytes_.reserve(qsizetype(size_) + 1);
    }
    return readLog(Keys::None);
}

bool CabrilloImportRun::changedFile() {
    if (!counted_ ||
        (bytes_.size() == size_ && counted_->matches(file_.handle(), 0, bytes_.constData(), size_)))
        return false;
    noteFileChanged();
    return true;
}

bool CabrilloImportRun::load(const QElapsedTimer& slice) {
    constexpr qint64 kPiece = 1 << 20;
    while (!timeUp(slice)) {
        // No more than the bytes counted: what was written on after the count is not read.
        const qint64 want = size_ < 0 ? kPiece : qMin(kPiece, size_ - bytes_.size());
        const qsizetype old = bytes_.size();
        bytes_.resize(old + want);
        const qint64 got = want > 0 ? file_.read(bytes_.data() + old, want) : 0;
        bytes_.resize(old + qMax<qint64>(got, 0));
        if (got < 0) {
            note(QStringLiteral("The file cannot be read: ") + file_.errorString(), RejectedColour());
            return false;
        }
        if (got > 0) continue;
        // The end: the bytes counted, or nothing of the file is stored.
        if (changedFile()) return false;
        file_.close();
        buffer_.setBuffer(&bytes_);
        buffer_.open(QIODevice::ReadOnly | QIODevice::Text);
        in_ = std::make_unique<QTextStream>(&buffer_);
        return true;
    }
    return true;
}

bool CabrilloImportRun::readSome(const QElapsedTimer& slice) {
    if (!in_) {
        if (cancelled() || !load(slice)) return false;
        if (!in_) return true; // more to read
    }
    QString line;
    while (!timeUp(slice)) {
        if (cancelled()) return false;
        if (!in_->readLineInto(&line)) return false;
        if (const QString contest = Cabrillo::ContestOfHeader(line); !contest.isEmpty())
            exchange_ = Cabrillo::ExchangeOfContest(contest);
        if (!Cabrillo::IsQSOLine(line)) continue;
        ++lines_;
        take(line);
    }
    return true;
}

void CabrilloImportRun::commit() {
    const std::size_t n = keptCount();
    if (n == 0) return;
    QStringList keys;
    keys.reserve(qsizetype(n));
    for (const QSO& q : kept())
        keys << q.dxcc->DXCC;
    // A failed batch is told by the save itself; the run goes on with the next lines.
    if (!saveKept(DBModul::Upload::Later)) {
        counts_.notSaved += qint64(n);
        return;
    }
    counts_.imported += qint64(n);
    for (const QString& key : keys)
        touch(key);
}

bool CabrilloImportRun::saveAll() {
    // The reading is over, at the end of the file or by a cancel: what was read is stored, and the
    // stored QSOs go to Club Log.
    commit();
    if (DBModul::RealTimeUpload()) DBModul::Clublog()->NewFileUploadInit();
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
    if (keptCount() >= kBatchQSOs) commit();
}

} // namespace Imports
