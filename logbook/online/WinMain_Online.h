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

    // While the services are a stand-in: the menu items they were chosen by ("LogClublogFullupload").
    static AskedHook asked;

protected:
    WinMain_Online();
    ~WinMain_Online() = default;
};
