// The keyring module: QtKeychain behind the programs' own small interface
// (common/platform/KeyringModule.h).
#include "common/platform/KeyringModule.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QList>
#include <QMap>

#include <memory>

namespace {

// How long the Secret Service may take to say whether a locked item is there.
constexpr int kSearchMs = 5000;

// A keyring whose collection is locked, and whose unlock prompt was cancelled (or could not be
// shown), answers a read as if it held no such item. The Secret Service still names the item
// among the locked ones: then the secret was not read, which is no answer that it is not there.
// Calls `done` with true when the item is there and locked, from the event loop.
void lockedItemThere(const QString& service, const QString& key, std::function<void(bool locked)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return done(false);
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // The attributes QtKeychain stores an item under.
    const QMap<QString, QString> attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}};
    search << QVariant::fromValue(attributes);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(search, kSearchMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply = *w;
                         done(!reply.isError() && !reply.argumentAt<1>().isEmpty());
                     });
}

class QtKeyring final : public Keyring::Module {
public:
    void start(Keyring::Operation operation, const QString& service, const QString& key, const QString& text,
               std::function<void(const Keyring::Reply&)> done) override {
        QKeychain::Job* job = nullptr;
        switch (operation) {
        case Keyring::Operation::Read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Keyring::Operation::Write: {
            auto* write = new QKeychain::WritePasswordJob(service);
            write->setTextData(text);
            job = write;
            break;
        }
        case Keyring::Operation::Remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setKey(key);
        job->setAutoDelete(true);
        const bool reads = operation == Keyring::Operation::Read;
        QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done), reads, service, key](QKeychain::Job* j) {
            Keyring::Reply r;
            r.code = int(j->error());
            r.error = j->errorString();
            switch (j->error()) {
            case QKeychain::NoError:
                r.result = Keyring::Reply::Result::Ok;
                if (reads) r.text = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
                break;
            case QKeychain::EntryNotFound:
                r.result = Keyring::Reply::Result::NotFound;
                break;
            default:
                r.result = Keyring::Reply::Result::Failed;
                break;
            }
            if (r.result != Keyring::Reply::Result::NotFound) return done(r);
            // Not found may be a locked keyring's silence: asked before it is taken as absence.
            lockedItemThere(service, key, [done, r](bool locked) mutable {
                if (locked) {
                    r.result = Keyring::Reply::Result::Failed;
                    r.error = QStringLiteral("The keyring is locked and was not unlocked, so it did not give the secret");
                }
                done(r);
            });
        });
        job->start();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Keyring::Module* talvor_keyring_module() {
    static QtKeyring module;
    return &module;
}
