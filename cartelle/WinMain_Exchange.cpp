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

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace cartelle {

namespace {

Q_LOGGING_CATEGORY(lcExchange, "talvor.cartelle.dxcalls")

// A request that has heard nothing for this long fails.
constexpr int kSilentMs = 30000;

bool gToldNoHost = false;
const Resets::Registration kReset(QStringLiteral("cartelle::DXCallListHost"), [] { gToldNoHost = false; });

int statusOf(QNetworkReply* reply) {
    const QVariant s = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return s.isValid() ? s.toInt() : 0;
}

// The reason of a request that got no answer at all, empty when an answer came.
QString failureOf(QNetworkReply* reply) {
    return statusOf(reply) == 0 && reply->error() != QNetworkReply::NoError ? reply->errorString() : QString();
}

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

bool WinMain::StartRequest(QPointer<QNetworkReply>& slot, QNetworkReply* reply) {
    slot = reply;
    return reply != nullptr;
}

void WinMain::PushDownload_Action() {
    if (!NetworkStatus::available()) return;
    if (downloadReply_) return; // one download at a time
    const QString url = ServiceUrl(DxCalls::kDownloadPath);
    if (url.isEmpty()) return;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kSilentMs);
    qCDebug(lcExchange) << "GET" << url;
    QNetworkReply* reply = HTTPDownload->get(request);
    StartRequest(downloadReply_, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        downloadReply_ = nullptr;
        HTTPDownload_PageReceived(statusOf(reply), QString::fromUtf8(reply->readAll()), failureOf(reply));
    });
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
    if (uploadReply_) return; // one upload at a time
    const QString url = ServiceUrl(DxCalls::kUploadPath);
    if (url.isEmpty()) return;
    StaticCallsULStatus->setText(QStringLiteral("Please wait ..."));
    const QByteArray body = DxCalls::UploadBody(*ListCallsUL->rows(), TextCall->text(), utcDate);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kSilentMs);
    request.setRawHeader("Connection", "keep-alive");
    request.setRawHeader("Accept", "application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,"
                                   "image/png,*/*;q=0.5");
    request.setRawHeader("Accept-Language", "de-de");
    request.setRawHeader("Origin", "file://");
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=") + DxCalls::kBoundary);
    qCDebug(lcExchange) << "POST" << url << body.size() << "bytes";
    QNetworkReply* reply = HTTPUpload->post(request, body);
    StartRequest(uploadReply_, reply);
    connect(reply, &QNetworkReply::requestSent, this, &WinMain::HTTPUpload_Connected);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        uploadReply_ = nullptr;
        HTTPUpload_PageReceived(statusOf(reply), QString::fromUtf8(reply->readAll()), failureOf(reply));
    });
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
