#pragma once

// A main window in private folders whose QSO form takes what the other windows hand over (the net
// control, the contest runner, the media window): the country data file built for the program, the
// own station's locator, the clock fixed in UTC, the network counted as unreachable, a quit that
// only records its code, the form's stand-ins and its speech recording, and a log file of its own
// when asked. The window is built in EntryFormFixture.cpp, so the tests are not recompiled with
// its form.

#include "common/platform/ExternalActions.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/EntrySpeech.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/StandInRecorder.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

class QMainWindow;

class EntryFormFixture : public ::testing::Test {
protected:
    TempXdg xdg;
    ScopedRecordingNotifier notes;
    ExternalActions::Recorder launches;
    StandInRecorder asked;
    RecordingSpeech speech;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<QMainWindow> w;
    int quitCode = -1;

    EntryFormFixture();
    ~EntryFormFixture() override;
    void SetUp() override;
    void TearDown() override;

    // A control of the window's form by name.
    template <class T> T* control(const QString& name) const { return MainWindowKit::Control<T>(*w, name); }

    // Writes settings before the window opens.
    template <typename F> void writePrefs(F&& fill) {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        fill(*p.root);
        p.Save();
    }
    // A new log file in the temporary folder, made the program's log.
    void makeLog() { ASSERT_TRUE(DBModul::CreateDBFile(xdg.path(QStringLiteral("Fixture"))).has_value()); }
    // The form valid for a new QSO but for the call: a date and time typed, 20 m CW, reports,
    // QSLs wanted, power.
    void fillFormButCall();
};
