#include "logbook/cluster/RepeatHistory.h"

bool RepeatHistory::Seen(const QString& line) {
    const QString upper = line.toUpper();
    const QStringView key = QStringView(upper).left(kCompared);
    for (const QString& l : std::as_const(lines_))
        if (QStringView(l).left(kCompared) == key) return true;
    lines_.append(upper);
    if (lines_.size() > kKeep) lines_.removeFirst();
    return false;
}
