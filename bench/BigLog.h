#pragma once

// Generated logs of the log benchmarks: n QSOs of about 30,000 distinct calls of the super-check
// list, one every five minutes from 2005 on, written once into the build folder's bench-data and
// reused by every later run (a million QSOs take a while to write). BIG=1 in the environment asks
// for the million-QSO cases.
#include "bench/GeneratedQso.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <SQLiteCpp/SQLiteCpp.h>

#include <vector>

namespace bench {

inline bool bigRuns() {
    return qEnvironmentVariableIntValue("BIG") == 1;
}

// The calls the generated QSOs are made with.
inline const QStringList& generatorCalls() {
    static const QStringList calls = [] {
        QStringList c;
        QFile scp(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
        if (scp.open(QIODevice::ReadOnly))
            for (const QByteArray& line : scp.readAll().split('\n'))
                if (!line.isEmpty() && !line.startsWith('#')) c << QString::fromLatin1(line.trimmed());
        if (c.isEmpty())
            for (int i = 0; i < 5000; ++i)
                c << QStringLiteral("DL%1ABC").arg(i % 10);
        return c;
    }();
    return calls;
}

// QSOs `from` to `from + count - 1` of the generated log (the same QSOs on every run). The
// country data must be loaded.
inline std::vector<QSO> generatedQsos(int from, int count) {
    const QStringList& calls = generatorCalls();
    const int distinct = std::min<int>(int(calls.size()), 30000);
    static QHash<QString, std::shared_ptr<Country>> countries;
    std::vector<QSO> qsos;
    qsos.reserve(std::size_t(count));
    const QDateTime start(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = from; i < from + count; ++i) {
        QRandomGenerator rng(quint32(4711 + i));
        QSO q;
        q.Callsign = calls[int(rng.bounded(distinct))];
        fillGeneratedQso(q, rng, i, start, 5 * 60);
        auto& c = countries[q.Callsign];
        if (!c) c = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2005, 1, 1)));
        q.dxcc = c;
        q.SetPrefix();
        qsos.push_back(std::move(q));
    }
    return qsos;
}

// Whether a generated log was written with the country data loaded: its QSOs then have their
// countries and their status is cached. One written without has neither.
inline bool withCountries(const QString& file) {
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet("select exists(select 1 from dxlist) and "
                             "exists(select 1 from logbook where replace(ifnull(dxcc, ''), '?', '') <> '')")
                   .getInt() == 1;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

// The generated log of n QSOs in the build folder, made on first use (and made again when an
// earlier run wrote it without countries). The country data must be loaded. Empty when it cannot
// be written.
inline QString generatedLog(int n) {
    if (!DXCC::DXCCBaseValid()) {
        qWarning("The generated log is made only with the country data loaded.");
        return {};
    }
    const QString dir = QStringLiteral(BENCH_DATA_DIR);
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/Log%1.rsd").arg(n);
    if (QFile::exists(file)) {
        if (withCountries(file)) return file;
        QFile::remove(file);
    }
    const QString part = dir + QStringLiteral("/Log%1-part").arg(n);
    QFile::remove(part + QStringLiteral(".rsd"));
    const auto made = DBModul::CreateDBFile(part);
    if (!made) return {};
    DBModul::SetDBase(*made);
    for (int from = 0; from < n; from += 100000)
        if (!DBModul::SaveAllQSOsToLog(generatedQsos(from, std::min(100000, n - from)))) return {};
    DBModul::ClearDBase();
    return QFile::rename(*made, file) ? file : QString();
}

} // namespace bench
