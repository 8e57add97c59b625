#pragma once

// The main window's state that the rest of the logbook reads and writes: the own station, the QSO
// being edited, the last values the form carried over, the context menus' lists and the headings.
// A part of its own, so that a subsystem reading it through the window's face (MainWindow.h) does
// not see the frame's start-up, links and timers. WinMain inherits it.

#include "common/records/Country.h"
#include "common/records/RecordsSettings.h"
#include "logbook/formats/AdifSettings.h"

#include <QString>
#include <QStringList>

class WinMain_State {
public:
    // The own call and name of the open log: the ADIF module's settings are their storage.
    QString& MyName = AdifSettings::current().MyName;
    QString& MyCall = AdifSettings::current().MyCall;
    QString MyLocator;
    Country CntrySet;
    bool QSOedit = false;
    // The date order and the distance unit: the records' settings are their storage, which the date
    // and distance helpers read.
    QString& DateFormat = RecordsSettings::current().DateFormat;
    int UTCOffset = 0;
    int hdg = 0;
    int SoundMode = 0;
    bool AutoUTC = false;
    QString qrg, LastQrg, LastNote, LastCall, LastManager, LastRST, LastLoggedQRG, LastUsedLocator;
    QString LastLocator;
    bool DoNotSearch = false;
    qint32& DistancesIn = RecordsSettings::current().DistancesIn;
    int TwilightHoehe = 0;
    int LastUsedPowerIndex = 0;
    bool AutoActivate = false;
    bool ModeChangeFromExtern = false, EditSearch = false;
    int IDtoEdit = 0;
    // Imported watts become a power class: the ADIF module's setting is its storage.
    bool& PowerAsText = AdifSettings::current().PowerAsText;
    QString LastUsedPower, EditQSLDefaultText;
    bool ShowCounties = false, ResetRST = false;
    QStringList ContextManager, ContextIOTA, ContextCounty;
    int hdg2station = 0, hdg2country = 0;
    double qrgAtLastCallChange = 0;
    // Whether the save button answers Return and Enter (a main window has no default button).
    bool PushSaveQSODefault = true;

protected:
    WinMain_State() = default;
    ~WinMain_State() = default;
};
