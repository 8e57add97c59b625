// QRZ: the session, the look-up requests and the reply handling of the QRZ XML service.
#include "logbook/online/QRZ.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/texts/Localisations.h"

#include <QCoreApplication>
#include <QVersionNumber>

namespace QRZ {

QString UserName, Password, SessionKey, LastCmd, SubExp, Count;
bool HideWarning = false, LastSessionError = false;
AskedHook asked{lcOnline, AskedHook::Kind::Built};

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
const QString kPlaceholder = QStringLiteral("#SK#");

// A log-in was already made for LastCmd: a session error right after a fresh key is shown, not
// answered with another log-in.
bool loggedInForLast = false;

QString xmlAddress() {
    return ServiceAddress() + QStringLiteral("/xml/1.33/");
}

void send(const QString& url) {
    WinMain_Online* online = MainWindow::Get<WinMain_Online>();
    if (!online) return;
    HttpSocket::Request r;
    r.url = QUrl(url, QUrl::StrictMode);
    online->http(WinMain_Online::Http::QRZSub).sendSecret(r, QStringLiteral("QRZXMLURL"));
}

bool isSessionError(const QString& t) {
    return t.compare(QStringLiteral("Invalid session key"), CI) == 0 ||
           t.compare(QStringLiteral("Session Timeout"), CI) == 0 ||
           t.compare(QStringLiteral("Username / password required"), CI) == 0;
}

void showServiceError(const QString& text) {
    Notice(Localisations::Msg_qrz_com_XML_Error() + QLatin1Char(' ') + text);
}

} // namespace

QString ServiceAddress() {
    return WinMain_Online::ServiceAddress(QStringLiteral("QRZXMLURL"), QStringLiteral("https://xmldata.qrz.com"));
}

QString AgentText() {
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return QStringLiteral("Talvor %1.%2.%3 by Nelbrand")
        .arg(v.majorVersion() < 0 ? 0 : v.majorVersion())
        .arg(v.minorVersion() < 0 ? 0 : v.minorVersion())
        .arg(v.microVersion() < 0 ? 0 : v.microVersion());
}

void QRZInit() {
    asked(QStringLiteral("QRZ.QRZInit"));
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    UserName = p.root->GetString(QStringLiteral("QRZUser"), QString());
    HideWarning = p.root->GetBoolean(QStringLiteral("CheckQrzWarnings"), false);
    Password = LookupSecrets::Load(LookupSecrets::Item::QRZPassword, Password);
    SessionKey = LookupSecrets::Load(LookupSecrets::Item::QRZSessionKey, SessionKey);
}

void QRZDeInit() {
    asked(QStringLiteral("QRZ.QRZDeInit"));
    LookupSecrets::Store(LookupSecrets::Item::QRZSessionKey, SessionKey);
}

void GetSessionKey() {
    send(xmlAddress() + LookupResult::Query({{QStringLiteral("username"), UserName},
                                             {QStringLiteral("password"), Password},
                                             {QStringLiteral("agent"), AgentText()}},
                                            QLatin1Char(';')));
}

void GetStationData(const QString& call) {
    const QString c = call.toUpper().trimmed();
    asked(QStringLiteral("QRZ.GetStationData ") + c);
    const QString rest =
        LookupResult::Query({{QStringLiteral("callsign"), c}, {QStringLiteral("agent"), AgentText()}}, QLatin1Char(';'))
            .mid(1);
    LastCmd = xmlAddress() + QStringLiteral("?s=") + kPlaceholder + QLatin1Char(';') + rest;
    loggedInForLast = false;
    send(xmlAddress() + QStringLiteral("?s=") + LookupResult::Encoded(SessionKey) + QLatin1Char(';') + rest);
}

QRZInfo RecordOf(const LookupResult::Section& callsign, QString* locref) {
    QRZInfo i;
    i.GMTOffset = -100;
    for (const LookupResult::Entry& e : callsign.entries) {
        const QString n = e.name.toLower();
        const QString& t = e.text;
        if (n == u"call") i.callsign = t;
        else if (n == u"fname") i.fname = t;
        else if (n == u"name") i.name = t;
        else if (n == u"addr1") i.addr1 = t;
        else if (n == u"addr2") i.addr2 = t;
        else if (n == u"state") i.state = t;
        else if (n == u"zip") i.zip = t;
        else if (n == u"country") i.country = t;
        else if (n == u"lat") i.lat = LookupResult::LeadingNumber(t);
        else if (n == u"lon") i.lon = LookupResult::LeadingNumber(t);
        else if (n == u"grid") i.grid = t.toUpper();
        else if (n == u"email") i.email = t;
        else if (n == u"url") i.url = t;
        else if (n == u"u_views") i.u_views = LookupResult::LeadingInteger(t);
        else if (n == u"qslmgr") i.qslmgr = t;
        else if (n == u"born") i.born = t == QLatin1String("0000") ? QString() : t;
        else if (n == u"cqzone") i.cqzone = LookupResult::LeadingInteger(t);
        else if (n == u"ituzone") i.ituzone = LookupResult::LeadingInteger(t);
        else if (n == u"locref") {
            if (locref) *locref = t;
        } else if (n == u"county") i.County = t;
        else if (n == u"gmtoffset") i.GMTOffset = LookupResult::LeadingInteger(t);
        else if (n == u"iota") i.iota = t;
        else if (n == u"dst") i.DST = t.compare(QStringLiteral("Y"), CI) == 0;
        else if (n == u"image") i.picture = t;
    }
    return i;
}

