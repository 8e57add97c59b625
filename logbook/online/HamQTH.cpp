// HamQTH: the session, the look-up requests and the reply handling of the HamQTH XML service.
#include "logbook/online/HamQTH.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/online/LookupViews.h"
#include "logbook/online/WinHamQTH.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/texts/Localisations.h"

namespace HamQTH {

QString UserName, Password, SessionKey, LastCmd;
QStringList CallsToQuery;
bool HideWarning = false, LastSessionError = false;
const QString ProgramTag = QStringLiteral("Talvor_by_Nelbrand");
AskedHook asked{lcOnline, AskedHook::Kind::Built};

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
const QString kPlaceholder = QStringLiteral("#SK#");
const QString kExpired = QStringLiteral("Session does not exist or expired");
const QString kRefused = QStringLiteral("Wrong user name or password");

// What the request outstanding on the socket is for: the socket abandons an earlier request when
// a later one goes out, so the reply that arrives answers the last one sent.
enum class Kind { None, LogIn, Single, Batch };
Kind pending = Kind::None;
// What LastCmd is for, so that its repeat is handled as the look-up it repeats.
Kind lastKind = Kind::None;
// A log-in was already made for LastCmd: a fresh key the service refuses again is its fault, not
// a reason to log in once more.
bool loggedInForLast = false;

void endBatch() {
    CallsToQuery.clear();
}

void wire(HttpSocket& socket) {
    if (socket.property("talvorHamQTHWired").toBool()) return;
    socket.setProperty("talvorHamQTHWired", true);
    // A batch whose request fails (no answer, or any status but 200) ends, so the fill-log command
    // is offered again instead of waiting for a reply that will not come.
    QObject::connect(&socket, &HttpSocket::error, &socket, [](int, const HttpSocket::Request&) {
        if (pending == Kind::Batch || (pending == Kind::LogIn && lastKind == Kind::Batch)) endBatch();
        pending = Kind::None;
    });
    QObject::connect(&socket, &HttpSocket::pageReceived, &socket, [](const HttpSocket::Reply& r) {
        if (r.status == 200) return;
        if (pending == Kind::Batch || (pending == Kind::LogIn && lastKind == Kind::Batch)) endBatch();
        pending = Kind::None;
    });
}

void send(const QString& url, Kind kind) {
    WinMain_State* w = MainWindow::State();
    if (!w) return;
    HttpSocket& socket = MainWindow::Get<WinMain_Online>()->http(WinMain_Online::Http::HamQTH);
    wire(socket);
    pending = kind;
    HttpSocket::Request r;
    r.url = QUrl(url, QUrl::StrictMode);
    socket.sendSecret(r, QStringLiteral("HamQTHURL"));
}

QString xmlAddress() {
    return ServiceAddress() + QStringLiteral("/xml.php");
}

void showServiceError(const QString& text) {
    Notice(Localisations::Msg_qth_com_XML_Error() + QLatin1Char(' ') + text);
}

} // namespace

QString ServiceAddress() {
    return WinMain_Online::ServiceAddress(QStringLiteral("HamQTHURL"), QStringLiteral("https://www.hamqth.com"));
}

void QTHInit() {
    asked(QStringLiteral("HamQTH.QTHInit"));
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    UserName = p.root->GetString(QStringLiteral("QTHUser"), QString());
    HideWarning = p.root->GetBoolean(QStringLiteral("CheckQthWarnings"), false);
    Password = LookupSecrets::Load(LookupSecrets::Item::HamQTHPassword, Password);
    SessionKey = LookupSecrets::Load(LookupSecrets::Item::HamQTHSessionKey, SessionKey);
}

void QTHDeInit() {
    asked(QStringLiteral("HamQTH.QTHDeInit"));
    LookupSecrets::Store(LookupSecrets::Item::HamQTHSessionKey, SessionKey);
}

void GetSessionKey() {
    send(xmlAddress() + LookupResult::Query({{QStringLiteral("u"), UserName}, {QStringLiteral("p"), Password}},
                                            QLatin1Char('&')),
         Kind::LogIn);
}

