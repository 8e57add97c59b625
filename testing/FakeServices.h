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
    static QByteArray feed();

    LocalHttpServer& server() { return server_; }

private:
    LocalHttpServer::Reply reply(const LocalHttpServer::Request& r);

    LocalHttpServer& server_;
    QHash<QString, LocalHttpServer::Reply> standing_;
    QHash<QString, QList<LocalHttpServer::Reply>> next_;
    QString lotwUser_, lotwPassword_;
    QByteArray lotwReport_;
};
