// Least stand-ins for what later subsystems provide; see WinMain_StandIns.h.
#include "WinMain.h"

#include "LocalLink.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

void DoEventsOnce() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace StandIns {
QStringList calls;
bool tracing = false;
void record(const QString& what) {
    if (tracing) calls << what;
}
} // namespace StandIns

StandInWindows& standInWindows() {
    static StandInWindows w;
    return w;
}

#ifdef TALVOR_TRCVR_STANDIN
namespace TRCVR {
bool RTTYMapping = false, RTTYMapping2 = false, UseMKforTRX = false;
int IcomRTTYMode1 = 0, IcomRTTYDataMode1 = 0, IcomRTTYFilter1 = 0, IcomPSKMode1 = 0, IcomPSKDataMode1 = 0,
    IcomPSKFilter1 = 0;
int IcomRTTYMode2 = 0, IcomRTTYDataMode2 = 0, IcomRTTYFilter2 = 0, IcomPSKMode2 = 0, IcomPSKDataMode2 = 0,
    IcomPSKFilter2 = 0;
int K3_RTTY_DataMode_1 = 0, K3_RTTY_DataSubMode_1 = 0, K3_PSK_DataMode_1 = 0, K3_PSK_DataSubMode_1 = 0;
int K3_RTTY_DataMode_2 = 0, K3_RTTY_DataSubMode_2 = 0, K3_PSK_DataMode_2 = 0, K3_PSK_DataSubMode_2 = 0;
bool CWReverse1 = false, CWReverse2 = false, IgnoreSSB1 = false, IgnoreSSB2 = false, Synch1To2 = false,
     Synch2To1 = false;
bool SdrDxUsesTCP1 = false, SdrDxUsesTCP2 = false;
int RxPort1 = 0, TxPort1 = 0, SdrDxTcpPort1 = 0, RxPort2 = 0, TxPort2 = 0, SdrDxTcpPort2 = 0;
QString SdrDxAddress1, SdrDxAddress2;
int RTTYPTTMode = 0, TRXType = 0;
void TXInit() {
    StandIns::record("TRCVR.TXInit");
}
} // namespace TRCVR
#endif

