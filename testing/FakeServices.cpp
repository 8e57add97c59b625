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
    return "<?xml version=\"1.0\"?><scl><entry call=\"T2AB\" manager=\"W3HNK\"/></scl>";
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
