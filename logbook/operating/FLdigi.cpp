// The fldigi link's state, its settings, the command queue and the six requests.
#include "logbook/operating/FLdigi.h"

#include "common/platform/HttpTransfer.h"
#include "common/platform/Logging.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"

#include <QPointer>
#include <QTimeZone>
#include <QUrl>

namespace FLdigi {

QString Host;
int Port = 0;
bool SendTrxData = false;
bool ReadTRXData = false;
QString LastCmd;
QString LastQRG;
QString FlDigiPath;
QDateTime LastQSO;
QDateTime LastChange;
QStringList FldigiCommand;

constexpr int kSocketPort = 7362;
int FldPort = kSocketPort;
QStringList sent;
AskedHook asked{lcOperating, AskedHook::Kind::Built};

namespace {

constexpr int kSentKept = 100;
const QString kSqlFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QDateTime kLongAgo = QDateTime(QDate(1978, 1, 1), QTime(0, 0), QTimeZone::utc());

// The request whose answer is awaited: an abandoned one's answer never reaches the form.
QPointer<HttpTransfer> inFlight;
QString inFlightCall;

QDateTime sqlDateTime(const QString& text) {
    QDateTime t = QDateTime::fromString(text.trimmed(), kSqlFormat);
    if (!t.isValid()) return {};
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// A newer request abandons the one in flight: its reply, should it still come, is not ours.
void abandonInFlight() {
    if (!inFlight) return;
    HttpTransfer* old = inFlight;
    inFlight = nullptr;
    old->abort();
    old->deleteLater();
}

void post(MainWindowFace& w, const QString& name, const QByteArray& body) {
    const Server server = ServerOf(Host, Port);
    const QUrl url = RpcUrl(server.host, server.port);
    abandonInFlight();
    FldPort = server.port;
    LastCmd = name;
    sent << name;
    if (sent.size() > kSentKept) sent.removeFirst();
    qCDebug(lcOperating()).noquote() << "fldigi request" << name << "to" << url.toString();
    inFlightCall = name;
    inFlight = MainWindow::PostToFldigi(w, url, body, name,
                                        {{"User-Agent", "Talvor"}, {"Host", server.hostHeader.toUtf8()}});
}

// The transceiver's values go to fldigi only while the settings ask for it; the reply that has
// arrived meanwhile is read before this request replaces the one in flight.
bool sendsTransceiverData(const QString& argument) {
    if (!SendTrxData || argument.isEmpty()) return false;
    DoEventsOnce();
    return true;
}

void removeWaiting(const QString& command) {
    FldigiCommand.removeIf([&](const QString& entry) {
        return entry.left(command.size()).compare(command, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void FldInit(MainWindowFace& w) {
    asked(QStringLiteral("FLdigi.FldInit"));
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    plistDict& d = *prefs.root;
    Host = d.GetString(QStringLiteral("FldHost"), QStringLiteral("localhost"));
    Port = d.GetInteger(QStringLiteral("FldPort"), kSocketPort);
    SendTrxData = d.GetBoolean(QStringLiteral("FldSendTRX"), false);
    ReadTRXData = d.GetBoolean(QStringLiteral("FldReadTRX"), false);
    FlDigiPath = d.GetString(QStringLiteral("FldLogPath"), QStringLiteral("Nil"));
    // A damaged mark counts as none: the duplicate test then keeps what the log holds.
    LastQSO = sqlDateTime(d.GetString(QStringLiteral("FldLastQSO"), kLongAgo.toString(kSqlFormat)));
    if (!LastQSO.isValid()) LastQSO = kLongAgo;
    // So the next log check reads fldigi's log whatever its time.
    LastChange = kLongAgo;
    LastCmd.clear();
    MainWindow::ReadFldigiQRG(w, ReadTRXData);
}

void SendTimedCommand(MainWindowFace& w) {
    if (FldigiCommand.isEmpty()) return;
    // Taken off first, so every entry is used once whether or not its request goes out.
    const QString entry = FldigiCommand.takeFirst();
    const QString command = entry.section(QLatin1Char(','), 0, 0);
    const QString argument = entry.section(QLatin1Char(','), 1, 1);
    auto is = [&](const char* name) { return command.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("AskForMode"))
        AskForMode(w);
    else if (is("AskForCall"))
        AskForCall(w);
    else if (is("SetMode"))
        SetMode(w, argument);
    else if (is("SetQRG"))
        SetQRG(w, argument);
    else if (is("AskForQRG"))
        AskForQRG(w);
    else if (is("SendCallsign"))
        SetCallsign(w, MainWindow::FieldText(w, MainWindow::Field::Call));
}

void QueueSetQRG(const QString& hertz) {
    removeWaiting(QStringLiteral("SetQRG"));
    FldigiCommand << QStringLiteral("SetQRG,") + hertz;
}

void QueueSetMode(const QString& mode, bool replaceWaiting) {
    if (replaceWaiting) removeWaiting(QStringLiteral("SetMode"));
    FldigiCommand << QStringLiteral("SetMode,") + mode;
}

void SetQRG(MainWindowFace& w, const QString& hertz) {
    if (!sendsTransceiverData(hertz)) return;
    post(w, QStringLiteral("SetQRG"), RequestBody(QStringLiteral("main.set_frequency"), QStringLiteral("double"), hertz));
    // The next frequency question comes a full period after the frequency was sent.
    MainWindow::RenewFldigiReadQRG(w);
}

void SetMode(MainWindowFace& w, const QString& mode) {
    if (!sendsTransceiverData(mode)) return;
    post(w, QStringLiteral("SetMode"), RequestBody(QStringLiteral("main.set_rig_mode"), QStringLiteral("string"), mode));
}

void SetCallsign(MainWindowFace& w, const QString& call) {
    if (call.isEmpty()) return;
    post(w, QStringLiteral("SetCallsign"), RequestBody(QStringLiteral("log.set_call"), QStringLiteral("string"), call));
}

void AskForQRG(MainWindowFace& w) {
    post(w, QStringLiteral("AskForQRG"), RequestBody(QStringLiteral("main.get_frequency")));
}

void AskForMode(MainWindowFace& w) {
    post(w, QStringLiteral("AskForMode"), RequestBody(QStringLiteral("modem.get_name")));
}

void AskForCall(MainWindowFace& w) {
    post(w, QStringLiteral("AskForCall"), RequestBody(QStringLiteral("log.get_call")));
}

void ParseData(MainWindowFace& w, const QByteArray& content) {
    // Only the request in flight can have finished unhandled: every older one was aborted first.
    if (!inFlight || !inFlight->isFinished()) {
        qCDebug(lcOperating()) << "fldigi reply of no request in flight dropped";
        return;
    }
    const QString request = inFlightCall;
    inFlight = nullptr;
    asked(QStringLiteral("FLdigi.ParseData ") + request);
    ParseData(w, request, content);
}

namespace {
const Resets::Registration kReset(QStringLiteral("FLdigi"), [] {
    Host.clear();
    Port = 0;
    SendTrxData = ReadTRXData = false;
    LastCmd.clear();
    LastQRG.clear();
    FlDigiPath.clear();
    LastQSO = LastChange = QDateTime();
    FldigiCommand.clear();
    abandonInFlight();
    FldPort = kSocketPort;
    sent.clear();
    asked.install(nullptr);
});
} // namespace

} // namespace FLdigi
