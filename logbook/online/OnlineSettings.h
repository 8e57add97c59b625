#pragma once

// The online services' accounts and choices as the Preferences window shows and sets them: the
// window takes a copy from the online part, changes what its controls hold and hands it back.

#include <QString>

struct OnlineSettings {
    QString LotWUser, LotWPassWord, LotWLastQSL, LotWLocation, LoTWSigningPW;
    bool LoTWQSODeatails = false, LoTWOwnCallOnly = false;
    QString eQSLUser, eQSLPassWord, eQSLComment, eQSLLastQSL, eQSLQTH;
    bool eQSLuseNote = false;
    // Which look-up service answers for the call.
    int QRZmode = 0;
};
