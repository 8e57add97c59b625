#include "common/platform/SMTPsecure.h"

#include "common/platform/CurlLibrary.h"
#include "common/platform/Logging.h"
#include "common/platform/OwnedThread.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

struct SMTPsecure::Job {
    // Inputs, fixed before the worker starts.
    QByteArray url, user, password, from, caFile;
    QList<QByteArray> recipients;
    QByteArray payload;
    qsizetype sent = 0;
    bool tls = false, tlsWhenOffered = false;
    long timeout = 60;
    // The owner's stop, set while the work runs.
    const std::atomic<bool>* stop = nullptr;
    // Outputs, read after the worker ended.
    CURLcode result = CURLE_OK;
    long response = 0;
    QByteArray lastReply; // the server's first refusal
    QString failure;      // why the library could not be used
};

namespace {

size_t readPayload(char* buffer, size_t size, size_t count, void* user) {
    auto* job = static_cast<SMTPsecure::Job*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, job->payload.size() - job->sent);
    if (n <= 0) return 0;
    memcpy(buffer, job->payload.constData() + job->sent, size_t(n));
    job->sent += n;
    return size_t(n);
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const SMTPsecure::Job* job = static_cast<SMTPsecure::Job*>(user);
    return job->stop && job->stop->load() ? 1 : 0;
}

int debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* job = static_cast<SMTPsecure::Job*>(user);
    // The server's refusal (a 4xx or 5xx reply), not the "221 Bye" of the quit that follows it.
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (job->lastReply.isEmpty() && (line.startsWith('4') || line.startsWith('5'))) job->lastReply = line;
    return 0;
}

// A header value: no line ends, so a subject cannot add headers.
QByteArray headerText(const QString& text) {
    QString t = text;
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    bool ascii = true;
    for (const QChar c : t)
        ascii = ascii && c.unicode() < 128;
    if (ascii) return t.toUtf8();
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

QByteArray address(const QString& text) {
    QString t = text.trimmed();
    t.remove(u'\r').remove(u'\n').remove(u'<').remove(u'>');
    return t.toUtf8();
}

bool hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// Whether a message can go out as given: no line break where it would start a new command or
// header line.
bool wellFormed(const SMTPsecure::Message& m) {
    if (hasLineBreak(m.from)) return false;
    for (const QString& r : m.to)
        if (hasLineBreak(r)) return false;
    for (const auto& [name, value] : m.headers)
        if (hasLineBreak(name) || hasLineBreak(value) || name.contains(u':') || name.trimmed().isEmpty())
            return false;
    return true;
}

QByteArray buildPayload(const SMTPsecure::Message& m, const QByteArray& from,
                        const QList<QPair<QString, QByteArray>>& files) {
    QByteArray to;
    for (const QString& r : m.to)
        to += (to.isEmpty() ? "" : ", ") + address(r);
    const QByteArray date =
        QLocale::c()
            .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
            .toLatin1() +
        " +0000";
    QByteArray body = m.body.toUtf8();
    body.replace("\r\n", "\n");
    body.replace('\r', '\n');
    body.replace("\n", "\r\n");
    // A line of one dot would end the data early; curl doubles leading dots itself.
    QByteArray out;
    out += "Date: " + date + "\r\n";
    out += "To: " + to + "\r\n";
    out += "From: " + from + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@talvor>\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    for (const auto& [name, value] : m.headers)
        out += name.toLatin1() + ": " + headerText(value) + "\r\n";
    if (files.isEmpty()) {
        out += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: "
               "8bit\r\n\r\n";
        out += body;
        if (!out.endsWith("\r\n")) out += "\r\n";
        return out;
    }
    const QByteArray boundary = "=_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    out += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    out += body;
    if (!out.endsWith("\r\n")) out += "\r\n";
    for (const auto& [name, bytes] : files) {
        const QByteArray fileName = headerText(name);
        out += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + fileName +
               "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
               fileName + "\"\r\n\r\n";
        const QByteArray b64 = bytes.toBase64();
        for (qsizetype i = 0; i < b64.size(); i += 76)
            out += b64.mid(i, 76) + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

void perform(SMTPsecure::Job& job) {
    // Loaded here, on the worker, at the first sending: the window's thread never waits for it.
    const CurlLibrary::Api* c = CurlLibrary::Get(&job.failure);
    CURL* curl = c ? c->easy_init() : nullptr;
    if (!curl) {
        job.result = CURLE_FAILED_INIT;
        return;
    }
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : job.recipients)
        rcpt = c->slist_append(rcpt, r.constData());
    c->easy_setopt(curl, CURLOPT_URL, job.url.constData());
    c->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.timeout);
    c->easy_setopt(curl, CURLOPT_TIMEOUT, job.timeout * 2);
    if (!job.user.isEmpty()) {
        c->easy_setopt(curl, CURLOPT_USERNAME, job.user.constData());
        c->easy_setopt(curl, CURLOPT_PASSWORD, job.password.constData());
    }
    if (job.tls)
        c->easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    else if (job.tlsWhenOffered)
        c->easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!job.caFile.isEmpty()) c->easy_setopt(curl, CURLOPT_CAINFO, job.caFile.constData());
    c->easy_setopt(curl, CURLOPT_MAIL_FROM, job.from.constData());
    c->easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    c->easy_setopt(curl, CURLOPT_READFUNCTION, readPayload);
    c->easy_setopt(curl, CURLOPT_READDATA, &job);
    c->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    c->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    c->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    c->easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    c->easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    c->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debug);
    c->easy_setopt(curl, CURLOPT_DEBUGDATA, &job);
    job.result = c->easy_perform(curl);
    c->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.response);
    c->slist_free_all(rcpt);
    c->easy_cleanup(curl);
}

} // namespace

