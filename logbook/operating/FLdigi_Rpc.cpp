// The fldigi link's XML-RPC texts as plain functions: request bodies, the server of a request,
// the value of a reply, and the modem-name and frequency conversions.
#include "logbook/operating/FLdigi.h"

#include "common/platform/Logging.h"
#include "common/platform/HttpTransfer.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>

namespace FLdigi {

QByteArray RequestBody(const QString& method, const QString& type, const QString& argument) {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("methodCall"));
    xml.writeTextElement(QStringLiteral("methodName"), method);
    if (!type.isEmpty()) {
        xml.writeStartElement(QStringLiteral("params"));
        xml.writeStartElement(QStringLiteral("param"));
        xml.writeStartElement(QStringLiteral("value"));
        xml.writeTextElement(type, argument);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

QUrl RpcUrl(const QString& host, int port) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/RPC2"));
    return url;
}

Server ServerOf(const QString& host, int port) {
    QString server = host;
    if (const qsizetype scheme = server.indexOf(QLatin1String("://")); scheme >= 0) server = server.mid(scheme + 3);
    if (const qsizetype slash = server.indexOf(QLatin1Char('/')); slash >= 0) server.truncate(slash);
    Server s{server, server, port};
    static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d+)$"));
    if (const QRegularExpressionMatch m = withPort.match(server); m.hasMatch()) {
        s.host = m.captured(1);
        s.port = m.captured(2).toInt();
    }
    // An IPv6 address in brackets ("[::1]:7362").
    if (s.host.startsWith(QLatin1Char('[')) && s.host.endsWith(QLatin1Char(']'))) s.host = s.host.mid(1, s.host.size() - 2);
    return s;
}

namespace {

// The next node inside the current element, as the document object model counts nodes:
// whitespace-only text is none. Returns the token type; Characters leave their text in `text`,
// EndElement means the element has no further child.
QXmlStreamReader::TokenType nextNode(QXmlStreamReader& xml, QString* text = nullptr) {
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            if (xml.isWhitespace()) continue;
            if (text) {
                // One text node, however the reader cut it (entities, CDATA).
                *text = xml.text().toString();
                while (xml.readNext() == QXmlStreamReader::Characters)
                    *text += xml.text();
            }
            return QXmlStreamReader::Characters;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            return xml.tokenType();
        default:
            continue;
        }
    }
    return QXmlStreamReader::Invalid;
}

bool wellFormed(const QByteArray& body) {
    QXmlStreamReader xml(body);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

} // namespace

ReplyValue ReadReply(const QByteArray& body) {
    using K = ReplyValue::Kind;
    if (!wellFormed(body)) return {K::Malformed, {}};
    QXmlStreamReader xml(body);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.tokenType() != QXmlStreamReader::StartElement) return {K::Missing, {}};
    if (nextNode(xml) != QXmlStreamReader::StartElement ||
        xml.name().compare(QLatin1String("params"), Qt::CaseInsensitive) != 0)
        return {K::Fault, {}};
    // The param element, then the value element; their names do not matter.
    for (int level = 0; level < 2; ++level)
        if (nextNode(xml) != QXmlStreamReader::StartElement) return {K::Missing, {}};
    QString text;
    switch (nextNode(xml, &text)) {
    case QXmlStreamReader::Characters: // the untyped form: the value holds its text
        return {K::Value, text};
    case QXmlStreamReader::StartElement: // a typed element: its own first child, when it is text
        return {K::Value, nextNode(xml, &text) == QXmlStreamReader::Characters ? text : QString()};
    default:
        return {K::Value, {}};
    }
}

QString LogModeOf(const QString& modemName) {
    const QString name = modemName.toUpper();
    struct Row {
        const char* names; // whole names, separated by "|"; a beginning when `prefix`
        bool prefix;
        const char* mode;
    };
    static constexpr std::array<Row, 22> kTable{{
        {"CW", false, "CW"},
        {"CTSTIA", false, "CONTESTI"},
        {"DOM", true, "DOMINO"},
        {"FSK-HELL|FSK-H105", false, "FMHELL"},
        {"FELDHELL|SLOWHELL|HELLX5|HELLX9", false, "HELL"},
        {"HELL80", false, "HELL80"},
        {"MFSK-8", false, "MFSK8"},
        {"MFSK16", false, "MFSK16"},
        {"MT63", true, "MT63"},
        {"BPSK31", false, "PSK31"},
        {"BPSK63", false, "PSK63"},
        {"BPSK63F", false, "PSK63F"},
        {"BPSK125|PSK125R", false, "PSK125"},
        {"QPSK31", false, "QPSK31"},
        {"QPSK63", false, "QPSK63"},
        {"QPSK125", false, "QPSK125"},
        {"OLIVIA", false, "OLIVIA"},
        {"RTTY", false, "RTTY"},
        {"THOR", true, "THOR"},
        {"THRO", true, "THRO"},
        {"THRBX", true, "THRBX"},
        {"SSB", false, "SSB"},
    }};
    if (name.isEmpty()) return {};
    for (const Row& row : kTable) {
        const QStringList names = QString::fromLatin1(row.names).split(QLatin1Char('|'));
        for (const QString& n : names)
            if (row.prefix ? name.startsWith(n) : name == n) return QString::fromLatin1(row.mode);
    }
    return {};
}

double ReplyKHz(const QString& value) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(value);
    if (!m.hasMatch()) return 0;
    const double hertz = m.captured(0).trimmed().toDouble();
    return hertz > 0 ? hertz / 1000.0 : 0;
}

QString KHzText(double kHz) {
    return QString::number(kHz, 'f', 1);
}

namespace {

// The most of an answer read from the system ahead of what is counted here.
constexpr qint64 kReadAheadBytes = 64 * 1024;

} // namespace

HttpTransfer* Post(QObject* owner, const QUrl& url, const QByteArray& body, const QString& method,
                   const QList<QPair<QByteArray, QByteArray>>& headers, int idleMs) {
    HttpTransfer::Request request;
    request.method = "POST";
    request.url = url;
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/xml")));
    request.headers += headers;
    request.body = body;
    request.idleMs = idleMs;
    request.maxBytes = kReplyMaxBytes;
    request.readAheadBytes = kReadAheadBytes;
    auto* transfer = new HttpTransfer(owner);
    // The time since it was asked, however steadily it comes: an answer that never ends is given up.
    auto* deadline = new QTimer(transfer);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, transfer, [transfer, method] {
        if (!transfer->isRunning()) return;
        qCWarning(lcOperating()).noquote() << "fldigi's answer to" << method
                                           << QStringLiteral("was given up: it did not end within %1 s").arg(kReplyDeadlineMs / 1000);
        transfer->giveUp(QNetworkReply::OperationCanceledError, QStringLiteral("not ended in time"));
    });
    QObject::connect(transfer, &HttpTransfer::finished, deadline, [transfer, deadline, method] {
        deadline->stop();
        if (transfer->error() == HttpTransfer::kTooLarge)
            qCWarning(lcOperating()).noquote() << "fldigi's answer to" << method
                                               << QStringLiteral("was given up: it is larger than %1 KiB").arg(kReplyMaxBytes / 1024);
    });
    transfer->start(request);
    deadline->start(kReplyDeadlineMs);
    return transfer;
}

Answer TakeAnswer(HttpTransfer* transfer) {
    // Given up, refused or broken off: nothing of it stands for fldigi's answer.
    if (transfer->error() != 0) return {};
    Answer a;
    a.status = transfer->status();
    a.body = transfer->readAll();
    return a;
}

} // namespace FLdigi
