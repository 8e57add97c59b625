// The fldigi link tests' main window, built here so that their header names it only.
#include "logbook/operating/tests/FLdigiTestSupport.h"

#include <QMainWindow>

FLdigiTest::FLdigiTest() = default;
FLdigiTest::~FLdigiTest() = default;

void FLdigiTest::SetUp() {
    migtest::loadCountries(session->xdg);
    app = std::make_unique<App>();
    bar = std::make_unique<MenuBar1>();
    w = MainWindowKit::Open();
    MainWindowKit::SetQuit(*w, [](int) {});
    MainWindowKit::SetLinkPaths(*w, session->xdg.path("router"), session->xdg.path("mavrette"),
                                session->xdg.path("cartelle"));
}

void FLdigiTest::TearDown() {
    w.reset();
    bar.reset();
    app.reset();
    session.reset();
}

MainWindowFace& FLdigiTest::face() {
    return MainWindowKit::Face(*w);
}
