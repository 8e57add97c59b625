#pragma once

// What the tests that open the registered windows by name share: what the windows need to open
// (the maps their pictures, some windows a log) and the one window shown beside the main window.

#include "logbook/app/tests/AppTest.h"

#include "logbook/db/DBModul.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

inline void seedWindowSurroundings(AppFixture& f) {
    QDir().mkpath(f.xdg.dataFolder());
    for (const char* picture : {"Weltkarte_Mit.jpg", "Weltkarte_Ohne.jpg", "sun.bmp", "Pin_Blue.bmp",
                                "Pin_Blue_Mirror.bmp", "Pin_Red.bmp", "Pin_Red_Mirror.bmp"})
        QFile::copy(QString::fromLocal8Bit(f.oldShare) + "/" + picture, f.xdg.dataFolder() + "/" + picture);
    DBModul::SetDBase(f.xdg.path("Log.rsd"));
}

// The one window shown beside the main window, or null.
inline QWidget* shownWindow(const QWidget* main) {
    QWidget* shown = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t != main && t->isVisible() && !t->inherits("QMenu")) {
            if (shown) return nullptr;
            shown = t;
        }
    return shown;
}
