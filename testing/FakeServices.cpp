#include "testing/FakeServices.h"

namespace {

using Reply = LocalHttpServer::Reply;

Reply html(int status, const QByteArray& body) {
    Reply r = Reply::text(status, body);
    r.contentType = "text/html; charset=utf-8";
    return r;
}

} // namespace

FakeServices::FakeServices(LocalHttpServer& server)
    : server_(server) {
    server_.setFallback([this](const LocalHttpServer::Request& r) { return reply(r); });
}

void FakeServices::answer(const QString& prefix, const Reply& r) {
    standing_.insert(prefix, r);
}

void FakeServices::answerNext(const QString& prefix, const QList<Reply>& replies) {
    next_[prefix] += replies;
}

void FakeServices::reset() {
    standing_.clear();
    next_.clear();
}

QByteArray FakeServices::stationPage(const QString& call, const QString& grid, bool withTable,
                                     bool upperTags) {
    QByteArray page = "<html><head><title>" + call.toUtf8() + "</title></head><body>\n";
    if (withTable)
        page += "<table id=\"csign\" class=\"x\"><tr><td><p>" + call.toUtf8() +
                "</p></td><td><P>Station data</P></td></tr></table>\n";
    if (!grid.isEmpty()) {
        // The label, then 20 characters of markup (12 + 20 = 32), so the grid starts 32 characters after the
        // label.
        page += "<p>Grid Square:</b><span class=\"g\">" + grid.toUtf8() + "</span></p>\n";
    }
    page += "</body></html>\n";
    if (upperTags) {
        page.replace("csign", "CSIGN");
        page.replace("Grid Square:", "GRID SQUARE:");
        page.replace("<table", "<TABLE");
        page.replace("</table>", "</TABLE>");
        page.replace("<p>", "<P>");
        page.replace("</p>", "</P>");
    }
    return page;
}

QByteArray FakeServices::qslPage(const QString& result) {
    return "<html><body><div>menu</div><p style=\"font-size:0.8em;font-weight:bold;color:#060\">Results " +
           result.toUtf8() + "</span><div>footer</div></body></html>";
}

QByteArray FakeServices::eqslImportReply() {
    return "<HTML><HEAD><TITLE>eQSL Import</TITLE></HEAD><BODY>Result: 2 out of 2 records "
           "added<BR></BODY></HTML>";
}

QByteArray FakeServices::feed() {
    return feedOf(QStringLiteral("2024-05-01"), {{"T2AB", "W3HNK", "282", "OC-015", "2024-12-31", "2024-01-01"}});
}

QByteArray FakeServices::feedOf(const QString& effective, const QList<QStringList>& items) {
    static const char* const names[] = {"call", "manager", "adif", "iota", "end", "start"};
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scl>\n<Info>QSL routes, Effective " +
                     effective.toUtf8() + " 00:00 UTC</Info>\n<UniqueCalls001>\n";
    for (const QStringList& item : items) {
        out += "<item";
        for (qsizetype i = 0; i < item.size() && i < 6; ++i)
            out += QByteArray(" ") + names[i] + "=\"" + item[i].toUtf8() + "\"";
        out += "></item>\n";
    }
    return out + "</UniqueCalls001>\n<Other><item call=\"X1X\"></item></Other>\n</scl>\n";
}

void FakeServices::setLotwAccount(const QString& user, const QString& password, const QByteArray& report) {
    lotwUser_ = user;
    lotwPassword_ = password;
    lotwReport_ = report;
}

QByteArray FakeServices::lotwLoginFailedPage() {
    return "<!DOCTYPE html><html><head><title>Logbook of the World</title></head><body><p>Username/password "
           "incorrect</p></body></html>";
}

