#include "testing/SmtpPeer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

SmtpPeer::SmtpPeer(const Options& options, QObject* parent)
    : QObject(parent)
    , options_(options) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &SmtpPeer::readOutput);
}

SmtpPeer::~SmtpPeer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString SmtpPeer::script() {
    return QStringLiteral(TALVOR_TESTING_DIR "/smtp_peer.py");
}

bool SmtpPeer::start(int timeoutMs) {
    QStringList args{script()};
    if (!options_.user.isEmpty()) args << "--user" << options_.user << "--password" << options_.password;
    if (!options_.certFile.isEmpty()) args << "--cert" << options_.certFile << "--key" << options_.keyFile;
    if (!options_.drop.isEmpty()) args << "--drop" << options_.drop;
    // Debian's interpreter, which has the python3-aiosmtpd module (a python3 earlier on PATH may not).
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    process_.start(python, args);
    if (!process_.waitForStarted(timeoutMs)) return false;
    return QTest::qWaitFor([&] { return port_ != 0 || process_.state() == QProcess::NotRunning; },
                           timeoutMs) &&
           port_ != 0;
}

void SmtpPeer::readOutput() {
    buffer_ += process_.readAllStandardOutput();
    qsizetype end;
    while ((end = buffer_.indexOf('\n')) >= 0) {
        const QByteArray line = buffer_.left(end).trimmed();
        buffer_.remove(0, end + 1);
        if (line.startsWith("PORT ")) {
            port_ = quint16(line.mid(5).toUInt());
        } else if (line.startsWith("MAIL ")) {
            const QJsonObject o = QJsonDocument::fromJson(line.mid(5)).object();
            Mail m;
            m.from = o.value("from").toString();
            for (const QJsonValue& v : o.value("to").toArray())
                m.to << v.toString();
            m.data = o.value("data").toString();
            m.login = o.value("login").toString();
            mails_ << m;
        }
    }
}

bool SmtpPeer::waitForMails(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return mails_.size() >= count; }, timeoutMs);
}
