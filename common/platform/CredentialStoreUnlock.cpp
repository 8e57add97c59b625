// The watch for a keyring's unlock (CredentialStore::afterUnlock): the Secret Service announces a
// collection's lock and unlock as a change of its Locked property (gnome-keyring sends the
// collection's PropertiesChanged with the new value, and CollectionChanged beside it). The value
// comes with the signal, so the watch sees the changes in the order they were made.
#include "common/platform/CredentialStore.h"

#include "common/platform/Logging.h"
#include "common/platform/Resets.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QStringList>
#include <QVariantMap>
#include <QList>
#include <QObject>
#include <QPointer>

#include <utility>

namespace CredentialStore {

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kCollection = QStringLiteral("org.freedesktop.Secret.Collection");

struct Wish {
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> then;
};

class UnlockWatch : public QObject {
    Q_OBJECT
public:
    QList<Wish> wishes;

    bool watching() const { return watching_; }

    // Every collection's, whatever its path: the program does not know which one holds its items.
    void start() {
        if (watching_) return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        watching_ = bus.connect(kSecrets, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                                SLOT(changed(QString, QVariantMap, QStringList)));
        if (!watching_) qCWarning(lcPlatform) << "the keyring's unlock cannot be watched:" << bus.lastError().message();
    }

    void stop() {
        if (!watching_) return;
        QDBusConnection::sessionBus().disconnect(kSecrets, QString(), kProperties, QStringLiteral("PropertiesChanged"),
                                                 this, SLOT(changed(QString, QVariantMap, QStringList)));
        watching_ = false;
    }

public slots:
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        const auto locked = properties.constFind(QStringLiteral("Locked"));
        if (interface != kCollection || locked == properties.cend() || locked->toBool()) return;
        unlocked();
    }

private:
    void unlocked() {
        stop();
        for (const Wish& wish : std::exchange(wishes, {}))
            if (wish.then && (!wish.hasContext || wish.context)) wish.then();
    }

    bool watching_ = false;
};

UnlockWatch& watch() {
    static UnlockWatch* w = new UnlockWatch;
    return *w;
}

const Resets::Registration kReset(QStringLiteral("CredentialStore.Unlock"), [] {
    watch().stop();
    watch().wishes.clear();
});

} // namespace

void afterUnlock(QObject* context, std::function<void()> then) {
    watch().wishes.append({context, context != nullptr, std::move(then)});
    watch().start();
}

bool watchingForUnlock() {
    return watch().watching();
}

} // namespace CredentialStore

#include "CredentialStoreUnlock.moc"
