// FLdigi_StandIn: the fldigi link's settings and request queue, until its reply parsing is built.
#include "logbook/operating/FLdigi.h"

#include "common/platform/Logging.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/app/WinMain.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace FLdigi {
QStringList FldigiCommand;
QString FldHost = "localhost";
int FldPort = 7362;
QString lastRequest;
QStringList sent;
AskedHook asked{lcOperating};

void FldInit(WinMain& w) {
    asked(QStringLiteral("FLdigi.FldInit"));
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
    qCDebug(lcOperating()).noquote() << "fldigi request" << name << "to" << FldHost << FldPort;
    QNetworkRequest req(QUrl(QString("http://%1:%2/RPC2").arg(FldHost).arg(FldPort)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml");
    w.HTTPRPC->post(req, body);
}

void ParseData(WinMain&, const QByteArray& content) {
    asked(QStringLiteral("FLdigi.ParseData ") + lastRequest + QLatin1Char(' ') +
          QString::number(content.size()));
}
void CheckForNewQso() {
    asked(QStringLiteral("FLdigi.CheckForNewQso"));
}

const Resets::Registration kReset(QStringLiteral("FLdigi"), [] {
    FldigiCommand.clear();
    FldHost = QStringLiteral("localhost");
    FldPort = 7362;
    lastRequest.clear();
    sent.clear();
    asked.install(nullptr);
});

} // namespace FLdigi
