#pragma once

// What the colour editor's and the appearance window's tests share: private folders, a recording
// notifier, the application object with its menu bar and a main window; every window the test
// opened goes at the end.

#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/TestSession.h"

#include <gtest/gtest.h>

#include <memory>

class SchemeWindowTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<WinMain> w;

    void SetUp() override {
        DBModul::Reset();
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        app->SetDefaultColours();
        w = std::make_unique<WinMain>();
        app->AdoptMainWindow(w.get());
    }
    void TearDown() override {
        for (WinTerminal* t : WinTerminal::Open())
            delete t;
        Resets::all();
        app->AdoptMainWindow(nullptr);
        w.reset();
        app.reset();
        bar.reset();
        DBModul::Reset();
    }
};