Reply FakeServices::reply(const LocalHttpServer::Request& r) {
    const QString path = r.path;
    // The longest matching prefix a test has set decides.
    QString best;
    for (auto it = next_.cbegin(); it != next_.cend(); ++it)
        if (!it.value().isEmpty() && path.startsWith(it.key()) && it.key().size() > best.size())
            best = it.key();
    if (!best.isEmpty()) return next_[best].takeFirst();
    for (auto it = standing_.cbegin(); it != standing_.cend(); ++it)
        if (path.startsWith(it.key()) && it.key().size() > best.size()) best = it.key();
    if (!best.isEmpty()) return standing_.value(best);

    if (path == QLatin1String("/xml.php")) return lookup(Lookup::HamQTH, r);
    if (path == QLatin1String("/xml/1.33/")) return lookup(Lookup::QRZ, r);
    if (path.startsWith(QLatin1String("/db/")))
        return html(200, stationPage(path.mid(4), QStringLiteral("JO62QM")));
    if (path.startsWith(QLatin1String("/qsl/")))
        return html(200, qslPage(QStringLiteral("for ") + r.query.queryItemValue(QStringLiteral("callsign")) +
                                 QStringLiteral(" <table width=10%><tr><td>direct</td></tr></table>")));
    if (path == QLatin1String("/qslcard/ImportADIF.cfm")) return html(200, eqslImportReply());
    if (path == QLatin1String("/putlogs.php")) return Reply::text(200, "OK");
    if (path == QLatin1String("/realtime.php")) return Reply::text(200, "OK");
    if (path == QLatin1String("/delete.php")) return Reply::text(200, "Deleted");
    if (path == QLatin1String("/lotw/lotw1.txt")) return Reply::text(200, "DL1ABC\nT2AB\nW1AW\n");
    if (path == QLatin1String("/qslcard/DownloadedFiles/AGMemberList.txt"))
        return Reply::text(200, "DL1ABC\nK1A\n");
    if (path == QLatin1String("/lotwuser/lotwreport.adi")) {
        const bool known = !lotwUser_.isEmpty() &&
                           r.query.queryItemValue(QStringLiteral("login"), QUrl::FullyDecoded) == lotwUser_ &&
                           r.query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded) == lotwPassword_;
        if (!known) return html(200, lotwLoginFailedPage());
        Reply f = Reply::text(200, lotwReport_);
        f.contentType = "application/x-arrl-adif";
        return f;
    }
    if (path == QLatin1String("/scl.xml")) {
        Reply f = Reply::text(200, feed());
        f.contentType = "text/xml";
        return f;
    }
    return Reply::text(404, "not found");
}

// ---- The XML look-up services ---------------------------------------------------------------------

namespace {

Reply xml(const QByteArray& body) {
    Reply r = Reply::text(200, body);
    r.contentType = "text/xml; charset=utf-8";
    return r;
}

QByteArray escaped(const QString& t) {
    return t.toHtmlEscaped().toUtf8();
}

QByteArray elements(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [name, text] : fields)
        out += "<" + name.toUtf8() + ">" + escaped(text) + "</" + name.toUtf8() + ">\n";
    return out;
}

const QByteArray kHamQthHead = "<?xml version=\"1.0\"?>\n<HamQTH version=\"2.8\" xmlns=\"https://www.hamqth.com\">\n";
const QByteArray kQrzHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<QRZDatabase version=\"1.33\" xmlns=\"http://xmldata.qrz.com\">\n";

} // namespace

void FakeServices::setLookupAccount(const QString& user, const QString& password) {
    user_ = user;
    password_ = password;
}

void FakeServices::addStation(Lookup service, const Station& station) {
    stations_[int(service)] << station;
}

QString FakeServices::sessionKey(Lookup service) const {
    return keys_.value(int(service));
}

void FakeServices::setSessionKey(Lookup service, const QString& key) {
    keys_[int(service)] = key;
}

