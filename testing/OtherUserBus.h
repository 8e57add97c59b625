#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A message bus of another user: a private dbus-daemon running as the unprivileged user "nobody"
// whose policy admits every user, so that a program of that user and this process meet on one bus
// (the session bus admits only its own user). Becoming another user takes root and setpriv;
// without them, or when the daemon does not start, available() is false and whyNot() says why.
class OtherUserBus {
public:
    static constexpr uint kUid = 65534;

    OtherUserBus();
    ~OtherUserBus();
    OtherUserBus(const OtherUserBus&) = delete;
    OtherUserBus& operator=(const OtherUserBus&) = delete;

    bool available() const { return !address_.isEmpty(); }
    QString whyNot() const { return why_; }
    // The bus's address, for QDBusConnection::connectToBus and dbus-send --bus=.
    QString address() const { return address_; }
    // Sets `process` up to run `program` with `args` as the bus's user (QProcess::start() runs it).
    static void runAsOtherUser(QProcess& process, const QString& program, const QStringList& args);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_, why_;
};