void GetStationData(const QString& call) {
    const QString c = call.toUpper().trimmed();
    asked(QStringLiteral("HamQTH.GetStationData ") + c);
    const Kind kind = !CallsToQuery.isEmpty() && CallsToQuery.first().compare(c, CI) == 0 ? Kind::Batch : Kind::Single;
    const QString rest = LookupResult::Query({{QStringLiteral("callsign"), c}, {QStringLiteral("prg"), ProgramTag}},
                                             QLatin1Char('&'))
                             .mid(1);
    LastCmd = xmlAddress() + QStringLiteral("?id=") + kPlaceholder + QLatin1Char('&') + rest;
    lastKind = kind;
    loggedInForLast = false;
    send(xmlAddress() + QStringLiteral("?id=") + LookupResult::Encoded(SessionKey) + QLatin1Char('&') + rest, kind);
}

QRZInfo RecordOf(const LookupResult::Section& search) {
    QRZInfo i;
    i.GMTOffset = -100;
    const auto year = [](const QString& t) { return t == QLatin1String("0000") ? QString() : t; };
    for (const LookupResult::Entry& e : search.entries) {
        const QString n = e.name.toLower();
        const QString& t = e.text;
        if (n == u"callsign") i.callsign = t.toUpper();
        else if (n == u"nick") i.nick = t;
        else if (n == u"qth") i.QTH = t;
        else if (n == u"country") i.dxcc = t;
        else if (n == u"adr_name") i.name = t;
        else if (n == u"adr_street1") i.addr1 = t;
        else if (n == u"adr_street2") i.addr2 = t;
        else if (n == u"adr_street3") i.addr3 = t;
        else if (n == u"us_state") i.state = t;
        else if (n == u"adr_zip") i.zip = t;
        else if (n == u"adr_city") i.City = t;
        else if (n == u"adr_country") i.country = t;
        else if (n == u"grid") i.grid = t.toUpper();
        else if (n == u"email") i.email = t;
        else if (n == u"web") i.url = t;
        else if (n == u"qsl_via") i.qslmgr = t;
        else if (n == u"birth_year") i.born = year(t);
        else if (n == u"lic_year") i.HAMsince = year(t);
        else if (n == u"cq") i.cqzone = LookupResult::LeadingInteger(t);
        else if (n == u"itu") i.ituzone = LookupResult::LeadingInteger(t);
        else if (n == u"us_county") i.County = t;
        else if (n == u"oblast") i.Oblast = t;
        else if (n == u"dok") i.DOK = t;
        else if (n == u"district") i.District = t;
        else if (n == u"qsl") i.QSL = t;
        else if (n == u"eqsl") i.eQSL = t;
        else if (n == u"lotw") i.LoTW = t;
        else if (n == u"iota") i.iota = t;
        else if (n == u"lookups") i.u_views = LookupResult::LeadingInteger(t);
        else if (n == u"picture") i.picture = t;
    }
    return i;
}

void FillTable(const QRZInfo& info) {
    LookupResult::Fill(LookupResult::HamQTHRows(info), true, HamQTHResultTitle);
}

void ParseData(const QByteArray& reply) {
    ParseData(LookupResult::Decode(reply));
}

