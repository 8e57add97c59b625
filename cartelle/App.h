#pragma once

#include "common/ui/MenuTarget.h"

#include <QObject>
#include <QPointer>

namespace cartelle {

class WinAbout;
class WinChangeDXCC;
class WinMain;

// The editor's application object: the two change flags the main window's pages share, the
// application's menu handlers, and the single instances of the About and rename windows.
class App : public QObject, public MenuTarget {
    Q_OBJECT
public:
    App();
    ~App() override;
    // The running application object (nullptr before one exists).
    static App* instance();

    // The lists differ from the saved country data file.
    bool Datachanged = false;
    // The full-call list changed since the download and upload lists were last rebuilt.
    bool CallDataChanged = false;

    // Loads the resolver's country tables from the country data file.
    void Event_Open();
    bool _FileAbout_Action();
    bool _DXCCChangeDXCCPrefix_Action();

    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;

    // Ends the program with `code` (the event loop returns); a start that has not reached the loop
    // yet does not enter it (ProgramQuit).
    void Quit(int code);
    bool quitRequested() const;
    int quitCode() const;

    WinMain* mainWindow = nullptr;
    QPointer<WinAbout> about;
    QPointer<WinChangeDXCC> changeDXCC;
};

} // namespace cartelle
