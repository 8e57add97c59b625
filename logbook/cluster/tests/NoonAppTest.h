#pragma once

// A fixture for the spot windows: an application with its default colours, in a test session
// whose clock stands at noon UTC on a fixed day; every process state is reset afterwards.

#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "testing/TestSession.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

class NoonAppTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<App> app;
    const QDateTime now{QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc()};

    void SetUp() override {
        app = std::make_unique<App>();
        app->SetDefaultColours();
        s.fixClock(now);
    }
    void TearDown() override {
        Resets::all();
        app.reset();
    }
};
