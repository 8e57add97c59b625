#pragma once

// The main window's online services: the LoTW, eQSL and Club Log accounts and exchanges, the
// look-ups of the call, and the mail of the confirmations. WinMain inherits this part.

#include "logbook/app/AskedHook.h"

#include <QList>
#include <QString>

class WinMain_Online {
public:
    QString LotWUser, LotWPassWord, LotWLastQSL, LotWLocation, LoTWSigningPW;
    bool LoTWQSODeatails = false, LoTWOwnCallOnly = false;
    QString eQSLUser, eQSLPassWord, eQSLComment, eQSLLastQSL, eQSLQTH;
    bool eQSLuseNote = false;
    QList<int> QSLid, eQSLid;
    bool SMTPError = false, MailSentOkay = false;
    // The look-ups of the call: which service, whether their windows and locators are used, which
    // window keeps the focus.
    int QRZmode = 0;
    bool ShowQRZWin = false, ShowQRZLocator = false, UseQRZLocatorInMaps = false;
    bool QRZQSLKeepFocus = false, QRZInfoKeepFocus = false, StnGMKeepFocus = false;
    // Host of the QRZ web pages (setting "QRZWebHost").
    QString QRZWebHost = QStringLiteral("www.qrz.com");

    // While the services are a stand-in: the menu items they were chosen by ("LogClublogFullupload").
    static AskedHook asked;

protected:
    WinMain_Online();
    ~WinMain_Online() = default;
};