#ifdef TALVOR_FLDIGI_STANDIN
namespace FLdigi {
QStringList FldigiCommand;
QString FldHost = "localhost";
int FldPort = 7362;
QString lastRequest;
QStringList sent;

void FldInit(WinMain& w) {
    StandIns::record("FLdigi.FldInit");
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    FldHost = p.root->GetString("FldHost", "localhost");
    FldPort = p.root->GetInteger("FldPort", 7362);
    if (p.root->GetBoolean("FldReadTRX", false))
        w.TimerFldigiReadQRG->start();
    else
        w.TimerFldigiReadQRG->stop();
}

static QByteArray methodCall(const QString& method, const QString& param = {}, bool isDouble = false) {
    QByteArray body = "<?xml version=\"1.0\"?><methodCall><methodName>" + method.toLatin1() + "</methodName>";
    // Every argument is escaped: a queued text must not be able to change the request.
    if (!param.isNull()) {
        const QByteArray value = param.toHtmlEscaped().toLatin1();
        body += "<params><param><value>" +
                (isDouble ? "<double>" + value + "</double>" : "<string>" + value + "</string>") +
                "</value></param></params>";
    }
    return body + "</methodCall>";
}

void SendTimedCommand(WinMain& w) {
    if (FldigiCommand.isEmpty()) return;
    const QString entry = FldigiCommand.takeFirst();
    const QString name = entry.section(',', 0, 0), arg = entry.section(',', 1);
    QByteArray body;
    if (name == "AskForQRG")
        body = methodCall("main.get_frequency");
    else if (name == "AskForMode")
        body = methodCall("modem.get_name");
    else if (name == "AskForCall")
        body = methodCall("log.get_call");
    else if (name == "SetMode")
        body = methodCall("modem.set_by_name", arg);
    else if (name == "SetQRG")
        body = methodCall("main.set_frequency", arg, true);
    else if (name == "SendCallsign")
        body = methodCall("log.set_call", w.EditCall->text());
    else
        return;
    lastRequest = name;
    sent << name;
    QNetworkRequest req(QUrl(QString("http://%1:%2/RPC2").arg(FldHost).arg(FldPort)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml");
    w.HTTPRPC->post(req, body);
}

void ParseData(WinMain&, const QByteArray& content) {
    StandIns::record("FLdigi.ParseData " + lastRequest + " " + QString::number(content.size()));
}
void CheckForNewQso() {
    StandIns::record("FLdigi.CheckForNewQso");
}
} // namespace FLdigi
#endif

#if !__has_include("QRZ.h")
namespace QRZ {
void QRZInit() {
    StandIns::record("QRZ.QRZInit");
}
void QRZDeInit() {
    StandIns::record("QRZ.QRZDeInit");
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    p.root->SetString("QRZSessionKey", "stand-in-qrz-key");
    p.Save();
}
} // namespace QRZ
#endif
#if !__has_include("HamQTH.h")
namespace HamQTH {
QString UserName, Password;
QStringList CallsToQuery;
void QTHInit() {
    StandIns::record("HamQTH.QTHInit");
}
void QTHDeInit() {
    StandIns::record("HamQTH.QTHDeInit");
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    p.root->SetString("QTHSessionKey", "stand-in-qth-key");
    p.Save();
}
} // namespace HamQTH
#endif
#if !__has_include("UCSDB.h")
namespace UCSDB {
bool TolvikDLallowed = false;
void Init() {
    StandIns::record(QString("UCSDB.Init %1").arg(TolvikDLallowed));
}
} // namespace UCSDB
#endif
#if !__has_include("Talk.h")
namespace Talk {
void SpellInit() {
    StandIns::record("Talk.SpellInit");
}
} // namespace Talk
#endif
#if !__has_include("DXSpots.h")
namespace DXSpots {
int ManagerLimit = 0, IotaLimit = 0;
bool SaveSpots = false;
} // namespace DXSpots
#endif

// ---- The main window's operations that the rig and keyer ports own ------------------------------
// Compiled only while the rig ports' source is absent. They are ordinary definitions, not weak ones:
// in a static library a weak stand-in would silently keep the owner's definition out whenever
// nothing else pulls the owner's object in, while a second ordinary definition fails the link.
#if !__has_include("../rig/WinMain_RigPorts.cpp")
void WinMain::InitCW() {
    StandIns::record(QString("InitCW %1").arg(CW_Interface_Org));
    CWtoSend.clear();
    CW_Interface = CW_Interface_Org;
}
void WinMain::TXPortInit() {
    StandIns::record("TXPortInit");
    TrxQRG = 0;
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    const bool inUse = p.root->GetInteger("TRCVRType", 0) > 0;
    BevelTRX1->setVisible(inUse);
    if (TRCVR::UseMKforTRX && inUse) {
        if (!IPCRouter->isConnected()) ExternalActions::RunScript("StartPontaleur", {});
        MK_TRX_Init_String = "InitTRXPort,8,3,0,0,0";
    }
    if (!BevelTRX1->isHidden()) {
        BevelTRX1->setChecked(true);
        BevelTRX2->setChecked(false);
    }
}
void WinMain::TXPortInit2() {
    StandIns::record("TXPortInit2");
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    BevelTRX2->setVisible(p.root->GetInteger("TRCVRType2", 0) > 0);
    if (!BevelTRX2->isHidden()) {
        BevelTRX2->setChecked(true);
        BevelTRX1->setChecked(false);
    }
}
void WinMain::TrxInfoFromMK(const QByteArray& b) {
    StandIns::record("TrxInfoFromMK " + b.toHex());
}
void WinMain::SendCWMem(int n) {
    StandIns::record(QString("SendCWMem %1").arg(n));
}
void WinMain::CancelCW() {
    StandIns::record("CancelCW");
}
#endif
