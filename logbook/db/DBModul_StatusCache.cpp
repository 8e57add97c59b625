// Reading the whole country status cache at once, for the statistics that list every country.
#include "logbook/db/DBModul_StatusCache.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"

namespace DBModul {

QHash<QString, QString> GetAllDXCCInfo() {
    QHash<QString, QString> all;
    if (!OpenDB()) return all;
    LogDatabase& db = *DBase();
    {
        detail::RawStatement q(db, "select dxcc, info from dxlist");
        if (q.ok()) {
            // The same texts as the look-up by key: a null status reads as the empty text.
            while (q.step() == SQLITE_ROW)
                if (!q.isNull(0)) all.insert(q.text(0), q.text(1));
        }
    }
    db.Close();
    return all;
}

} // namespace DBModul
