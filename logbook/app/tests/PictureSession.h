#pragma once

// What the picture programs of `make screenshot` start from: private settings folders, the
// application, a notifier that never waits, the application object with its menu bar and the colour
// scheme's defaults, as on a first start.

#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "testing/RecordingNotifier.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

struct PictureSession {
    QTemporaryDir home;
    std::unique_ptr<QApplication> qapp;
    ScopedRecordingNotifier notes;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;

    PictureSession(int& argc, char** argv) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
        qapp = std::make_unique<QApplication>(argc, argv);
        app = std::make_unique<App>();
        bar = std::make_unique<MenuBar1>();
        bar->setApplicationTarget(app.get());
        app->SetDefaultColours();
    }
};
