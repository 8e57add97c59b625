#pragma once

// What the tests that open the registered windows by name share: what the windows need to open
// (the maps their pictures, some windows a log, the packet-radio terminal its TNC) and the one
// window shown beside the main window.

#include "logbook/app/tests/AppTest.h"

#include "logbook/db/DBModul.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QWidget>

#include <memory>

class FakeTnc;
class WinTerminal;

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

// The telnet terminal number 1 opened as the Window menu's telnet item opens it. It opens only
// with a log: without one, `log` is the log for its opening and is closed again after it.
WinTerminal* openFirstTerminal(const QString& log);

// The settings name `tnc` as the packet-radio terminal's port.
void nameTncPort(const FakeTnc& tnc);

// The packet-radio terminal open on a TNC of its own while this lives: the TNC named in the
// settings as its port, the terminal opened by its name as its Window-menu item opens it (with a
// log open, finding its port through the application object's main window), and closed at the end.
class OpenTnc {
public:
    OpenTnc();
    ~OpenTnc();
    OpenTnc(const OpenTnc&) = delete;
    OpenTnc& operator=(const OpenTnc&) = delete;

    bool isOpen() const;

private:
    std::unique_ptr<FakeTnc> tnc_;
};
