#pragma once

// Least stand-ins for the windows and modules that the application object's commands reach while
// their own folders are still being built. Each window stand-in is a plain hidden widget that keeps
// what the commands read and write and records what it was asked (AppStandins::requests), so the
// commands are tested now. Module blocks are compiled only while the real header is absent.

#include "WinMain_StandIns.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace AppStandins {

// What was asked of windows that do not exist yet, in order: "show:WinSearch", "modal:WinConfig",
// "sheet:WinDxMacro:WinTerminal" and the like. A "show:" request opens the stand-in window, which
// sets its open flag on the application object as the window itself will (the flags the quit
// writes), so every way of opening a window is remembered alike.
extern QStringList requests;
void request(const QString& what);
// The application object's open flag of a window ("WinCW": App::WinCWisOpen); null for a window
// without one or while there is no application object.
bool* openFlag(const QString& window);

// A look-up result window (the drawer or the look-up web window) with its map pane.
class LookupWindow {
public:
    explicit LookupWindow(const QString& name);
    QString objectName;
    bool HamQTHinfo = false;
    QList<QStringList> ListQrz; // rows: label, value
    int rowCount() const { return int(ListQrz.size()); }
    QString cell(int row, int column) const { return ListQrz.value(row).value(column); }
    // Map pane: the caption (drawer's group box) or title (map view), the last static-map address
    // without its size part, the marker position, and what the web view was given last.
    QString caption;
    QString url;
    double lat = 0, long_ = 0;
    QSize viewSize{500, 400};
    QString loadedUrl, loadedHtml;
};
LookupWindow& WinDrawer();
LookupWindow& WinHTML();
LookupWindow& WinGMLocatorView();

// A telnet cluster terminal.
class TerminalWindow : public QWidget {
public:
    TerminalWindow();
    int myindex = 0;
    int clusterRows = 3; // entries of the node pop-up
    int PopCluster = 0;  // its selected entry
    bool AutoConnect = false;
    bool connectPushed = false;
    QList<int> pushedDX; // macro buttons pressed
};
// Open terminal windows in the program's window order; the first element with myindex 1 is the
// shared instance.
std::vector<std::unique_ptr<TerminalWindow>>& terminals();

// An additional band map.
class AddBandMapWindow : public QWidget {
public:
    AddBandMapWindow();
    int PopBand = 4;
};
std::vector<std::unique_ptr<AddBandMapWindow>>& addBandMaps();

// The master band map: created hidden, hides instead of closing. These two are its only state:
// every stand-in that creates, shows or asks about the band map reads and writes them.
extern bool bandMapExists, bandMapShown;
// The digital-mode window's polling timer.
extern bool rttyPollActive;
// The VHF solar-data window and its banner snippet.
extern bool sunDataVHFOpen;
extern QString sunDataVHFLink;

// Closes every stand-in window and forgets all requests.
void reset();

} // namespace AppStandins

// ---- Modules of later subsystems --------------------------------------------------------------------
#if !__has_include("TRCVR.h")
namespace TRCVR {
extern int TRXType2;
extern bool K3isConnected;
void PTTSwitch(bool on);
void TXDeInit();
void TXDeInit2();
} // namespace TRCVR
#endif

#if !__has_include("HamQTH.h")
namespace HamQTH {
extern bool HideWarning;
}
#endif
#if !__has_include("QRZ.h")
namespace QRZ {
extern bool HideWarning;
}
#endif

#if !__has_include("DXSpots.h")
namespace DXSpots {
void ImportDxSpots(const QString& file);
}
#endif
