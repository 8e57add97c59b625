// The colour editor's and the appearance window's surroundings, built here so that their header
// names the windows only.
#include "logbook/settings/tests/SchemeWindowTest.h"

#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"

#include <QMainWindow>

SchemeWindowTest::SchemeWindowTest() = default;
SchemeWindowTest::~SchemeWindowTest() = default;

void SchemeWindowTest::SetUp() {
    DBModul::Reset();
    bar = std::make_unique<MenuBar1>();
    app = std::make_unique<App>();
    app->SetDefaultColours();
    w = MainWindowKit::Open();
    app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
}

void SchemeWindowTest::TearDown() {
    MainWindowKit::CloseAll(w, app, bar);
}
