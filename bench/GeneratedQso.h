#pragma once

// The generated QSOs of the log benchmarks: the n-th QSO of a log that began at `start`, one QSO
// every `secondsApart`, with random band, mode and confirmation letters. Call and country are the
// caller's.
#include "common/records/QSO.h"

#include <QDateTime>
#include <QRandomGenerator>

inline void fillGeneratedQso(QSO& q, QRandomGenerator& rng, int n, const QDateTime& start, qint64 secondsApart) {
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
