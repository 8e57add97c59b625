#include "logbook/formats/AdifSettings.h"

AdifSettings::AdifSettings()
    : VersionMajor(TALVOR_VERSION_MAJOR)
    , VersionMinor(TALVOR_VERSION_MINOR)
    , VersionPatch(TALVOR_VERSION_PATCH) {}

AdifSettings& AdifSettings::current() {
    static AdifSettings settings;
    return settings;
}

void AdifSettings::reset() {
    current() = AdifSettings();
}
