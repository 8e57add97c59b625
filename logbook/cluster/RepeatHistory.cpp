#include "logbook/cluster/RepeatHistory.h"

bool RepeatHistory::Holds(const QString& line) const {
    return lines_.contains(line.left(kCompared).toUpper());
}

bool RepeatHistory::Seen(const QString& line) {
    // Only the first characters are ever compared, so only they are kept.
    const QString key = line.left(kCompared).toUpper();
    if (lines_.contains(key)) return true;
    lines_.append(key);
    if (lines_.size() > kKeep) lines_.removeFirst();
    return false;
}