SMTPsecure::SMTPsecure(QObject* parent)
    : QObject(parent)
    , worker_(std::make_unique<OwnedThread>(this, kEndMs)) {}

SMTPsecure::~SMTPsecure() {
    Close();
}

int SMTPsecure::MapCurlError(int code) {
    switch (CURLcode(code)) {
    case CURLE_FAILED_INIT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return 100;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PARTIAL_FILE:
        return 102;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return 103;
    case CURLE_INTERFACE_FAILED:
        return 105;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return 106;
    case CURLE_URL_MALFORMAT:
        return 107;
    case CURLE_OUT_OF_MEMORY:
        return 108;
    default:
        return 104;
    }
}

bool SMTPsecure::SendMail() {
    if (sending_ || messages_.empty()) return false;
    const Message& m = messages_.front();
    // Attachments are read now, whole: a file that cannot be read sends nothing.
    QList<QPair<QString, QByteArray>> files;
    bool readable = true;
    for (const QString& path : m.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            readable = false;
            break;
        }
        files.append({QFileInfo(path).fileName(), f.readAll()});
    }
    if (!wellFormed(m) || !readable) {
        lastError_ = 107;
        messages_.erase(messages_.begin());
        return false;
    }
    auto job = std::make_shared<Job>();
    const bool implicitTls = Secure && Port == 465;
    const QString host =
        Address.trimmed().contains(u':') ? u'[' + Address.trimmed() + u']' : Address.trimmed();
    job->url = QStringLiteral("%1://%2:%3").arg(implicitTls ? u"smtps" : u"smtp", host).arg(Port).toUtf8();
    job->tls = Secure;
    job->tlsWhenOffered = TlsWhenOffered;
    job->user = Username.toUtf8();
    job->password = Password.toUtf8();
    job->caFile = CACertificates.toLocal8Bit();
    job->timeout = TimeoutSeconds;
    // One sending per message would need one session each; alert mails carry one message, and
    // several go as one payload per recipient list of the first.
    job->from = "<" + address(m.from) + ">";
    for (const QString& r : m.to)
        job->recipients << "<" + address(r) + ">";
    job->payload = buildPayload(m, address(m.from), files);
    messages_.erase(messages_.begin());
    job_ = job;
    sending_ = true;
    lastError_ = 0;
    lastErrorText_.clear();
    qCDebug(lcPlatform) << "sending to" << Address << Port << (Secure ? "with TLS" : "without TLS");
    // What the work hands back arrives only while this object has not ended it (its end, Close()).
    // The work holds the job only; `this` is used by what it hands back, on this object's thread.
    if (!worker_->start([this, job](const OwnedThread::Job& work) -> std::function<void()> {
            job->stop = &work.stopFlag();
            perform(*job);
            job->stop = nullptr;
            return [this, job] { finish(job); };
        })) {
        job_.reset();
        sending_ = false;
        lastError_ = 100;
        lastErrorText_ = QStringLiteral("the sending could not be started");
        return false;
    }
    return true;
}

void SMTPsecure::finish(const std::shared_ptr<Job>& job) {
    if (job != job_) return;
    job_.reset();
    sending_ = false;
    if (job->result == CURLE_OK) {
        if (!messages_.empty()) {
            SendMail();
            return;
        }
        emit mailSent();
        return;
    }
    if (!job->failure.isEmpty()) {
        lastErrorText_ = job->failure;
    } else {
        const CurlLibrary::Api* c = CurlLibrary::Get();
        lastErrorText_ = QString::fromUtf8(c ? c->easy_strerror(job->result) : "");
    }
    qCDebug(lcPlatform) << "failed:" << lastErrorText_ << job->response;
    if (job->response >= 400) {
        lastError_ = 102;
        emit serverError(int(job->response), QString::fromUtf8(job->lastReply));
        emit error();
        return;
    }
    lastError_ = MapCurlError(job->result);
    emit error();
}

void SMTPsecure::Close() {
    // A work still inside one step after the bound (a server or a CA file that does not answer)
    // ends on its own: it holds its job, and what it hands back no longer arrives.
    worker_->end(kEndMs);
    job_.reset();
    sending_ = false;
}
