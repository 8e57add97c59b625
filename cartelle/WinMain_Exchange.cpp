// The DX-call exchange: the download of the shared list, the download and upload lists, the
// upload of local entries, and the import of downloaded entries into the full-call list.
#include "cartelle/App.h"
#include "common/platform/Clock.h"
#include "cartelle/CountryLists.h"
#include "cartelle/DxCalls.h"
#include "common/platform/NetworkStatus.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"
#include "cartelle/WinHTML.h"
#include "cartelle/WinMain.h"
#include "common/platform/HttpSocket.h"

#include <QLoggingCategory>

namespace cartelle {

namespace {

Q_LOGGING_CATEGORY(lcExchange, "talvor.cartelle.dxcalls")

// A request that has heard nothing for this long fails.
constexpr int kSilentMs = 30000;
// The whole list is some thousand lines of at most 74 characters, the upload's answer one line:
// anything far beyond is not the service answering, and is given up before it fills the memory.
constexpr qint64 kListMaxBytes = 8 * 1024 * 1024;
constexpr qint64 kAnswerMaxBytes = 1024 * 1024;
constexpr int kDeadlineMs = 120000;

bool gToldNoHost = false;
const Resets::Registration kReset(QStringLiteral("cartelle::DXCallListHost"), [] { gToldNoHost = false; });

} // namespace

QString WinMain::ServiceUrl(const char* path) const {
    if (DXCallListHost.isEmpty()) {
        if (!gToldNoHost)
            MsgBox(QStringLiteral("No address of the DX-call list service is set: enter it as "
                                  "\"DXCallListHost\" in CartelleOwn.plist. Nothing was sent."));
        gToldNoHost = true;
        return {};
    }
    QString base = DXCallListHost;
    if (!base.contains(QLatin1String("://"))) base = QStringLiteral("http://") + base;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1String(path);
}

namespace {

HttpSocket* exchangeSocket(const QString& name, qint64 maxBytes, QObject* owner) {
    auto* socket = new HttpSocket(name, owner);
    socket->setLogCategory(lcExchange);
    socket->TimeoutMs = kSilentMs;
    socket->MaxBytes = maxBytes;
    socket->DeadlineMs = kDeadlineMs;
    return socket;
}

} // namespace

HttpSocket& WinMain::DownloadSocket() {
    if (!downloadSocket_) {
        downloadSocket_ = exchangeSocket(QStringLiteral("HTTPDownload"), kListMaxBytes, this);
        connect(downloadSocket_, &HttpSocket::pageReceived, this, [this](const HttpSocket::Reply& r) {
            HTTPDownload_PageReceived(r.status, QString::fromUtf8(r.body));
        });
        connect(downloadSocket_, &HttpSocket::error, this, [this](int, const HttpSocket::Request& r) {
            HTTPDownload_PageReceived(0, QString(), FailureWords(*downloadSocket_, r.url));
        });
    }
    return *downloadSocket_;
}

HttpSocket& WinMain::UploadSocket() {
    if (!uploadSocket_) {
        uploadSocket_ = exchangeSocket(QStringLiteral("HTTPUpload"), kAnswerMaxBytes, this);
        connect(uploadSocket_, &HttpSocket::connected, this, &WinMain::HTTPUpload_Connected);
        connect(uploadSocket_, &HttpSocket::pageReceived, this, [this](const HttpSocket::Reply& r) {
            HTTPUpload_PageReceived(r.status, QString::fromUtf8(r.body));
        });
        connect(uploadSocket_, &HttpSocket::error, this, [this](int, const HttpSocket::Request& r) {
            HTTPUpload_PageReceived(0, QString(), FailureWords(*uploadSocket_, r.url));
        });
    }
    return *uploadSocket_;
}

QString WinMain::FailureWords(const HttpSocket& socket, const QUrl& url) {
    return QStringLiteral("the DX-call list service at %1: %2").arg(url.host(), socket.errorText());
}

void WinMain::PushDownload_Action() {
    if (!NetworkStatus::available()) return;
    if (DownloadSocket().busy()) return; // one download at a time
    const QString url = ServiceUrl(DxCalls::kDownloadPath);
    if (url.isEmpty()) return;
    DownloadSocket().get(QUrl(url));
}

void WinMain::HTTPDownload_PageReceived(int status, const QString& content, const QString& failure) {
    if (status != 200) {
        Beep();
        QString text = QStringLiteral("Download failure - HTTP error: ") + QString::number(status);
        if (!failure.isEmpty()) text += QLatin1Char('\n') + failure;
        MsgBox(text);
        return;
    }
    DxCalls::FillDownloaded(*ListCallsDLOrg, content);
    InitUlList();
    InitDlList();
    if (ListCallsDL->rows()->RowCount() > 0) TabPanel1->setCurrentPage(4);
}

void WinMain::InitDlList() {
    DxCalls::InitDlList(*ListCallsDL->rows(), *ListCallsDLOrg, *ListCalls->rows(), IgnoreDownloadIdx);
    const int n = ListCallsDL->rows()->RowCount();
    StaticCallsDL->setText(CountLabel(n));
    PushImport->setEnabled(n > 0);
}

void WinMain::InitUlList() {
    DxCalls::InitUlList(*ListCallsUL->rows(), *ListCalls->rows(), *ListCallsDLOrg);
    const int n = ListCallsUL->rows()->RowCount();
    StaticCallsUL->setText(CountLabel(n));
    PushUpload->setEnabled(n > 0);
}

void WinMain::PushUpload_Action() {
    const QDate utcDate = Clock::nowUtc().date();
    if (TextCall->text().isEmpty()) {
        MsgBox(QStringLiteral("Please tell us your call sign"));
        return;
    }
    if (!NetworkStatus::available()) {
        MsgBox(QStringLiteral("Internet connection required!"));
        return;
    }
    if (UploadSocket().busy()) return; // one upload at a time
    const QString url = ServiceUrl(DxCalls::kUploadPath);
    if (url.isEmpty()) return;
    StaticCallsULStatus->setText(QStringLiteral("Please wait ..."));
    const QByteArray body = DxCalls::UploadBody(*ListCallsUL->rows(), TextCall->text(), utcDate);
    HttpSocket::Request request;
    request.method = "POST";
    request.url = QUrl(url);
    request.body = body;
    request.contentType = QByteArray("multipart/form-data; boundary=") + DxCalls::kBoundary;
    request.headers = {
        {"Connection", "keep-alive"},
        {"Accept", "application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5"},
        {"Accept-Language", "de-de"},
        {"Origin", "file://"},
    };
    UploadSocket().send(request);
}

void WinMain::HTTPUpload_Connected() {
    StaticCallsULStatus->setText(QStringLiteral("Connected ..."));
}

void WinMain::HTTPUpload_PageReceived(int status, const QString& content, const QString& failure) {
    StaticCallsULStatus->setText(QStringLiteral("Unknown error"));
    if (content.left(6).compare(QLatin1String("<br />"), Qt::CaseInsensitive) == 0) {
        if (!html) html = new WinHTML();
        html->show();
        html->ShowPage(content);
    } else {
        StaticCallsULStatus->setText(content);
        if (status == 200) {
            if (content.endsWith(QLatin1String("added. "))) ListCallsUL->rows()->DeleteAllRows();
            StaticCallsUL->setText(CountLabel(ListCallsUL->rows()->RowCount()));
        } else {
            QString text = QStringLiteral("HTTP error: ") + QString::number(status);
            if (!failure.isEmpty()) text += QStringLiteral(" - ") + failure;
            StaticCallsULStatus->setText(text);
        }
    }
    PushUpload->setEnabled(ListCallsUL->rows()->RowCount() > 0);
}

void WinMain::PushImport_Action() {
    ListModel* dl = ListCallsDL->rows();
    ListModel* calls = ListCalls->rows();
    for (int r = 0; r < dl->RowCount();) {
        if (dl->CellCheck(r, kDLNoDL)) {
            ++r;
            continue;
        }
        calls->AddRow({dl->Cell(r, 1), dl->Cell(r, 2), dl->Cell(r, 3), dl->Cell(r, 4)});
        dl->RemoveRow(r);
    }
    calls->Sort();
    StaticCallsDL->setText(CountLabel(dl->RowCount()));
    StaticCalls->setText(CountLabel(calls->RowCount()));
    app.Datachanged = true;
    ListCallsDL->scrollToTop();
    ListCallsDL->SetListIndex(-1);
}

} // namespace cartelle
