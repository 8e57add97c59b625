#pragma once

// What the media tests start from: private folders, a recording notifier and launcher, the stand-ins
// recording, no speech, the country data built for the program, the clock fixed, and a main window
// with the own locator that neither quits the test program nor reaches the network. The window is
// built in MediaTestSupport.cpp and reached by the window kit, so the tests are not recompiled when
// the main window's form or state changes.

#include "common/platform/ExternalActions.h"
#include "logbook/app/EntrySpeech.h"
#include "logbook/app/tests/StandInRecorder.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <memory>

class App;
class MenuBar1;
class QMainWindow;

class MediaWindowTest : public ::testing::Test {
protected:
    TempXdg xdg;
    ScopedRecordingNotifier notes;
    ExternalActions::Recorder launches;
    StandInRecorder asked;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<QMainWindow> w;
    int quitCode = -1;
    RecordingSpeech speech;

    MediaWindowTest();
    ~MediaWindowTest() override;
    void SetUp() override;
    void TearDown() override;

    // A new log file in the temporary folder, made the program's log.
    void makeLog();
};
