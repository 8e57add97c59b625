#pragma once

// What the colour editor's and the appearance window's tests share: private folders, a recording
// notifier, the application object with its menu bar and a main window; every window the test
// opened goes at the end.

#include "testing/TestSession.h"

#include <gtest/gtest.h>

#include <memory>

// Built in SchemeWindowTest.cpp: a test includes the headers of the windows it drives itself.
class App;
class MenuBar1;
class QMainWindow;

class SchemeWindowTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<QMainWindow> w;

    SchemeWindowTest();
    ~SchemeWindowTest() override;
    void SetUp() override;
    void TearDown() override;
};
