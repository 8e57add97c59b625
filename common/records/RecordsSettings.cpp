#include "common/records/RecordsSettings.h"
#include "common/platform/Resets.h"
#include "common/records/RecordsTexts.h"

#include <utility>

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

namespace {
thread_local RecordsSettings* heldHere = nullptr;
} // namespace

RecordsSettings& RecordsSettings::current() {
    return heldHere ? *heldHere : settingsInstance();
}

RecordsSettings::HeldOnThisThread::HeldOnThisThread(RecordsSettings copy)
    : copy_(std::move(copy))
    , before_(heldHere) {
    heldHere = &copy_;
}

RecordsSettings::HeldOnThisThread::~HeldOnThisThread() {
    heldHere = before_;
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
