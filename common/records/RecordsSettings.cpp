#include "common/records/RecordsSettings.h"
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
