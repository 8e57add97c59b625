#include "testing/NotificationPeer.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}

NotificationPeer::NotificationPeer(QObject* parent)
    : QObject(parent)
    , service_(QStringLiteral("org.talvor.TestNotifications.p%1").arg(QCoreApplication::applicationPid())) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    registered_ = bus.isConnected() &&
                  bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) &&
                  bus.registerService(service_);
}

NotificationPeer::~NotificationPeer() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.unregisterService(service_);
    bus.unregisterObject(kPath);
}

uint NotificationPeer::Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                              const QString& body, const QStringList&, const QVariantMap&, int) {
    uint id = 0;
    if (replacesId != 0 && shown_.contains(replacesId)) {
        id = replacesId;
    } else {
        id = ++next_;
        shown_ << id;
    }
    calls_ << Call{appName, replacesId, summary, body, id};
    return id;
}

void NotificationPeer::CloseNotification(uint id) {
    shown_.removeAll(id);
}