void FillTable(const QRZInfo& info) {
    LookupResult::Fill(LookupResult::QRZRows(info), false, QRZResultTitle);
}

void ParseData(const QByteArray& reply) {
    ParseData(LookupResult::Decode(reply));
}

void ParseData(const QString& reply) {
    asked(QStringLiteral("QRZ.ParseData %1").arg(reply.size()));
    const LookupResult::Document doc = LookupResult::Read(LookupResult::MendAmpersands(reply));
    if (!doc.error.isEmpty()) {
        LookupResult::ShowErrorPage(LookupResult::XmlErrorPage(doc.error), false);
        // An answer that cannot be read is a failed look-up: said as a notice.
        showServiceError(doc.error);
        return;
    }
    bool sessionError = false, stationData = false;
    QRZInfo record;
    record.GMTOffset = -100;
    QString locref;
    for (const LookupResult::Section& section : doc.sections) {
        if (section.name.compare(QStringLiteral("Session"), CI) == 0) {
            for (const LookupResult::Entry& e : section.entries) {
                const QString n = e.name.toLower();
                if (n == u"count") {
                    Count = e.text;
                } else if (n == u"subexp") {
                    SubExp = e.text;
                } else if (n == u"key") {
                    SessionKey = e.text;
                    if (!LastCmd.isEmpty() && LastSessionError) {
                        QString again = LastCmd;
                        again.replace(kPlaceholder, LookupResult::Encoded(SessionKey));
                        send(again);
                    }
                } else if (n == u"error") {
                    const QString& t = e.text;
                    if (isSessionError(t)) {
                        if (loggedInForLast) {
                            showServiceError(t);
                            loggedInForLast = false;
                        } else {
                            loggedInForLast = true;
                            GetSessionKey();
                            sessionError = true;
                        }
                    } else if (t.left(10).compare(QStringLiteral("Not found:"), CI) == 0) {
                        LookupResult::ShowErrorPage(LookupResult::ErrorPage(t), true);
                    } else {
                        showServiceError(t);
                    }
                }
            }
        } else if (section.name.compare(QStringLiteral("Callsign"), CI) == 0) {
            if (!section.entries.isEmpty()) stationData = true;
            record = RecordOf(section, &locref);
        }
    }
    App& app = theApp();
    WinMain_State* w = MainWindow::State();
    if (stationData && w && app.isChecked(QStringLiteral("QSO_ShowWebpage")))
        LookupResult::ShowStationPage(MainWindow::Get<WinMain_Online>()->QRZStationPage(record.callsign));
    if (stationData) {
        FillTable(record);
        if (!record.grid.isEmpty()) {
            if (w && MainWindow::Get<WinMain_Online>()->ShowQRZLocator) {
                app.ShowInGoogleEarth(record.lat, record.lon, false);
                MainWindow::Get<WinMain_Online>()->ShowQRZLocator = false;
            }
            if (app.WinDrawerIsOpen || app.WinGMLocatorViewIsOpen ||
                app.isChecked(QStringLiteral("MapsAutoStationGoogleMaps"))) {
                if (locref == QLatin1String("1") || locref == QLatin1String("3"))
                    app.ShowLocatorInGoogleMaps(record.grid, record.lat, record.lon);
                else
                    app.ShowLocatorInGoogleMaps(record.grid, 0, 0);
            }
        }
    } else {
        LookupResult::ClearLists();
    }
    LastSessionError = sessionError;
    if (!record.picture.isEmpty() && app.WinDrawerIsOpen)
        LookupResult::FetchPicture(record.picture, record.callsign);
    else if (stationData)
        LookupResult::ClearPicture();
}

const Resets::Registration kReset(QStringLiteral("QRZ"), [] {
    UserName.clear();
    Password.clear();
    SessionKey.clear();
    LastCmd.clear();
    SubExp.clear();
    Count.clear();
    HideWarning = false;
    LastSessionError = false;
    loggedInForLast = false;
    asked.install(nullptr);
});

} // namespace QRZ
