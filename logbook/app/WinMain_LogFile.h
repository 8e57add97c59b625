#pragma once

// The main window's log-file operations and commands: opening a log with its version check, the Log
// and File menus' log commands, the ADIF export and the map, cluster, spot-database, speech and
// band-map commands of the QSO form. WinMain inherits this part; its menu table is in
// WinMain_LogFile.cpp.

#include "logbook/app/WinMain_Form.h"

#include "common/records/QSO.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class WinMain;
namespace DBModul {
struct MigrationResult;
}
namespace Imports {
class ExportRun;
}

class WinMain_LogFile : public virtual WinMain_Form {
public:
    // What an opening does with the QSO list: reads it in the view it shows, or leaves it to the
    // caller, whose next step reads it in another view anyway (the start-up's saved view mode).
    enum class ListAfterOpening { Read, LeftToCaller };
    // Opens a log: the version check and its one upgrade step, then the common opening steps, and
    // `then` once the opening has ended, however it ended. A log of an older version is upgraded
    // off the window's thread (DBModul::MigrationRun): the call returns at once, the log open
    // before stays the open one meanwhile, and the opening ends (the list read whatever `list`
    // says) when the step has. Refused (with a beep) while another log's upgrade runs.
    void LogInit(const QString& file, ListAfterOpening list = ListAfterOpening::Read,
                 std::function<void()> then = {});
    // Opens a log as the open command does once a file is chosen: when it cannot be opened, the log
    // open before is opened again. Refused (with a beep) while a QSO is edited or saved, an export
    // or import runs, or a log is upgraded. True when the file is the open log afterwards (false
    // while its upgrade still runs: it opens, or the log before is opened again, when that ends).
    bool OpenLogFile(const QString& file);
    // Asks for a new log's name ("Log" proposed) and creates it, ".rsd" added once: the file for
    // LogInit, or nothing when cancelled or refused. The new-log command and the first run use it.
    std::optional<QString> CreateNewLog();
    // Log and File menus: new, open, the imports' entry points, the recount, the ADIF export.
    bool menu_LogNewLog_Action();
    bool menu_LogOpenLog_Action();
    bool menu_LogImportADIF_Action();
    bool menu_LogImportCabrillo_Action();
    bool menu_LogImportPindral_Action();
    bool menu_FileRecountDXCCs_Action();
    bool menu_LogImportPindralQSL_Action();
    bool menu_LogExportADIF_Action();
    // Cluster, maps, spot database, speech and band map.
    bool menu_ClusterCommandAnnlastloggedQSO_Action();
    bool menu_MapsDXCCinGoogleMaps_Action();
    bool menu_MapsDXCCinGoogleEarth_Action();
    bool menu_MapsCallinGoogleMaps_Action();
    bool menu_MapsCallinGoogleEarth_Action();
    bool menu_MapsAutoStationGoogleMaps_Action();
    bool menu_QSOAddCalltoDXspotDB_Action();
    bool menu_LogSpeakcallcheckresults_Action();
    bool menu_QSOAddCalltoBandMap_Action();
    // Shows the refusal of the commands that change many QSOs at once (a cluster terminal open, or
    // no log open); true when the command must not run.
    bool RefuseLogWideCommand();
    // The file name the ADIF export proposes for an own call: a call holding "/" or other characters
    // a file name cannot carry still gives one plain name.
    static QString ExportFileName(const QString& myCall);
    // The cluster announcement of a QSO; control characters of the texts are dropped, so no text
    // can end the line early and add a second command.
    static QByteArray AnnounceLine(const QString& lastQrg, const QString& lastLoggedQrg, const QString& call,
                                   const QString& manager);

