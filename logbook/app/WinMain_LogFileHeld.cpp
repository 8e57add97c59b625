// The QSOs saved while the log they go into is checked or upgraded at its opening (held), and the
// side file that keeps them for a log's next opening: written at each Save held, so that a quit, a
// kill or a crash before the log opens loses none; stored once a log opens, each only when it
// passes the Save's checks; given back (kept for the next log opened) when the log does not open.
#include "logbook/app/WinMain.h"

#include "common/platform/Notifier.h"
#include "common/platform/SideFile.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/Clublog.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <optional>
#include <utility>

namespace {

QString keptName() {
    return QStringLiteral("HeldQSOs.json");
}
QString keptFile() {
    return QDir::toNativeSeparators(SideFile::path(keptName()));
}

// Some thousands of QSOs: more than any check or quit holds, and read on the window's thread in a
// few tens of milliseconds.
constexpr qint64 kKeptLimit = qint64(4) << 20;

// A message lists this many QSOs at most, each text cut to what a line shows.
constexpr qsizetype kLinesShown = 20;
constexpr qsizetype kTextShown = 40;

// One held QSO as the operator typed it, for the messages that tell of it.
QString heldLine(const QSO& q) {
    QStringList parts{q.DateTime.left(16), q.Callsign, q.QRG, q.Mode, q.rstTX, q.rstRX};
    for (const QString& more : {q.Name, q.QTH, q.Locator, q.State, q.Manager, q.Iota, q.Power, q.note})
        if (!more.isEmpty()) parts << more;
    parts.removeAll(QString());
    for (QString& p : parts)
        if (p.size() > kTextShown) p = p.left(kTextShown - 1) + QChar(0x2026);
    return parts.join(QLatin1Char(' '));
}

QString listed(const QStringList& lines) {
    QStringList shown = lines.mid(0, kLinesShown);
    if (lines.size() > kLinesShown)
        shown << QStringLiteral("... and %1 more").arg(lines.size() - kLinesShown);
    return shown.join(QLatin1Char('\n'));
}

QStringList linesOf(const QList<QSO>& qsos) {
    QStringList lines;
    for (const QSO& q : qsos)
        lines << heldLine(q);
    return lines;
}

// This run's mark on the entries of the file that are its HeldSaves: the file is kept as they are
// held, and an entry without the mark (one a quit, a kill or a crash of an earlier run left) is a
// kept one. The quit takes the mark off.
const QString& thisRun() {
    static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return id;
}

// One entry of the file: the log it is for (empty: the next log opened), the QSO as the form gave
// it, the run that holds it, or, for an entry that reads as no QSO, what it was (written back as is).
struct KeptSave {
    QString log;
    QSO qso;
    QString run;
    std::optional<QJsonValue> raw;
};

constexpr std::pair<const char*, QString QSO::*> kQsoTexts[] = {{"datetime", &QSO::DateTime},
                                                                {"callsign", &QSO::Callsign},
                                                                {"band", &QSO::Band},
                                                                {"rstrx", &QSO::rstRX},
                                                                {"rsttx", &QSO::rstTX},
                                                                {"qrg", &QSO::QRG},
                                                                {"mode", &QSO::Mode},
                                                                {"note", &QSO::note},
                                                                {"manager", &QSO::Manager},
                                                                {"qsl", &QSO::QSL},
                                                                {"lotwqsl", &QSO::LotWQSL},
                                                                {"state", &QSO::State},
                                                                {"qslindate", &QSO::QSLInDate},
                                                                {"qsloutdate", &QSO::QSLOutDate},
                                                                {"county", &QSO::County},
                                                                {"locator", &QSO::Locator},
                                                                {"eqsl", &QSO::eQSL},
                                                                {"qslmsg", &QSO::QSLmsg},
                                                                {"iota", &QSO::Iota},
                                                                {"satmode", &QSO::SatMode},
                                                                {"satname", &QSO::SatName},
                                                                {"satrxband", &QSO::SatRxBand},
                                                                {"power", &QSO::Power},
                                                                {"name", &QSO::Name},
                                                                {"qth", &QSO::QTH},
                                                                {"prefix", &QSO::Prefix},
                                                                {"clublog", &QSO::Clublog},
                                                                {"cladif", &QSO::ClAdif}};
constexpr std::pair<const char*, QString Country::*> kCountryTexts[] = {{"dxcc", &Country::DXCC},
                                                                        {"cnt", &Country::Cnt},
                                                                        {"cntry", &Country::Cntry},
                                                                        {"dxcclocator", &Country::Locator},
                                                                        {"dxcciota", &Country::Iota}};
constexpr std::pair<const char*, qint32 Country::*> kCountryNumbers[] = {
    {"cq", &Country::Zone}, {"itu", &Country::ITU}, {"dxccadif", &Country::ADIF}};

QJsonValue keptJson(const KeptSave& k) {
    if (k.raw) return *k.raw;
    QJsonObject o{{QStringLiteral("log"), k.log}};
    if (!k.run.isEmpty()) o.insert(QStringLiteral("run"), k.run);
    for (const auto& [key, field] : kQsoTexts)
        o.insert(QLatin1String(key), k.qso.*field);
    if (k.qso.dxcc) {
        for (const auto& [key, field] : kCountryTexts)
            o.insert(QLatin1String(key), (*k.qso.dxcc).*field);
        for (const auto& [key, field] : kCountryNumbers)
            o.insert(QLatin1String(key), (*k.qso.dxcc).*field);
    }
    return o;
}

KeptSave keptOf(const QJsonValue& v) {
    KeptSave k;
    const QJsonObject o = v.toObject();
    // An entry names its log (empty for the next one opened); one that does not is no QSO of ours.
    if (!v.isObject() || !o.value(QLatin1String("log")).isString()) {
        k.raw = v;
        return k;
    }
    k.log = o.value(QLatin1String("log")).toString();
    k.run = o.value(QLatin1String("run")).toString();
    for (const auto& [key, field] : kQsoTexts)
        k.qso.*field = o.value(QLatin1String(key)).toString();
    if (o.contains(QLatin1String("dxcc"))) {
        k.qso.dxcc = std::make_shared<Country>();
        for (const auto& [key, field] : kCountryTexts)
            (*k.qso.dxcc).*field = o.value(QLatin1String(key)).toString();
        for (const auto& [key, field] : kCountryNumbers)
            (*k.qso.dxcc).*field = o.value(QLatin1String(key)).toInt();
    }
    return k;
}

// What the file holds, in the order of the Saves; nullopt with the reason when it is there but
// is refused or does not read (it is then left as it is).
std::optional<QList<KeptSave>> readKept(QString* why) {
    const SideFile::Contents c = SideFile::read(keptName(), kKeptLimit);
    if (c.absent()) return QList<KeptSave>{};
    if (c.refused()) {
        *why = c.why;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(c.bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        *why = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a list");
        return std::nullopt;
    }
    QList<KeptSave> kept;
    for (const QJsonValue& v : doc.array())
        kept << keptOf(v);
    return kept;
}

// The file replaced whole (or removed when nothing is left), so that a quit or a kill at any
// moment leaves the old list or the new one. Not synced: a disk that does not answer would hold
// the Save or the quit beyond its bound, and a kill leaves the file whole all the same.
bool writeKept(const QList<KeptSave>& kept, QString* why) {
    QJsonArray a;
    for (const KeptSave& k : kept)
        a.append(keptJson(k));
    return SideFile::write(keptName(),
                           kept.isEmpty() ? QByteArray() : QJsonDocument(a).toJson(QJsonDocument::Indented),
                           why, SaveFile::Writer::Sync::No);
}

} // namespace

qsizetype WinMain_LogFile::StoreInOrder(const QList<QSO>& qsos) {
    qsizetype stored = 0;
    while (stored < qsos.size() && DBModul::DBase() && DBModul::SaveQSOtoLog(qsos[stored])) {
        if (DBModul::RealTimeUpload()) DBModul::Clublog()->NewFileUploadInit();
        w().UpdateBandMap(qsos[stored]);
        ++stored;
    }
    if (stored > 0) {
        DBModul::LogQuery();
        w().RefreshStatusLabels();
    }
    return stored;
}

bool WinMain_LogFile::WriteHeldSaves(bool quitting) {
    QString why;
    std::optional<QList<KeptSave>> kept = readKept(&why);
    // A file that is refused or cannot be read is not overwritten: it is kept beside the new one.
    if (!kept) {
        const QString aside = SideFile::setAside(keptName());
        if (aside.isEmpty()) {
            if (!quitting && !std::exchange(KeptSavesTold, true))
                MsgBox(QStringLiteral(
                           "The QSOs saved now cannot be kept in %1, which cannot be read (%2): until "
                           "a log opens they are only in memory.")
                           .arg(keptFile(), why));
            return false;
        }
        if (!quitting && !std::exchange(KeptSavesTold, true))
            MsgBox(QStringLiteral("%1 could not be read (%2); it is kept as %3.")
                       .arg(keptFile(), why, QDir::toNativeSeparators(aside)));
        kept = QList<KeptSave>{};
    }
    QList<KeptSave> entries;
    for (KeptSave& k : *kept)
        if (k.raw || k.run != thisRun()) entries << std::move(k);
    for (const QSO& q : std::as_const(HeldSaves))
        entries << KeptSave{HeldSavesLog, q, quitting ? QString() : thisRun(), std::nullopt};
    if (writeKept(entries, &why)) return true;
    // Owed still: the next Save held, the opening or the quit writes the whole list again.
    if (!quitting && !std::exchange(KeptSavesTold, true))
        MsgBox(
            QStringLiteral("The QSOs saved now cannot be kept in %1 (%2): until a log opens they are only in "
                           "memory.")
                .arg(keptFile(), why));
    return false;
}

void WinMain_LogFile::StoreHeldSaves() {
    if (!DBModul::DBase()) return;
    const QString log = DBModul::DBase()->file();
    QString why;
    const std::optional<QList<KeptSave>> kept = readKept(&why);
    const QString file = keptFile();
    QStringList told;
    QList<KeptSave> left;
    QList<QSO> mine;
    QStringList refused;
    if (!kept) {
        if (!std::exchange(KeptSavesTold, true))
            told << QStringLiteral(
                        "The QSOs saved before the last quit cannot be read (%2); they are kept in %1.")
                        .arg(file, why);
    } else {
        bool forOthers = false;
        for (const KeptSave& k : *kept) {
            // This run's are HeldSaves; an entry that reads as no QSO stays as it is.
            if (k.run == thisRun() && !k.raw) continue;
            if (k.raw) {
                refused << QStringLiteral("an entry that reads as no QSO");
                left << k;
            } else if (k.log != log && !k.log.isEmpty()) {
                forOthers = true;
                left << k;
            } else if (const QString no = w().SavedQSORefusal(k.qso); !no.isEmpty()) {
                refused << heldLine(k.qso) + QStringLiteral(" (") + no + QLatin1Char(')');
                left << k;
            } else {
                mine << k.qso;
            }
        }
        if (mine.isEmpty() && HeldSaves.isEmpty() && forOthers && !std::exchange(KeptSavesTold, true))
            told << QStringLiteral(
                        "QSOs saved before the last quit for another log are kept in %1 until that "
                        "log is opened.")
                        .arg(file);
    }
    // Nothing to store: the file stays as it is.
    if (mine.isEmpty() && HeldSaves.isEmpty()) {
        if (!refused.isEmpty() && !std::exchange(KeptSavesTold, true))
            told << QStringLiteral(
                        "These QSOs kept in %1 would not pass the Save's checks and are not stored; "
                        "they stay in the file:\n%2")
                        .arg(file, listed(refused));
        if (!told.isEmpty()) MsgBox(told.join(QStringLiteral("\n\n")));
        return;
    }
    // The kept ones first, in the order of their Saves, then those held in this run.
    const QList<QSO> held = HeldSaves;
    const qsizetype stored = StoreInOrder(mine + held);
    const qsizetype keptStored = std::min(stored, mine.size());
    HeldSaves = held.mid(std::max<qsizetype>(0, stored - mine.size()));
    // Those not stored go into the next log opened, and stay in the file until then.
    if (!HeldSaves.isEmpty()) HeldSavesLog.clear();
    for (qsizetype i = keptStored; i < mine.size(); ++i)
        left << KeptSave{log, mine[i], {}, std::nullopt};
    for (const QSO& q : std::as_const(HeldSaves))
        left << KeptSave{HeldSavesLog, q, thisRun(), std::nullopt};
    // Taken out of the file only once stored; an unread file stays as it is.
    const bool written = !kept || writeKept(left, &why);
    if (keptStored > 0)
        told << QStringLiteral("The QSOs saved before the last quit are now stored in %1:\n%2")
                    .arg(QDir::toNativeSeparators(log), listed(linesOf(mine.mid(0, keptStored))));
    if (keptStored < mine.size())
        told << QStringLiteral(
                    "These QSOs saved before the last quit could not be stored; they are kept in %1:\n%2")
                    .arg(file, listed(linesOf(mine.mid(keptStored))));
    if (!HeldSaves.isEmpty())
        told << QStringLiteral(
                    "The QSOs saved meanwhile were not stored; they are kept, and go into the next "
                    "log opened:\n%1")
                    .arg(listed(linesOf(HeldSaves)));
    if (!refused.isEmpty())
        told << QStringLiteral(
                    "These QSOs kept in %1 would not pass the Save's checks and are not stored; they "
                    "stay in the file:\n%2")
                    .arg(file, listed(refused));
    if (!written)
        told << QStringLiteral("%1 could not be rewritten (%2): the QSOs stored are in it still.")
                    .arg(file, why);
    if (keptStored > 0 || !refused.isEmpty()) KeptSavesTold = true;
    if (!told.isEmpty()) MsgBox(told.join(QStringLiteral("\n\n")));
}

void WinMain_LogFile::KeepHeldSaves() {
    if (HeldSaves.isEmpty()) return;
    // Kept as the quit leaves them: no run's any more, for the next opening of their log.
    if (WriteHeldSaves(true)) HeldSaves.clear();
}

QString WinMain_LogFile::GiveBackHeldSaves() {
    if (HeldSaves.isEmpty()) return {};
    // Kept for the next log opened, in memory and in the file, until it is open.
    HeldSavesLog.clear();
    WriteHeldSaves();
    return QStringLiteral(
               "\n\nThe QSOs saved meanwhile were not stored; they are kept, and go into the next log "
               "opened:\n") +
           listed(linesOf(HeldSaves));
}
