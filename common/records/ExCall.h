#pragma once

#include <QDateTime>
#include <QString>

// One former own call sign of the user with the period in which it was used.
struct ExCall {
    QString callsign;
    QDateTime fromdate;
    QDateTime todate;
};
