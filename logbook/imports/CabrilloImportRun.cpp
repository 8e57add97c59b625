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
                                                      std::optional<FileIdentity>* identity) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    if (identity) *identity = FileIdentity::OfDescriptor(f.handle());
    QTextStream in(&f);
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
    opened_ = FileIdentity::OfDescriptor(file_.handle());
    // Cut or replaced since it was counted.
    if (counted_ && changedFile(counted_)) return false;
    if (opened_) bytes_.reserve(qsizetype(opened_->size) + 1);
    return readLog(Keys::None);
}

bool CabrilloImportRun::changedFile(const std::optional<FileIdentity>& noted) {
    const std::optional<FileIdentity> now = FileIdentity::OfDescriptor(file_.handle());
    if (noted && now && noted->unchangedIn(*now)) return false;
    if (!noted && !now) return false; // not a regular file: nothing to compare
    noteFileChanged();
    return true;
}

bool CabrilloImportRun::load(const QElapsedTimer& slice) {
    constexpr qint64 kPiece = 1 << 20;
    while (!timeUp(slice)) {
        const qsizetype old = bytes_.size();
        bytes_.resize(old + kPiece);
        const qint64 got = file_.read(bytes_.data() + old, kPiece);
        bytes_.resize(old + qMax<qint64>(got, 0));
        if (got < 0) {
            note(QStringLiteral("The file cannot be read: ") + file_.errorString(), RejectedColour());
            return false;
        }
        if (got > 0) continue;
        // The end: the file as it was opened, or nothing of it is stored.
        if (changedFile(opened_)) return false;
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

bool CabrilloImportRun::saveAll() {
    // The reading is over, at the end of the file or by a cancel: the stored QSOs go to Club Log.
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
    if (!DBModul::SaveQSOtoLog(q)) {
        ++counts_.notSaved;
        return;
    }
    ++counts_.imported;
    touch(key);
}

} // namespace Imports
