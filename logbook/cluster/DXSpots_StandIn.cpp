// DXSpots_StandIn: the spot database's settings, rows and answers, until the database is built.
#include "common/platform/Resets.h"
#include "logbook/cluster/DXSpots.h"

namespace DXSpots {

int ManagerLimit = 0, IotaLimit = 0;
bool SaveSpots = false;
AskedHook asked{lcCluster};
std::vector<DxSpotRecord> saved;
std::map<QString, QStringList> managers, iotas;

void reset() {
    saved.clear();
    managers.clear();
    iotas.clear();
}

void SaveDX(const DxSpotRecord& r) {
    asked(QStringLiteral("DXSpots.SaveDX ") + r.dxcall);
    saved.push_back(r);
}

void ImportDxSpots(const QString& file) {
    asked(QStringLiteral("DXSpots.ImportDxSpots:") + file);
}

static QStringList answer(const std::map<QString, QStringList>& m, const QString& call) {
    if (call.size() <= 2) return {};
    const auto it = m.find(call);
    return it == m.end() ? QStringList() : it->second;
}

QStringList SearchForQSLInfoInSpots(const QString& call) {
    asked(QStringLiteral("DXSpots.SearchForQSLInfoInSpots ") + call);
    return answer(managers, call);
}

QStringList SearchForIotaInfoInSpots(const QString& call) {
    asked(QStringLiteral("DXSpots.SearchForIotaInfoInSpots ") + call);
    return answer(iotas, call);
}


const Resets::Registration kReset(QStringLiteral("DXSpots"), [] {
    reset();
    ManagerLimit = IotaLimit = 0;
    SaveSpots = false;
    asked.install(nullptr);
});

} // namespace DXSpots
