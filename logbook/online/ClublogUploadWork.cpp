// The Club Log upload worker.
#include "logbook/online/ClublogUploadWork.h"

#include "logbook/db/DBModul_Clublog.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/online/Clublog.h"
#include "logbook/texts/Localisations.h"

namespace {
const QByteArray kBoundary = "----WebKitFormBoundaryeDIeSu4W8dg2lffk";
} // namespace

void ClublogUploadWork::status(const OwnedThread::Job& job, const QString& text, const QColor& colour) const {
    if (Status) job.post([f = Status, text, colour] { f(text, colour); });
}

void ClublogUploadWork::message(const OwnedThread::Job& job, const QString& text) const {
    if (Message) job.post([f = Message, text] { f(text); });
}

void ClublogUploadWork::request(const OwnedThread::Job& job, const HttpSocket::Request& r) const {
    if (Request && !job.stopping()) job.post([f = Request, r] { f(r); });
}

QString ClublogUploadWork::UploadText(const QStringList& texts) {
    const AdifSettings& a = AdifSettings::current();
    const QString version = QString::number(a.VersionMajor) + u'.' + QString::number(a.VersionMinor);
    QString t = QStringLiteral("<adif_ver:5>3.0.4\r\n<programid:6>Talvor <programversion:") +
                QString::number(version.size()) + u'>' + version + QStringLiteral("\r\n<eoh>\r\n");
    qsizetype size = t.size();
    for (const QString& s : texts)
        size += s.size() + 2;
    t.reserve(size);
    for (const QString& s : texts) {
        t += s;
        t += QLatin1String("\r\n");
    }
    return t;
}

QByteArray ClublogUploadWork::ContentType() {
    return "multipart/form-data; boundary=" + kBoundary;
}

QByteArray ClublogUploadWork::MultipartBody(const QString& userName, const QString& password,
                                            const QString& callsign, const QString& apiKey,
                                            const QString& text) {
    const QByteArray delimiter = "--" + kBoundary + "\r\n";
    const auto part = [&](const QByteArray& disposition, const QString& value) {
        return delimiter + "Content-Disposition: form-data; name=" + disposition + "\r\n\r\n" +
               value.toUtf8() + "\r\n";
    };
    const QByteArray file = text.toUtf8();
    QByteArray body;
    body.reserve(file.size() + 1024);
    body += part("email", userName);
    body += part("\"password\"", password);
    body += part("\"callsign\"", callsign);
    body += part("\"api\"", apiKey);
    body += delimiter + "Content-Disposition: form-data; name=\"file\"; filename=\"Talvor.adif\"\r\n"
                        "Content-Type: application/file\r\n\r\n";
    body += file;
    body += "\r\n\r\n--" + kBoundary + "--\r\n\r\n";
    return body;
}

void ClublogUploadWork::run(const OwnedThread::Job& job) const {
    if (!NetworkUp) return;
    status(job, QStringLiteral("Clublog: Uploading in background ..."), QColor(Qt::black));
    if (LogFile.isEmpty()) {
        message(job, Localisations::Msg_Youhavennotselectedadatabaseyet());
        message(job, QStringLiteral("Clublog Database Error 1"));
        return;
    }
    QString error;
    const auto rows = DBModul::ReadReadyRows(LogFile, &error);
    if (!rows) {
        message(job, Localisations::Msg_Cannotopenlogfile() + u'\n' + error);
        message(job, QStringLiteral("Clublog Database Error 1"));
        return;
    }
    Clublog::Carried carried;
    carried.log = LogFile;
    QStringList texts;
    texts.reserve(qsizetype(rows->size()));
    for (const DBModul::QueueRow& r : *rows) {
        texts << r.text;
        carried.rows << r.id;
        carried.texts << r.text;
    }
    const QString text = UploadText(texts);
    const qsizetype records = text.count(QLatin1String("<eor>"), Qt::CaseInsensitive);
    if (records == 0) {
        status(job, QStringLiteral("Clublog: Nothing to upload"), QColor(Qt::black));
        return;
    }
    const QVariant context = QVariant::fromValue(carried);
    if (records == 1) {
        SingleUpload(job, text, context);
        return;
    }
    HttpSocket::Request r;
    r.method = "POST";
    r.url = QUrl(Host + QStringLiteral("/putlogs.php"));
    r.body = MultipartBody(userName, Password, Callsign, ApiKey, text);
    r.contentType = ContentType();
    r.context = context;
    request(job, r);
}

void ClublogUploadWork::SingleUpload(const OwnedThread::Job& job, const QString& text,
                                     const QVariant& carried) const {
    if (!NetworkUp) return;
    HttpSocket::Request r;
    r.method = "POST";
    r.url = QUrl(Host + QStringLiteral("/realtime.php"));
    r.body = HttpSocket::formBody({{QStringLiteral("email"), userName},
                                   {QStringLiteral("password"), Password},
                                   {QStringLiteral("callsign"), Callsign},
                                   {QStringLiteral("adif"), text},
                                   {QStringLiteral("api"), ApiKey}});
    r.contentType = "application/x-www-form-urlencoded";
    r.context = carried;
    request(job, r);
}
