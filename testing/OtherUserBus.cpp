#include "testing/OtherUserBus.h"

#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const char* const kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

QStringList asOtherUser(const QString& program, const QStringList& args) {
    const QString id = QString::number(OtherUserBus::kUid);
    return QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                       QStringLiteral("--clear-groups"), program} +
           args;
}

} // namespace

OtherUserBus::OtherUserBus() {
    if (::geteuid() != 0) {
        why_ = QStringLiteral("becoming another user takes root");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        why_ = QStringLiteral("setpriv or dbus-daemon is not installed");
        return;
    }
    // The daemon reads its configuration as the other user.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly) || f.write(kConfig) < 0) {
        why_ = QStringLiteral("the configuration could not be written");
        return;
    }
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    daemon_.start(QStringLiteral("setpriv"),
                  asOtherUser(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                              QStringLiteral("--nofork"),
                                                              QStringLiteral("--print-address=1")}));
    // The address is its first line, printed once it listens.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        why_ = QStringLiteral("dbus-daemon as uid %1 gave no address within 10 s: %2")
                   .arg(kUid)
                   .arg(QString::fromLocal8Bit(daemon_.readAllStandardError()));
}

OtherUserBus::~OtherUserBus() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate(); // the daemon removes its socket as it ends
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished(5000);
}

void OtherUserBus::runAsOtherUser(QProcess& process, const QString& program, const QStringList& args) {
    process.setProgram(QStringLiteral("setpriv"));
    process.setArguments(asOtherUser(program, args));
}
