#include "logbook/cluster/RepeatHistory.h"

bool RepeatHistory::Seen(const QString& line) {
    // Only the first characters are ever compared, so only they are kept.
    const QString key = line.left(kCompared).toUpper();
    for (const QString& l : std::as_const(lines_))
        if (l == key) return true;
    lines_.append(key);
    if (lines_.size() > kKeep) lines_.removeFirst();
    return false;
}
