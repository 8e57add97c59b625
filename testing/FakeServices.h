#pragma once

#include "testing/LocalHttpServer.h"

#include <QHash>
#include <QList>
#include <QString>

// The web services the logbook's main window talks to, as routes of one LocalHttpServer: the QRZ
// station and QSL pages ("/db/<call>", "/qsl/?callsign=<call>"), the eQSL ADIF import
// ("/qslcard/ImportADIF.cfm"), Club Log ("/putlogs.php", "/realtime.php", "/delete.php"), the LoTW
// and eQSL user lists ("/lotw/lotw1.txt", "/qslcard/DownloadedFiles/AGMemberList.txt") and the
// QSL-manager feed ("/scl.xml") and the LoTW confirmation report ("/lotwuser/lotwreport.adi"). Each answers with a fixture of its own until a test sets another
// answer (any status, body, delay, a closed connection or a malformed reply) for a path prefix.
class FakeServices {
public:
    explicit FakeServices(LocalHttpServer& server);

    // Every request whose path starts with `prefix` gets `reply` from now on.
    void answer(const QString& prefix, const LocalHttpServer::Reply& reply);
    // The next requests get these replies in turn, then the standing answer again.
    void answerNext(const QString& prefix, const QList<LocalHttpServer::Reply>& replies);
    // Back to the fixtures.
    void reset();

    // A station page with the marks the logbook cuts out: "csign" before the station table (left out
    // with `withTable` false) and "Grid Square:" with the grid 32 characters after the label's
    // start (none for an empty grid). `upperTags` writes the marks and tags in capitals.
    static QByteArray stationPage(const QString& call, const QString& grid, bool withTable = true,
                                  bool upperTags = false);
    // A QSL page whose result part (from its marker up to its first "</span>") holds `result`.
    static QByteArray qslPage(const QString& result);
    static QByteArray eqslImportReply();
    // The LoTW confirmation report ("/lotwuser/lotwreport.adi"): `report` for the account set here,
    // the service's HTML log-in failure page for any other log-in.
    void setLotwAccount(const QString& user, const QString& password, const QByteArray& report);
    static QByteArray lotwLoginFailedPage();
    // The QSL-manager feed: its effective date and entries of six values each (call, manager, ADIF
    // number, IOTA, end date, start date; fewer for a short entry), as its publisher writes them.
    static QByteArray feed();
    static QByteArray feedOf(const QString& effective, const QList<QStringList>& items);

    // ---- The XML look-up services ----------------------------------------------------------------
    // "/xml.php" answers as HamQTH and "/xml/1.33/" as QRZ, in their published formats (namespaced
    // roots "HamQTH" and "QRZDatabase"): a log-in with the account gives a new session key, a look-up
    // with the current key gives the station's fields, any other key the service's expired-session
    // error, an unknown call its not-found error, a wrong account its refusal.
    enum class Lookup { HamQTH, QRZ };
    struct Station {
        QString call;
        QList<QPair<QString, QString>> fields; // element name and text, in order
    };
    void setLookupAccount(const QString& user, const QString& password);
    void addStation(Lookup service, const Station& station);
    // The key the service issued last ("" before any log-in); making a key current without a log-in.
    QString sessionKey(Lookup service) const;
    void setSessionKey(Lookup service, const QString& key);
    // Keys are refused even right after they were issued (a service that keeps failing).
    void setRefuseFreshKeys(bool refuse) { refuseFreshKeys_ = refuse; }
    // The pairs of a request's query as the service reads them (values decoded), in order: HamQTH's
    // are separated by "&", QRZ's by ";".
    static QList<QPair<QString, QString>> lookupQuery(const LocalHttpServer::Request& r);
    // The replies, for tests that hand them over directly.
    static QByteArray hamQthSession(const QString& key);
    static QByteArray hamQthError(const QString& text);
    static QByteArray hamQthSearch(const Station& station);
    static QByteArray qrzSession(const QString& key, const QString& error = {});
    static QByteArray qrzCallsign(const Station& station, const QString& key);

    LocalHttpServer& server() { return server_; }

private:
    LocalHttpServer::Reply reply(const LocalHttpServer::Request& r);
    LocalHttpServer::Reply lookup(Lookup service, const LocalHttpServer::Request& r);

    LocalHttpServer& server_;
    QHash<QString, LocalHttpServer::Reply> standing_;
    QHash<QString, QList<LocalHttpServer::Reply>> next_;
    QString user_ = QStringLiteral("operator"), password_ = QStringLiteral("secret");
    QHash<int, QString> keys_;
    QHash<int, QList<Station>> stations_;
    int issued_ = 0;
    bool refuseFreshKeys_ = false;
    QString lotwUser_, lotwPassword_;
    QByteArray lotwReport_;
};