QList<QPair<QString, QString>> FakeServices::lookupQuery(const LocalHttpServer::Request& r) {
    const QString raw = QString::fromLatin1(r.rawQuery);
    const bool qrz = r.path.startsWith(QLatin1String("/xml/"));
    QList<QPair<QString, QString>> pairs;
    for (const QString& part : raw.split(qrz ? QLatin1Char(';') : QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString key = part.left(eq < 0 ? part.size() : eq);
        const QString value = eq < 0 ? QString() : part.mid(eq + 1);
        pairs.append({QUrl::fromPercentEncoding(key.toLatin1()), QUrl::fromPercentEncoding(value.toLatin1())});
    }
    return pairs;
}

QByteArray FakeServices::hamQthSession(const QString& key) {
    return kHamQthHead + "<session>\n<session_id>" + escaped(key) + "</session_id>\n</session>\n</HamQTH>\n";
}

QByteArray FakeServices::hamQthError(const QString& text) {
    return kHamQthHead + "<session>\n<error>" + escaped(text) + "</error>\n</session>\n</HamQTH>\n";
}

QByteArray FakeServices::hamQthSearch(const Station& station) {
    return kHamQthHead + "<search>\n" + elements(station.fields) + "</search>\n</HamQTH>\n";
}

QByteArray FakeServices::qrzSession(const QString& key, const QString& error) {
    QByteArray s = "<Session>\n";
    if (!key.isEmpty()) s += "<Key>" + escaped(key) + "</Key>\n<Count>123</Count>\n<SubExp>Wed Jan 1 12:34:03 2031</SubExp>\n";
    if (!error.isEmpty()) s += "<Error>" + escaped(error) + "</Error>\n";
    s += "<GMTime>Sun Nov 16 04:13:46 2025</GMTime>\n</Session>\n";
    return kQrzHead + s + "</QRZDatabase>\n";
}

QByteArray FakeServices::qrzCallsign(const Station& station, const QString& key) {
    QByteArray body = kQrzHead + "<Callsign>\n" + elements(station.fields) + "</Callsign>\n";
    body += "<Session>\n<Key>" + escaped(key) + "</Key>\n<Count>124</Count>\n<SubExp>Wed Jan 1 12:34:03 2031</SubExp>\n</Session>\n";
    return body + "</QRZDatabase>\n";
}

Reply FakeServices::lookup(Lookup service, const LocalHttpServer::Request& r) {
    const bool qrz = service == Lookup::QRZ;
    QHash<QString, QString> q;
    for (const auto& [key, value] : lookupQuery(r))
        q.insert(key, value);
    const QString userKey = qrz ? QStringLiteral("username") : QStringLiteral("u");
    const QString passwordKey = qrz ? QStringLiteral("password") : QStringLiteral("p");
    if (q.contains(userKey)) {
        if (q.value(userKey) != user_ || q.value(passwordKey) != password_)
            return xml(qrz ? qrzSession({}, QStringLiteral("Username/password incorrect"))
                           : hamQthError(QStringLiteral("Wrong user name or password")));
        const QString key = QStringLiteral("%1key%2").arg(qrz ? QStringLiteral("qrz") : QStringLiteral("qth")).arg(++issued_);
        keys_[int(service)] = key;
        return xml(qrz ? qrzSession(key) : hamQthSession(key));
    }
    const QString key = q.value(qrz ? QStringLiteral("s") : QStringLiteral("id"));
    if (refuseFreshKeys_ || key.isEmpty() || key != keys_.value(int(service)))
        return xml(qrz ? qrzSession({}, QStringLiteral("Session Timeout"))
                       : hamQthError(QStringLiteral("Session does not exist or expired")));
    const QString call = q.value(QStringLiteral("callsign"));
    for (const Station& st : std::as_const(stations_[int(service)]))
        if (st.call.compare(call, Qt::CaseInsensitive) == 0)
            return xml(qrz ? qrzCallsign(st, key) : hamQthSearch(st));
    return xml(qrz ? qrzSession(key, QStringLiteral("Not found: ") + call)
                   : hamQthError(QStringLiteral("Callsign not found")));
}
