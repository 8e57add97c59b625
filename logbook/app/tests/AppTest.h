#pragma once

// What the application object's tests share: private folders, a recording notifier, a recorder of
// outside actions, a fresh menu bar and an application object that never ends the test program.

#include "common/platform/ExternalActions.h"
#include "common/platform/ProgramQuit.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/StandInRecorder.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct AppFixture {
    TempXdg xdg;
    ScopedRecordingNotifier notifier;
    ExternalActions::Recorder actions;
    StandInRecorder asked;
    QTemporaryDir emptyShare; // no shipped data: nothing is seeded into the data folder
    QByteArray oldShare = qgetenv("TALVOR_SHARE_DIR");
    MenuBar1 bar;
    App app;
    int quits = 0;

    AppFixture() {
        // A fresh program's: no quit has begun.
        ProgramQuit::reset();
        qputenv("TALVOR_SHARE_DIR", QFile::encodeName(emptyShare.path()));
        Paths::reset();
        resetStandIns();
        ExternalActions::reset();
        ExternalActions::installRecorder(&actions);
        app.networkAvailable = [] { return true; };
        app.quitProgram = [this] { ++quits; };
        app.linkPaths = {xdg.path("router"), xdg.path("mavrette"), xdg.path("cartelle")};
        bar.setApplicationTarget(&app);
    }
    ~AppFixture() {
        ExternalActions::installRecorder(nullptr);
        resetStandIns();
        qputenv("TALVOR_SHARE_DIR", oldShare);
        Paths::reset();
    }

    QString prefsPath() const { return Paths::preferencesFile("TalvorOwn.plist"); }
    void writeData(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(xdg.dataFolder());
        QFile f(xdg.dataFolder() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};
