#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A desktop notification service on the test's session bus, under a name of this process's own
// (the test programs share one bus), at the path and with the interface of
// org.freedesktop.Notifications. It gives each new notification the next id, keeps the id of one
// that replaces a notification it still shows, and records every call.
class NotificationPeer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString summary, body;
        uint id = 0; // the id answered
    };

    explicit NotificationPeer(QObject* parent = nullptr);
    ~NotificationPeer() override;

    // Whether the peer is on the bus (false without a session bus).
    bool isRegistered() const { return registered_; }
    QString service() const { return service_; }
    QList<Call> calls() const { return calls_; }
    // The ids of the notifications shown now.
    QList<uint> shown() const { return shown_; }

public slots:
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                             const QString& summary, const QString& body, const QStringList& actions,
                             const QVariantMap& hints, int expireTimeout);
    Q_SCRIPTABLE void CloseNotification(uint id);

private:
    QString service_;
    bool registered_ = false;
    uint next_ = 0;
    QList<Call> calls_;
    QList<uint> shown_;
};
