#pragma once

// The generated QSOs of the log benchmarks: the n-th QSO of a log that began at `start`, one QSO
// every `secondsApart`, with random band, mode and confirmation letters. Call and country are the
// caller's.
#include "common/records/DXCC.h"
#include "common/records/QSO.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

inline void fillGeneratedQso(QSO& q, QRandomGenerator& rng, int n, const QDateTime& start,
                             qint64 secondsApart) {
    static const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
    static const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FM", "PSK31"};
    static const char* letters[] = {"", "W", "S", "R", "X", "-"};
    q.DateTime = start.addSecs(qint64(n) * secondsApart).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    q.Band = QString::fromLatin1(bands[rng.bounded(11)]);
    q.Mode = QString::fromLatin1(modes[rng.bounded(6)]);
    q.QRG = QStringLiteral("14025");
    q.rstTX = q.rstRX = QStringLiteral("599");
    q.QSL = QString::fromLatin1(letters[rng.bounded(6)]);
    q.LotWQSL = QString::fromLatin1(letters[rng.bounded(6)]);
    q.eQSL = QString::fromLatin1(letters[rng.bounded(6)]);
    q.note = QStringLiteral("generated QSO %1").arg(n);
    q.Name = QStringLiteral("Op");
    q.QTH = QStringLiteral("Somewhere");
}

// The calls of the public list of active contest calls (MASTER.SCP from hamradio-files), or 5,000
// of `fallback`'s where the list is missing.
inline QStringList scpCalls(const std::function<QString(int)>& fallback) {
    QStringList calls;
    QFile scp(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
    if (scp.open(QIODevice::ReadOnly))
        for (const QByteArray& line : scp.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith('#')) calls << QString::fromLatin1(line.trimmed());
    if (calls.isEmpty())
        for (int i = 0; i < 5000; ++i)
            calls << fallback(i);
    return calls;
}

// A log of `count` generated QSOs from 2005 on, five minutes apart, each with its country resolved:
// operators work the same stations again, so the calls come from the first 30,000 of `calls`.
inline std::vector<QSO> generatedLog(const QStringList& calls, int count, QRandomGenerator& rng) {
    const int distinct = std::min<int>(int(calls.size()), 30000);
    std::vector<QSO> qsos;
    qsos.reserve(count);
    for (int i = 0; i < count; ++i) {
        QSO q;
        q.Callsign = calls[int(rng.bounded(distinct))];
        fillGeneratedQso(q, rng, i, QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC), 5 * 60);
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2005, 1, 1)));
        q.SetPrefix();
        qsos.push_back(std::move(q));
    }
    return qsos;
}
