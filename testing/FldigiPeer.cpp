#include "testing/FldigiPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, 0) ? probe.serverPort() : 0;
}

QByteArray methodCall(const QString& method, const QVariantList& params) {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("methodCall"));
    xml.writeTextElement(QStringLiteral("methodName"), method);
    xml.writeStartElement(QStringLiteral("params"));
    for (const QVariant& p : params) {
        xml.writeStartElement(QStringLiteral("param"));
        xml.writeStartElement(QStringLiteral("value"));
        switch (p.typeId()) {
        case QMetaType::Int:
            xml.writeTextElement(QStringLiteral("i4"), QString::number(p.toInt()));
            break;
        case QMetaType::Double:
            xml.writeTextElement(QStringLiteral("double"), QString::number(p.toDouble(), 'f', 6));
            break;
        default:
            xml.writeTextElement(QStringLiteral("string"), p.toString());
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

// The text of the first value element of a reply (of its typed child, when it has one); nothing
// for a fault or a reply without a value.
std::optional<QString> valueOf(const QByteArray& body) {
    QXmlStreamReader xml(body);
    bool inValue = false;
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("fault")) return std::nullopt;
            if (xml.name() == QLatin1String("value")) inValue = true;
        } else if (xml.isCharacters() && inValue) {
            text += xml.text();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("value") && inValue) {
            return text.trimmed();
        }
    }
    return std::nullopt;
}

} // namespace

FldigiPeer::FldigiPeer() {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    // fldigi and its display in a process group of their own, so stop() ends all of them.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
}

FldigiPeer::~FldigiPeer() {
    stop();
}

bool FldigiPeer::available() {
    return !QStandardPaths::findExecutable(QStringLiteral("fldigi")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty();
}

QString FldigiPeer::logPath() const {
    return home() + QStringLiteral("/.fldigi/logs/logbook.adif");
}

bool FldigiPeer::start(int timeoutMs) {
    if (isRunning()) return true;
    if (!home_.isValid() || !QDir(home()).mkpath(QStringLiteral(".fldigi"))) {
        error_ = QStringLiteral("no home folder for fldigi");
        return false;
    }
    // Without a configuration fldigi opens no XML-RPC port; with this one it quits without asking.
    QFile defs(home() + QStringLiteral("/.fldigi/fldigi_def.xml"));
    if (!defs.exists()) {
        if (!defs.open(QIODevice::WriteOnly) ||
            defs.write("<FLDIGI_DEFS><CONFIRMEXIT>0</CONFIRMEXIT></FLDIGI_DEFS>\n") < 0) {
            error_ = QStringLiteral("cannot write ") + defs.fileName();
            return false;
        }
        defs.close();
    }
    // Two programs starting at once may race for a display or a port: a failed start is tried
    // again.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (startOnce(timeoutMs)) return true;
    return false;
}

bool FldigiPeer::startOnce(int timeoutMs) {
    port_ = freePort();
    if (port_ == 0) {
        error_ = QStringLiteral("no free port");
        return false;
    }
    process_.start(QStringLiteral("xvfb-run"),
                   {QStringLiteral("-a"), QStringLiteral("fldigi"), QStringLiteral("--home-dir"), home(),
                    QStringLiteral("--xmlrpc-server-port"), QString::number(port_)});
    if (!process_.waitForStarted(5000)) {
        error_ = QStringLiteral("xvfb-run did not start: ") + process_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!isRunning()) {
            error_ = QStringLiteral("fldigi ended at start (exit code %1)").arg(process_.exitCode());
            return false;
        }
        // Refused at once while nothing listens; once fldigi listens, its answer is waited for as
        // long as the start may take (a loaded machine answers late).
        if (call(QStringLiteral("fldigi.version"), {}, int(std::max<qint64>(500, deadline.remainingTime()))))
            return true;
        QThread::msleep(100);
    }
    error_ = QStringLiteral("fldigi's XML-RPC server did not answer on port %1").arg(port_);
    stop();
    return false;
}

void FldigiPeer::stop() {
    if (!isRunning()) return;
    call(QStringLiteral("fldigi.terminate"), {0}, 1000);
    const qint64 group = process_.processId();
    if (!process_.waitForFinished(3000) && group > 0) {
        ::kill(-pid_t(group), SIGTERM);
        if (!process_.waitForFinished(3000)) {
            ::kill(-pid_t(group), SIGKILL);
            process_.waitForFinished(3000);
        }
    }
    // The display server of xvfb-run, should it outlive the script.
    if (group > 0) ::kill(-pid_t(group), SIGTERM);
}

std::optional<QString> FldigiPeer::call(const QString& method, const QVariantList& params, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return std::nullopt;
    const QByteArray body = methodCall(method, params);
    socket.write("POST /RPC2 HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray reply;
    // The reply ends with its declared length, or when fldigi closes the connection.
    auto complete = [&reply] {
        const qsizetype headEnd = reply.indexOf("\r\n\r\n");
        if (headEnd < 0) return false;
        static const QRegularExpression length(QStringLiteral("(?i)\r\ncontent-length:\\s*(\\d+)"));
        const QRegularExpressionMatch m = length.match(QString::fromLatin1(reply.left(headEnd)));
        return m.hasMatch() && reply.size() - headEnd - 4 >= m.captured(1).toLongLong();
    };
    while (!complete() && socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) reply += socket.readAll();
    }
    reply += socket.readAll();
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    if (!reply.startsWith("HTTP/1.") || headEnd < 0 || !reply.left(reply.indexOf('\r')).contains(" 200"))
        return std::nullopt;
    return valueOf(reply.mid(headEnd + 4));
}

int FldigiPeer::macroIndex(const QString& title) const {
    QFile macros(home() + QStringLiteral("/.fldigi/macros/macros.mdf"));
    if (!macros.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression line(QStringLiteral("^/\\$\\s+(\\d+)\\s+(.*)$"));
    while (!macros.atEnd()) {
        const QString l = QString::fromLatin1(macros.readLine()).trimmed();
        if (const QRegularExpressionMatch m = line.match(l); m.hasMatch() && m.captured(2).trimmed() == title)
            return m.captured(1).toInt();
    }
    return -1;
}
