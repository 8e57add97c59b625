#include "common/records/RecordsSettings.h"
#include "common/platform/Resets.h"
#include "common/records/RecordsTexts.h"

namespace {
RecordsSettings& settingsInstance() {
    static RecordsSettings s;
    return s;
}
RecordsTexts& textsInstance() {
    static RecordsTexts t;
    return t;
}
const Resets::Registration kResetSettings(QStringLiteral("RecordsSettings"),
                                          [] { RecordsSettings::reset(); });
const Resets::Registration kResetTexts(QStringLiteral("RecordsTexts"), [] { RecordsTexts::reset(); });
} // namespace

RecordsSettings& RecordsSettings::current() {
    return settingsInstance();
}

void RecordsSettings::reset() {
    settingsInstance() = RecordsSettings{};
}

RecordsTexts& RecordsTexts::current() {
    return textsInstance();
}
void RecordsTexts::reset() {
    textsInstance() = RecordsTexts{};
}
