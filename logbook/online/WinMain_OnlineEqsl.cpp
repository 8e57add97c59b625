// eQSL: the ADIF export, the command that sends QSLs again, the inbox window and the direct upload.
#include "logbook/online/WinMain_Online.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QslMarks.h"
#include "logbook/formats/ADIF.h"
#include "logbook/online/OnlineRows.h"
#include "logbook/online/confirmations/WineQSLOut.h"
#include "logbook/texts/Localisations.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSet>

namespace {

using DBModul::QslService;

// Sends the QSOs waiting for eQSL as ADIF, either into a file the operator names or as a form
// upload to the service, and can set QSOs to be sent again. Both ways read the waiting rows from
// DBModul and format each one as an ADIF record. The file export marks its QSOs once the file is
// written. The upload keeps its ids in eQSLid and holds EqslUploadRunning until the page or an
// error arrives; the handlers pass the ids to the upload window, where the operator judges the
// outcome.
const QByteArray kBoundary = "----WebKitFormBoundaryeDIeSu4W8dg2lffk";

// Gives the letter that makes a QSO wait again: "X" becomes "R", "-" and "S" become "W", in either
// case of letter. Any other letter, "R" and "W" included, yields an empty string, which resend()
// takes as "leave this row alone".
QString eqslAgain(const QString& letter) {
    const QString l = letter.toUpper();
    if (l == QLatin1String("X")) return QStringLiteral("R");
    if (l == QLatin1String("-") || l == QLatin1String("S")) return QStringLiteral("W");
    return {};
}

// Builds one ADIF field from a tag that already holds the opening bracket, name and colon:
// "<EQSL_USER:" with "AB1" gives "<EQSL_USER:3>AB1". The length has to equal the bytes that
// follow, or a reader cuts the value in the wrong place.
QByteArray item(const char* tag, const QString& value) {
    return QByteArray(tag) + QByteArray::number(value.size()) + '>' + value.toLatin1();
}

} // namespace

bool WinMain_Online::menu_QSLSendeQSLagn_Action() {
    // The list column the letter is read from and the database field it is written to must belong
    // together; resend() does not check that they do.
    resend(11, QStringLiteral("eqsl"), Localisations::Msg_change_eQSL_Status(),
           Localisations::Msg_change_eQSL_Status2(), &eqslAgain);
    return true;
}

bool WinMain_Online::menu_QSLeQSLout_Action() {
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return true;
    }
    const auto waiting = DBModul::WaitingQSOs(QslService::EQSL);
    if (!waiting || waiting->empty()) {
        // An empty result is reported as no QSO found, while a query that gave no result at all
        // ends the command without this message.
        if (waiting) MsgBox(Localisations::Msg_No_QSO_found());
        return true;
    }
    const QString path = Notifier::current().saveFileName(
        QString(), QDir(QDir::homePath()).filePath(QStringLiteral("eQSL_out.adif")), QString());
    if (path.isEmpty()) return true;
    // The rows as they are after the dialog: a QSO logged meanwhile is written and marked with them.
    const auto rows = DBModul::WaitingQSOs(QslService::EQSL);
    if (!rows) return true;
    // The 6 is the length of "Talvor" and must change with the name. <eoh> closes the header, so
    // the records have to come after it.
    QByteArray text = "<programid:6>Talvor\r\n<eoh>\r\n\r\n";
    QList<qint64> ids;
    for (const DBModul::WaitingQso& r : *rows) {
        QSO q = OnlineRows::carrier(r);
        q.note = eQSLuseNote ? r.note : eQSLComment;
        text += ADIF::MakeeQSLADIFQSO(q).toLatin1() + "\r\n";
        // Ids are collected beside the text, so exactly the QSOs in the file are marked below.
        ids << r.id;
    }
    // writeWhole() reports its own failure; leaving here keeps the QSOs waiting for another try.
    if (!writeWhole(path, text)) return true;
    DBModul::DisableModTrigger();
    DBModul::MarkQSLsSent(QslService::EQSL, ids);
    DBModul::EnableModTrigger();
    MsgBox(QString::number(ids.size()) + QLatin1Char(' ') + Localisations::Msg_QSOwritten());
    DBModul::LogQuery();
    ExternalActions::ShowInFinder(QFileInfo(path).absoluteFilePath());
    return true;
}

// Builds the whole form body for the given ids. The waiting rows are read again, so an id that no
// longer waits is left out.
QByteArray WinMain_Online::EqslUploadBody(const QList<qint64>& ids) const {
    const auto rows = DBModul::WaitingQSOs(QslService::EQSL);
    const QSet<qint64> wanted(ids.begin(), ids.end());
    QByteArray text = "<programid:6>Talvor\r\n" + item("<EQSL_USER:", eQSLUser) + "\r\n" +
                      item("<EQSL_PSWD:", eQSLPassWord) + "\r\n<eoh>\r\n\r\n";
    if (rows)
        for (const DBModul::WaitingQso& r : *rows) {
            if (!wanted.contains(r.id)) continue;
            QSO q = OnlineRows::carrier(r);
            q.note = eQSLuseNote ? r.note : eQSLComment;
            text += ADIF::MakeeQSLADIFQSO(q).toLatin1() + "\r\n";
        }
    // In a multipart body each delimiter is "--" plus the boundary, and the last one carries a
    // further "--". The dashes inside kBoundary are part of the boundary itself, and the content
    // type of the request must name the same value.
    return "--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"Filename\"; filename=\"NoFile.adif\"\r\n" +
           "Content-Type: application/octet-stream\r\n\r\n" + text + "\r\n" + "--" + kBoundary + "--\r\n";
}