void ParseData(const QString& reply) {
    asked(QStringLiteral("HamQTH.ParseData %1").arg(reply.size()));
    const Kind answered = pending;
    pending = Kind::None;
    const LookupResult::Document doc = LookupResult::Read(LookupResult::MendAmpersands(reply));
    if (!doc.error.isEmpty()) {
        LookupResult::ShowErrorPage(LookupResult::XmlErrorPage(doc.error), false);
        // An answer that cannot be read is a failed look-up: said as a notice.
        showServiceError(doc.error);
        // The batch's reply is lost: the batch ends, so its command is offered again.
        if (answered == Kind::Batch) endBatch();
        return;
    }
    bool sessionError = false, stationData = false, sentAgain = false;
    const bool forBatch = answered == Kind::Batch;
    QRZInfo record;
    record.GMTOffset = -100;
    for (const LookupResult::Section& section : doc.sections) {
        if (section.name.compare(QStringLiteral("session"), CI) == 0) {
            for (const LookupResult::Entry& e : section.entries) {
                if (e.name.compare(QStringLiteral("error"), CI) == 0) {
                    const QString& t = e.text;
                    if (t.compare(kExpired, CI) == 0) {
                        if (loggedInForLast) {
                            // The key the service has just given is refused at once: say so
                            // instead of logging in again and again.
                            showServiceError(t);
                            loggedInForLast = false;
                            if (forBatch) endBatch();
                        } else {
                            loggedInForLast = true;
                            GetSessionKey();
                            sessionError = true;
                            sentAgain = true;
                        }
                    } else if (t.compare(kRefused, CI) == 0) {
                        showServiceError(t);
                        // Nothing more goes out with this account: a waiting batch ends.
                        endBatch();
                    } else if (forBatch && !CallsToQuery.isEmpty()) {
                        CallsToQuery.removeFirst();
                        if (!CallsToQuery.isEmpty()) {
                            GetStationData(CallsToQuery.first());
                            sentAgain = true;
                        }
                    } else {
                        LookupResult::ShowErrorPage(LookupResult::ErrorPage(t), true);
                    }
                } else if (e.name.compare(QStringLiteral("session_id"), CI) == 0) {
                    SessionKey = e.text;
                    if (!LastCmd.isEmpty() && LastSessionError) {
                        QString again = LastCmd;
                        again.replace(kPlaceholder, LookupResult::Encoded(SessionKey));
                        send(again, lastKind);
                        sentAgain = true;
                    }
                }
            }
        } else if (section.name.compare(QStringLiteral("search"), CI) == 0) {
            if (!section.entries.isEmpty()) stationData = true;
            record = RecordOf(section);
        }
    }
    if (stationData && !record.callsign.isEmpty() && theApp().isChecked(QStringLiteral("QSO_ShowWebpage")))
        LookupResult::ShowStationPage(QUrl(ServiceAddress() + QLatin1Char('/') + LookupResult::Encoded(record.callsign)));
    if (!record.picture.isEmpty() && theApp().WinDrawerIsOpen)
        LookupResult::FetchPicture(record.picture, record.callsign);
    else if (stationData)
        LookupResult::ClearPicture();
    if (stationData) {
        if (!forBatch) {
            FillTable(record);
            App& app = theApp();
            if (!record.grid.isEmpty() &&
                (app.WinDrawerIsOpen || app.WinGMLocatorViewIsOpen ||
                 app.isChecked(QStringLiteral("MapsAutoStationGoogleMaps"))))
                app.ShowLocatorInGoogleMaps(record.grid, 0, 0);
            // A single look-up answered while a batch waits: the batch asks its call again, as the
            // single look-up took the socket from it.
            if (!CallsToQuery.isEmpty() && !sentAgain) {
                GetStationData(CallsToQuery.first());
                sentAgain = true;
            }
        } else {
            WinHamQTH::Shared().FillQSO(record);
            if (!CallsToQuery.isEmpty()) CallsToQuery.removeFirst();
            if (!CallsToQuery.isEmpty()) {
                GetStationData(CallsToQuery.first());
                sentAgain = true;
            }
        }
    } else {
        LookupResult::ClearLists();
        if (answered == Kind::Single && !CallsToQuery.isEmpty() && !sentAgain) GetStationData(CallsToQuery.first());
    }
    LastSessionError = sessionError;
}

const Resets::Registration kReset(QStringLiteral("HamQTH"), [] {
    UserName.clear();
    Password.clear();
    SessionKey.clear();
    LastCmd.clear();
    CallsToQuery.clear();
    HideWarning = false;
    LastSessionError = false;
    pending = lastKind = Kind::None;
    loggedInForLast = false;
    asked.install(nullptr);
});

} // namespace HamQTH
