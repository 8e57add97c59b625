// Pindral_StandIn: the sibling program's QSO list read line by line, until the log imports are built.
#include "logbook/formats/Pindral.h"

#include "common/platform/Resets.h"
#include "common/records/DXCC.h"

#include <QDateTime>
#include <QFile>

#include <memory>
#include <vector>

namespace Pindral {

namespace {
// The list as loaded, and the read position.
std::vector<QSO> list;
std::size_t pos = 0;
const Resets::Registration kReset(QStringLiteral("Pindral"), [] {
    list.clear();
    pos = 0;
});
} // namespace

int PindralInit(const QString& file) {
    list.clear();
    pos = 0;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const QStringList c = line.split(QLatin1Char('\t'));
        QSO q;
        q.DateTime = c.value(0);
        q.Callsign = c.value(1);
        q.Band = c.value(2);
        q.Mode = c.value(3);
        q.rstTX = q.rstRX = c.value(4);
        q.QSL = c.value(5);
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(
            q.Callsign, QDateTime::fromString(q.DateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        list.push_back(q);
    }
    return int(list.size());
}
std::optional<QSO> GetPindralQSO() {
    if (pos >= list.size()) return std::nullopt;
    return list[pos++];
}
} // namespace Pindral
