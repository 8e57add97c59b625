#pragma once

// The whole main window. It includes every part's header (they are its base classes), so a file
// that includes it is recompiled whenever any part changes. Outside logbook/app only the parts' own
// files include it, and files that hold the window as one object, each saying why on the line above;
// every other subsystem reaches the window through MainWindow.h and its own part's header.

#include "common/ui/FormControls.h"
#include "common/ui/MenuTarget.h"
#include "logbook/app/App.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/app/WinMain_Form.h"
#include "logbook/app/WinMain_Frame.h"
#include "logbook/app/WinMain_LogFile.h"
#include "logbook/app/WinMain_Save.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/records/Country.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <memory>

class LocalLink;

// The main logging window: one part per subsystem that owns members of it, each holding that
// subsystem's state and handlers. The controls are the parts' shared base (the form fills in their
// design); the window itself keeps the form's construction and the toolkit's event overrides.
class WinMain : public QMainWindow,
                public MenuTarget,
                public virtual WinMain_Form,
                public WinMain_RigPorts,
                public WinMain_Online,
                public WinMain_LogFile,
                public WinMain_Save,
                public WinMain_Entry,
                public WinMain_Frame,
                public MainWindowFace {
public:
    explicit WinMain(QWidget* parent = nullptr);
    ~WinMain() override;

    // The menu dispatch and enabling of the parts' tables.
    bool menuAction(const QString& name, int index) override;
    void enableMenuItems() override;

    // Controls (the members are WinMain_Form's)
    // Installs the menu bar and creates the 152 control instances with their design.
    void createFormControls();
    // A control by its name, with the index for a member of a control array (`Rect`, 2).
    QObject* formControl(const QString& name, int index = -1) const;
    // The menu items the window has handlers for: those of its parts' tables.
    bool hasMenuHandler(const QString& name) const override;

    // The three links' paths; the sibling programs use these. Tests give their own paths.
    void SetLinkPaths(const QString& router, const QString& mavrette, const QString& cartelle);

    // The log list's column widths as comma-separated text, and its sort.
    QString ListLogColumnWidths() const;
    void SetListLogColumnWidths(const QString& w);
    // A stored set of widths: one of 28 (the first start's defaults, older versions' sets) gets
    // the five later columns' first-start widths and a Power column wide enough for its texts.
    void SetStoredListLogColumnWidths(const QString& w);
    // The Power column widened to show the power box's texts ("High Power") whole.
    void FitListLogPowerColumn();
    int ListLogSortedColumn() const;
    void SetListLogSortedColumn(int c);
    int ListLogSortDirection() const;
    void SetListLogSortDirection(int d);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class WinMain_Frame;
    void createFrameControls();
    // The log database fills the log list and the form through this window while it lives.
    void attachToLogDatabase();
    void detachFromLogDatabase();
    std::unique_ptr<DBModul::MainWindowLink> dbLink_;
    void wireFrame();
    void setLinkLabel(QLabel* label, bool up);
    void recoverLink(LocalLink* link, QLabel* label);
    bool closed_ = false;
    QSet<int> heldFunctionKeys_;
};
