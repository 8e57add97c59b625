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

std::optional<qint64> CabrilloImportRun::CountQSOMarks(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QTextStream in(&f);
    qint64 count = 0;
    QString line;
    while (in.readLineInto(&line))
        count += Cabrillo::CountQSOMarks(line);
    return count;
}

bool CabrilloImportRun::begin() {
    if (auto count = CountQSOMarks(path_)) maximum_ = *count;
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Text)) {
        note(QStringLiteral("The file cannot be read: ") + file_.errorString(), RejectedColour());
        return false;
    }
    if (!readLog(Keys::None)) return false;
    in_ = std::make_unique<QTextStream>(&file_);
    return true;
}

bool CabrilloImportRun::readSome(const QElapsedTimer& slice) {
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
