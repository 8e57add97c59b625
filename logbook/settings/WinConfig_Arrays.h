#pragma once

#include "common/ui/FormEventMap.h"
#include "logbook/settings/WinConfigPages.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>

// The settings window's fifteen control arrays: their members' indexes, the settings key prefix
// of each (a member's key is the prefix and its index in decimal), the events their one handler
// per kind receives, and the change group those handlers mark. Load and save code builds every
// member's key from here, so no key is spelled twice.
struct WinConfigArray {
    const char* name;
    const char* indexes;   // "0-12", "0-5,7,8"
    const char* keyPrefix; // "" for the label arrays, which store nothing
    std::array<std::optional<FormEvent>, 2> events;
    std::optional<Group> group; // the group the handlers mark
};

std::span<const WinConfigArray> winConfigArrays();
const WinConfigArray* winConfigArray(const QString& name);
// The member indexes of an array, rising.
QList<int> winConfigArrayIndexes(const WinConfigArray& array);
// The settings key of member `index`: "CheckDXCont_3", "CWText1"; empty for a label array.
QString winConfigArrayKey(const WinConfigArray& array, int index);
