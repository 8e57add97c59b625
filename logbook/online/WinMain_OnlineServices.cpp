// The user-list downloads, the Club Log commands and answers, and the QSL-manager feed.
#include "logbook/online/WinMain_Online.h"

#include "common/platform/Notifier.h"
#include "logbook/app/App.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/WinMain.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/UCSDB.h"
#include "logbook/texts/Localisations.h"

#include <QTimer>

// ---- User lists: the application object installs them -------------------------------------------

void WinMain_Online::HTTPLoTWUser_DownloadComplete(const HttpSocket::Reply& reply) {
    theApp().UserListFileDownloaded(true, reply.status, reply.file);
}

void WinMain_Online::HTTPLoTWUser_Error(int code) {
    theApp().UserListDownloaded(true, 0, {}, code, http(Http::LoTWUser).errorText());
}

void WinMain_Online::HTTPeQSLUser_DownloadComplete(const HttpSocket::Reply& reply) {
    theApp().UserListFileDownloaded(false, reply.status, reply.file);
}

void WinMain_Online::HTTPeQSLUser_Error(int code) {
    theApp().UserListDownloaded(false, 0, {}, code, http(Http::eQSLUser).errorText());
}

// ---- Club Log -------------------------------------------------------------------------------------

bool WinMain_Online::menu_LogClublogFullupload_Action() {
    Clublog::OperatorAsked();
    if (self().ListLog->selectedRows().isEmpty()) {
        Clublog::FullFileUploadInit();
        return true;
    }
    const bool selected =
        Notifier::current().question(Localisations::Msg_SendAllQSO2CL(),
                                     {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1) == 0;
    selected ? Clublog::PartlyFileUploadInit() : Clublog::FullFileUploadInit();
    return true;
}

bool WinMain_Online::menu_LogClublogNewUpload_Action() {
    Clublog::OperatorAsked();
    Clublog::NewFileUploadInit();
    return true;
}

void WinMain_Online::HTTPclubLog_PageReceived(const HttpSocket::Reply& reply) {
    ShowClublogStatus(QStringLiteral("Clublog: ") + QString::fromUtf8(reply.body),
                      reply.status == 200 ? ClublogGreen() : ClublogRed());
    const QString host = ServiceAddress(QStringLiteral("ClublogURL"), QStringLiteral("https://clublog.org"));
    const auto is = [&](const char* path) {
        return reply.url().compare(host + QLatin1String(path), Qt::CaseInsensitive) == 0;
    };
    const Clublog::Carried carried = reply.request.context.value<Clublog::Carried>();
    // The service refuses the account: nothing counts as sent, and it asks for no more requests
    // until the account is put right.
    if (reply.status == 403) {
        Clublog::PauseAutomaticRequests();
        Clublog::RequestEnded();
        return;
    }
    if (is("/delete.php") && (reply.status == 200 || reply.status == 404)) {
        Clublog::DeleteDeadEntries(carried);
        Clublog::DeletedUploadInit();
    } else if ((is("/putlogs.php") || is("/realtime.php")) && reply.status == 200) {
        Clublog::FileUploadFinished(carried);
    }
    // The next request waiting for the socket goes now.
    Clublog::RequestEnded();
}

void WinMain_Online::HTTPclubLog_Error(int code) {
    ShowClublogStatus(QStringLiteral("Clublog Error: ") + QString::number(code) + QStringLiteral(" (") +
                          http(Http::clubLog).errorText() + u')',
                      ClublogRed());
    Clublog::RequestEnded();
}

void WinMain_Online::ShowClublogStatus(const QString& text, const QColor& colour) {
    WinMain& w = self();
    if (!w.LabelUCSDB) return;
    w.LabelUCSDB->setText(text);
    w.LabelUCSDB->setTextColour(colour);
}

// ---- QSL-manager feed -----------------------------------------------------------------------------

void WinMain_Online::RequestFeed() {
    WinMain& w = self();
    if (w.TimerUCSDB && !w.TimerUCSDB->property("talvorWired").toBool()) {
        w.TimerUCSDB->setProperty("talvorWired", true);
        QObject::connect(w.TimerUCSDB, &QTimer::timeout, w.TimerUCSDB, [this] { TimerUCSDB_Action(); });
    }
    http(Http::UCSDB)
        .get(QUrl(ServiceAddress(QStringLiteral("TolvikURL"), QStringLiteral("https://www.tolvik.net")) +
                  QStringLiteral("/scl.xml")));
}

void WinMain_Online::RunFeed(bool allowed) {
    WinMain& w = self();
    if (!w.TimerUCSDB) return;
    if (!allowed || !w.networkAvailable || !w.networkAvailable()) {
        w.TimerUCSDB->stop();
        return;
    }
    RequestFeed();
    w.TimerUCSDB->setSingleShot(false);
    w.TimerUCSDB->start();
}

void WinMain_Online::TimerUCSDB_Action() {
    UCSDB::error302 = 0;
    UCSDB::Init();
}

void WinMain_Online::HTTPUCSDB_PageReceived(const HttpSocket::Reply& reply) {
    WinMain& w = self();
    if (reply.status == 200) {
        UCSDB::DataArrived(QString::fromUtf8(reply.body));
        return;
    }
    if (reply.status <= 0) return;
    w.StaticDXCCInfo2->setText(QStringLiteral("Tolvik http error: ") + QString::number(reply.status));
    if (reply.status != 302 || UCSDB::error302 >= 3) return;
    ++UCSDB::error302;
    // The retry waits on a timer; the window keeps working meanwhile.
    QTimer::singleShot(FeedRetryMs, w.StaticDXCCInfo2, [] { UCSDB::Init(); });
}
