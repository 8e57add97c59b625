// The colour editor's and the appearance window's surroundings, built here so that their header
// names the windows only.
#include "logbook/settings/tests/SchemeWindowTest.h"

#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"

SchemeWindowTest::SchemeWindowTest() = default;
SchemeWindowTest::~SchemeWindowTest() = default;

void SchemeWindowTest::SetUp() {
    DBModul::Reset();
    bar = std::make_unique<MenuBar1>();
    app = std::make_unique<App>();
    app->SetDefaultColours();
    w = std::make_unique<WinMain>();
    app->AdoptMainWindow(w.get());
}

void SchemeWindowTest::TearDown() {
    for (WinTerminal* t : WinTerminal::Open())
        delete t;
    Resets::all();
    app->AdoptMainWindow(nullptr);
    w.reset();
    app.reset();
    bar.reset();
    DBModul::Reset();
}