    // Set when an opening ended in a restart request: the program is quitting.
    bool LogRestartRequested = false;
    // The display option that gives the window's text controls a fixed-width font at every opening.
    bool FixedWidthFonts = false;
    // Set while the ADIF export (off the window's thread) or the QSO-list import (which lets the
    // event loop run) runs: a second start meanwhile would write the file or save the list twice.
    bool LogExportRunning = false;
    bool QSOListImportRunning = false;
    // Set while an older log's upgrade step runs off the window's thread at its opening.
    bool LogUpgrading = false;
    // Set while a log changed since its last clean close is checked for damage, or a log whose
    // count is not known is counted, or a log's owed switch to pages given back piece by piece
    // runs, off the window's thread at its opening.
    bool LogChecking = false;
    // The new QSOs saved while the log being checked or upgraded is the only one, each as the form
    // stood at its Save, in order: stored once a log is open; when the log does not open they are
    // kept for the next log opened. The side file "HeldQSOs.json" of the settings folder keeps them
    // from their Save on (WriteHeldSaves), so that a kill or a crash loses none.
    QList<QSO> HeldSaves;
    // The log HeldSaves are for: the one checked or upgraded when the first of them was saved;
    // empty once they wait for the next log opened.
    QString HeldSavesLog;
    // Writes the file as HeldSaves stand (the Save that holds one calls it), beside the QSOs earlier
    // runs kept there; `quitting`: as the quit leaves them, for their log's next opening
    // (StoreHeldSaves), told nothing. A file there that cannot be read is moved aside, not
    // overwritten. False (told once) when it could not be written: the next call writes it all.
    bool WriteHeldSaves(bool quitting = false);
    // The quit's keeping of HeldSaves (WriteHeldSaves as the quit leaves them), which then lets them
    // go. Nothing is written when none is held.
    void KeepHeldSaves();
    // This run has told the operator of the kept QSOs it could not store or keep: once a run is
    // enough.
    bool KeptSavesTold = false;
    // Set while it runs a step after which the program asks for a restart and quits.
    bool LogUpgradeEndsTheRun = false;
    // The count line of the log's list. While a log is checked, counted or upgraded with none
    // open, the line says that instead; the list's line comes back when that work ends.
    void ShowCountLine(const QString& text);
    // The ADIF export's thread, a child of the window, made at the first export.
    Imports::ExportRun* LogExport = nullptr;

protected:
    WinMain_LogFile() = default;
    ~WinMain_LogFile() = default;

private:
    // What the window says of a log's opening work off the window's thread (the title names the
    // log; the count line tells it while no log is open), and its end.
    enum class LogWork { Checking, Counting, Upgrading, GivingSpaceBack };
    void ShowLogWork(const QString& path, LogWork work);
    void EndLogWork();
    struct LogWorkShown {
        bool shown = false;
        QString line, titleBefore, countLine;
    } LogWorkText;
    // Stores into the log just opened, in order, the QSOs earlier runs kept for it (or for the next
    // log opened) that pass the Save's checks, then HeldSaves, and tells the operator what was
    // stored, what was not and where those are kept.
    void StoreHeldSaves();
    // Stores `qsos` into the open log one after another until one is refused (the store tells
    // why), and brings the list and the band map up to date: how many were stored.
    qsizetype StoreInOrder(const QList<QSO>& qsos);

    // Gives HeldSaves back to the operator when their log does not open: the text to add to the
    // message that tells why (every held QSO, one line each; empty when none). They are kept, in
    // memory and in the file, for the next log opened.
    QString GiveBackHeldSaves();
    // The opening of a file found sound: the switch to pages given back piece by piece that the
    // log owes (off the window's thread), then LogInitSound.
    void LogInitSwitched(const QString& path, ListAfterOpening list, std::function<void()> then);
    // The opening of a file found sound: the version check, any upgrade step, then LogInitChecked.
    void LogInitSound(const QString& path, ListAfterOpening list, std::function<void()> then);
    // The opening once the version check and any upgrade step have ended, with their result.
    void LogInitChecked(const QString& path, ListAfterOpening list, const DBModul::MigrationResult& r);
    WinMain& w();
    const WinMain& w() const;
};
