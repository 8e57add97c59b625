#pragma once

// The fldigi link: requests to the digital-mode program's XML-RPC interface, one at a time from a
// queue, and the parsing of its replies.

#include "logbook/app/AskedHook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class WinMain;

namespace FLdigi {

extern QStringList FldigiCommand;
extern QString FldHost;
extern int FldPort;
// The request whose reply is awaited.
extern QString lastRequest;

void FldInit(WinMain& w);
void SendTimedCommand(WinMain& w);
void ParseData(WinMain& w, const QByteArray& content);
void CheckForNewQso();

// While the link is a stand-in: what it was asked ("FLdigi.FldInit"), and every request sent.
extern AskedHook asked;
extern QStringList sent;

} // namespace FLdigi