bool WinMain_Online::menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action() {
    WinMain& w = self();
    // One upload at a time: a second one would leave the first without its answer.
    if (EqslUploadRunning) {
        Beep();
        return true;
    }
    // Cleared only after the check above, because the handlers of a running upload still read
    // these ids.
    eQSLid.clear();
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return true;
    }
    // The upload goes on once the log's password is in, in the keyring answer's handler.
    if (!WithLogPasswords(&w, [this] { menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action(); })) return true;
    // networkAvailable may be unset; the upload then goes on as if there were a connection.
    if (w.networkAvailable && !w.networkAvailable()) {
        MsgBox(Localisations::Msg_Internetconnectionrequired());
        return true;
    }
    // The question comes up only when rows are selected; answer 0 is "Yes" and limits the upload
    // to them.
    const bool selectedOnly =
        !w.ListLog->selectedRows().isEmpty() &&
        Notifier::current().question(Localisations::Msg_SendAllQSLs(),
                                     {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1) == 0;
    const auto rows = DBModul::WaitingQSOs(QslService::EQSL);
    if (!rows) return true;
    const QList<qint64> chosen = selectedOnly ? selectedIds() : QList<qint64>();
    const QSet<qint64> chosenSet(chosen.begin(), chosen.end());
    // A selected QSO must also be waiting: with 5, 7 and 9 selected and 7, 9 and 12 waiting, 7 and
    // 9 are sent.
    for (const DBModul::WaitingQso& r : *rows)
        if (!selectedOnly || chosenSet.contains(r.id)) eQSLid << r.id;
    // Nothing is posted without a QSO: "Okay" would otherwise mark what was never sent.
    if (eQSLid.isEmpty()) {
        MsgBox(Localisations::Msg_No_QSO_found());
        return true;
    }
    HttpSocket::Request request;
    request.method = "POST";
    request.url = QUrl(ServiceAddress(QStringLiteral("eQSLURL"), QStringLiteral("https://www.eqsl.cc")) +
                       QStringLiteral("/qslcard/ImportADIF.cfm"));
    // The body carries the password: it leaves this machine only over TLS.
    const QHostAddress host(request.url.host());
    const bool local =
        request.url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
    if (request.url.scheme() != QLatin1String("https") && !local) {
        MsgBox(QStringLiteral("The eQSL address must begin with https:// ") +
               request.url.toString(QUrl::RemovePath));
        eQSLid.clear();
        return true;
    }
    request.body = EqslUploadBody(eQSLid);
    request.contentType = "multipart/form-data; boundary=" + kBoundary;
    // Compression is asked for and undone by the transfer.
    request.headers = {
        {"Connection", "keep-alive"},
        {"Accept",
         "application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5"},
        {"Accept-Language", "de-de"},
        {"Origin", "file://"}};
    // Set before the request starts, so an answer or error can only clear it afterwards.
    EqslUploadRunning = true;
    http(Http::eQSL).send(request);
    return true;
}

void WinMain_Online::HTTPeQSL_Connected() {
    WineQSLOut& out = WineQSLOut::Get();
    out.SentIds = eQSLid;
    out.StaticText1->setText(QStringLiteral("Connected to eQSL"));
}

bool WinMain_Online::HTTPeQSL_SendProgress(qint64 sent, qint64 left) {
    WineQSLOut& out = WineQSLOut::Get();
    out.SentIds = eQSLid;
    // Byte counts beyond an int's range are shown in kilobytes.
    const int scale = sent + left > 0x7fffffff ? 1024 : 1;
    // Range and value share one scale: 3000000000 bytes in total exceed the limit, so the bar runs
    // to 2929687 kilobytes.
    out.ProgressBar1->setRange(0, int((sent + left) / scale));
    out.ProgressBar1->setValue(int(sent / scale));
    out.StaticText1->setText(QStringLiteral("Uploading data ..."));
    return false;
}

void WinMain_Online::HTTPeQSL_PageReceived(const HttpSocket::Reply& reply) {
    EqslUploadRunning = false;
    QString page = QString::fromUtf8(reply.body);
    // Only a bare tag of six characters is found and replaced; a body tag with attributes keeps
    // its own colours.
    const qsizetype at = page.indexOf(QStringLiteral("<body>"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        page.replace(at, 6, QStringLiteral("<body bgcolor=\"") + PageColour() + QStringLiteral("\"> "));
    WineQSLOut& out = WineQSLOut::Get();
    out.SentIds = eQSLid;
    out.LoadPage(page);
    // The page is not searched for success or failure: the operator reads it and answers with one
    // of the two buttons.
    out.StaticText1->setText(QStringLiteral("Upload successful?"));
    out.PushOkay->show();
    out.PushCancel->show();
    out.ProgressBar1->hide();
}

void WinMain_Online::HTTPeQSL_Error(int code) {
    // Without this reset a failed upload would block each later one with a beep.
    EqslUploadRunning = false;
    MsgBox(QStringLiteral("eQSL HTTP error: ") + QString::number(code) + QStringLiteral(" (") +
           http(Http::eQSL).errorText() + u')');
}
