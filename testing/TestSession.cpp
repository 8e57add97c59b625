#include "testing/TestSession.h"

#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"

#include <QTimeZone>

QDateTime TestSession::defaultMoment() {
    return QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
}

TestSession::TestSession() {
    Resets::all();
    Notifier::install(&notifier);
    ExternalActions::installRecorder(&actions);
    Clock::fix(defaultMoment());
}

TestSession::~TestSession() {
    // The resets take out the hooks (notifier, recorder) before these members go away.
    Resets::all();
}
