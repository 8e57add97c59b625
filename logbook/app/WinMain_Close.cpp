// Closing the main window: the local links go down, the window's own state is saved, and the
// program ends.
#include "logbook/app/WinMain.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/rig/TransceiverPorts.h"

#include <QCloseEvent>

bool WinMain_Frame::CancelClose(bool) {
    IPCCartelle->close();
    IPCRouter->close();
    IPCMavrette->close();
    return false;
}

void WinMain::closeEvent(QCloseEvent* e) {
    if (CancelClose(false)) {
        e->ignore();
        return;
    }
    e->accept();
    Event_Close();
}

void WinMain_Frame::Event_Close() {
    if (w().closed_) return;
    w().closed_ = true;
    // A close before the first paint: what waited for it runs now (the log's name remembered; the
    // look-ups read their state, unless the program is ending, before it is written back).
    RunAfterFirstPaint();
    // The program ends with this close: the quit has begun (it has already when the quit's
    // sequence closes the window).
    ProgramQuit::begin();
    // A close that came before start-up had read the window's settings (a quit in the middle of
    // it) leaves what is stored of them as it was: the controls hold the form's defaults, not what
    // the operator had.
    if (!windowSettingsUnread_) SaveWindowSettings();
    theApp().WinMainIsOpen = false;

    // Each of these loads, changes and saves the file after us, so their keys land on top; a
    // look-up that never read its session key in this run has none of its own to store.
    if (!lookupsUnread_) {
        QRZ::QRZDeInit();
        HamQTH::QTHDeInit();
    }
    // Their keys are handed to the keyring without waiting: the program ends once it has them, or
    // once the quit's bound for keyring calls has passed.
    CredentialStore::afterWrites(nullptr, [quit = quitProgram] {
        if (quit) quit(0);
    });
}

void WinMain_Frame::SaveWindowSettings() {
    // A fresh load: what is on disk now, not what the start-up read.
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    plistDict& d = *prefs.root;

    d.SetInteger("Autodate", PopupDate->currentIndex());
    d.SetInteger("Logmode", PopLog->currentIndex());
    d.SetWindow("WinMain", &w());
    d.SetBoolean("WinMainAuto", w().AutoActivate);
    d.SetString(DisclosureLogList->isChecked() ? "ListLogWiths" : "ListLogWithsExpanded",
                w().ListLogColumnWidths());
    d.SetPopup(PopupMode);

    auto on = [this](const char* item) { return mark(QLatin1String(item)); };
    d.SetBoolean("ClearAfterQSY", on("Menu_Log_ClearAfterQSY"));
    d.SetBoolean("AutoShowQrzWebPage", on("QSO_ShowWebpage"));
    d.SetBoolean("AutoQRZ2Log", on("QSOMenu_QSO_Add2Log"));
    d.SetBoolean("AutoGM", on("MapsAutoGoogleMaps"));
    d.SetBoolean("AutoGE", on("MapsAutoGoogleEarth"));
    d.SetBoolean("ShowPrevQSOs", on("LogShowprevQSOs"));
    d.SetBoolean("SpeakCallCheckResult", on("LogSpeakcallcheckresults"));

    d.SetInteger("LogSortedColumn", w().ListLogSortedColumn());
    if (w().ListLogSortedColumn() >= 0) d.SetInteger("LogColumnSortDirection", w().ListLogSortDirection());
    d.SetBoolean("ShowSearchOptions", on("LogShowSearchoptions"));
    d.SetInteger("ComboPower", ComboPower->currentIndex());
    d.SetString("ComboPowerText", ComboPower->currentText());
    d.SetBoolean("AutoQrzCall", on("QSOAutoqrzcomlookup"));
    d.SetBoolean("AutoQTHCall", on("QSOMenu_AutoQTHcomLookup"));
    d.SetBoolean("AutoQrzQsl", on("QSLAutoqrzcomQSLLookup"));
    d.SetBoolean("AutoCallGm", on("MapsAutoStationGoogleMaps"));
    d.SetBoolean("AutoTrxToggle", on("TransceiverAutoToggleTRX"));
    d.SetBoolean("AutoFldigiLog", on("Menu_DigiMenu_Fldigi_AutoCheckLog"));
    d.SetBoolean("CmSendData", on("cMSendData"));

    // Only a default paper-QSL state is kept, never a loaded QSO's.
    const QString qsl = EditQSL->text();
    if (qsl.compare("W", Qt::CaseInsensitive) == 0 || qsl == "-") d.SetString("PaperQSLdefault", qsl);

    const TransceiverPorts& trx = w().ports();
    if (trx.Shown(1) && trx.Shown(2)) {
        if (const int active = trx.Active()) d.SetInteger("ActiveTRX", active);
    } else {
        d.SetInteger("ActiveTRX", 0);
    }
    prefs.Save();
}
