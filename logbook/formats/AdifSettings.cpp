#include "logbook/formats/AdifSettings.h"

#include "common/platform/Resets.h"

AdifSettings::AdifSettings()
    : VersionMajor(TALVOR_VERSION_MAJOR)
    , VersionMinor(TALVOR_VERSION_MINOR)
    , VersionPatch(TALVOR_VERSION_PATCH) {}

AdifSettings& AdifSettings::current() {
    static AdifSettings settings;
    return settings;
}
static const Resets::Registration kReset(QStringLiteral("AdifSettings"), [] { AdifSettings::reset(); });

void AdifSettings::reset() {
    current() = AdifSettings();
}
