#pragma once

// The spot database: QSL managers and IOTA references taken from cluster spots, stored and
// searched by call.

#include "logbook/app/AskedHook.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace DXSpots {

extern int ManagerLimit, IotaLimit;
extern bool SaveSpots;

// One row of the table `dxspot`.
struct DxSpotRecord {
    QString dxcall, manager, iota, datetime, spot;
};
void SaveDX(const DxSpotRecord& record);
void ImportDxSpots(const QString& file);
QStringList SearchForQSLInfoInSpots(const QString& call);
QStringList SearchForIotaInfoInSpots(const QString& call);

// While the module is a stand-in: what it was asked ("DXSpots.SaveDX T2AB"), the rows it was
// given, and the answers of its searches by call.
extern AskedHook asked;
extern std::vector<DxSpotRecord> saved;
extern std::map<QString, QStringList> managers, iotas;
void reset();

} // namespace DXSpots
