#pragma once

// The country module's tables, shared by its source files. Not part of the module's interface.

#include "common/records/Country.h"
#include "common/records/DXCC.h"
#include "common/records/Prefixtype.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace DXCC::detail {

struct Tables {
    // Position 0 of each list is a placeholder, so rows count from 1 as everywhere in the module.
    std::vector<Prefixtype> Prefix{1};
    std::vector<Prefixtype> FullCall{1};
    std::vector<Country> DXEntry{1};
    bool valid = false;

    // Upper-case text -> positions in list order, so the first row that matches in list order is
    // still the one found, without a pass over thousands of rows per search.
    QHash<QString, QList<qint32>> prefixIndex;
    QHash<QString, QList<qint32>> fullCallIndex;
    QHash<QString, qint32> keyIndex; // upper-case key -> first entry
    QHash<qint32, qint32> adifIndex; // ADIF number -> first entry
    qsizetype longestPrefix = 0;

    // Keys already reported missing since this load: a cluster full of spots of one bad row must
    // not raise a message box per spot.
    QSet<QString> reportedKeys;

    void buildIndexes();
};

Tables& tables();
void replaceTables(std::unique_ptr<Tables> t);

// Key prefix of the first row of `index` (into `rows`) valid on the SQL date, or "".
QString searchDated(const std::vector<Prefixtype>& rows, const QHash<QString, QList<qint32>>& index,
                    const QString& upperText, const QString& sqlDate);

// Upper case one character at a time, so positions never move (toUpper turns some letters into
// two). Every comparison of calls, prefixes and keys in the module goes through it.
inline QString upper(const QString& s) {
    QString u(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        u[i] = s[i].toUpper();
    return u;
}

inline QString sqlDate(const QDateTime& d) {
    return d.date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace DXCC::detail
