/*
 * Turns a column-width text into pixel widths and applies them to a header. Widths first reads the
 * entries into fixed widths and shares, then divides what the fixed ones leave; Apply hides the
 * columns that come out at 0.
 */
#include "logbook/cluster/SpotColumns.h"

#include <QHeaderView>
#include <QStringList>

#include <cmath>

namespace SpotColumns {

QList<int> Widths(const QString& text, int columns, int total) {
    const QStringList entries = text.split(u',');
    QList<int> out(columns, 0);
    QList<double> shares(columns, 0.0);
    double shareSum = 0;
    int fixed = 0;
    for (int c = 0; c < columns; ++c) {
        const QString e = entries.value(c).trimmed();
        if (e.endsWith(u'*')) {
            const QString n = e.chopped(1).trimmed();
            bool ok = true;
            const double share = n.isEmpty() ? 1.0 : n.toDouble(&ok);
            if (ok && share > 0) {
                shares[c] = share;
                shareSum += share;
            }
        } else {
            // Text that is no integer converts to 0 and a negative number is raised to 0, so an
            // entry can't enlarge the rest.
            out[c] = qMax(0, e.toInt());
            fixed += out[c];
        }
    }
    if (shareSum > 0) {
        // The shares are rounded so that together they fill the rest exactly.
        const int rest = qMax(0, total - fixed);
        // Rounding the running total, not each share, stops errors adding up: "*,*,*" in 100
        // pixels ends at 33, 67 and 100, giving 33, 34 and 33.
        double before = 0;
        int given = 0;
        for (int c = 0; c < columns; ++c) {
            if (shares[c] <= 0) continue;
            before += shares[c];
            const int upTo = int(std::lround(rest * before / shareSum));
            out[c] = upTo - given;
            given = upTo;
        }
    }
    return out;
}

void Apply(QHeaderView* header, const QString& text, int total) {
    const QList<int> w = Widths(text, header->count(), total);
    for (int c = 0; c < header->count(); ++c) {
        if (w[c] <= 0) {
            header->hideSection(c);
        } else {
            header->showSection(c);
            header->resizeSection(c, w[c]);
        }
    }
}

} // namespace SpotColumns
