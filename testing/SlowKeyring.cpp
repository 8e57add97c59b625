#include "testing/SlowKeyring.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace {

constexpr const char* kRoot = "/org/freedesktop/secrets";
constexpr const char* kCollection = "/org/freedesktop/secrets/collection/login";
constexpr const char* kSession = "/org/freedesktop/secrets/session/s1";
const QString kService = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionIface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kPromptIface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString kItemIface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QVariant paths(const QStringList& list) {
    QList<QDBusObjectPath> out;
    for (const QString& p : list)
        out << QDBusObjectPath(p);
    return QVariant::fromValue(out);
}

// A secret as the Secret Service hands it over: (session, parameters, value, content type).
struct SecretValue {
    QDBusObjectPath session;
    QByteArray parameters, value;
    QString contentType;
};

} // namespace

Q_DECLARE_METATYPE(SecretValue)

namespace {

QDBusArgument& operator<<(QDBusArgument& a, const SecretValue& v) {
    a.beginStructure();
    a << v.session << v.parameters << v.value << v.contentType;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, SecretValue& v) {
    a.beginStructure();
    a >> v.session >> v.parameters >> v.value >> v.contentType;
    a.endStructure();
    return a;
}

QMap<QString, QString> stringMap(const QVariant& v) {
    QMap<QString, QString> out;
    if (v.canConvert<QDBusArgument>()) v.value<QDBusArgument>() >> out;
    return out;
}

} // namespace

SlowKeyring::SlowKeyring(int promptDelayMs, QObject* parent)
    : QDBusVirtualObject(parent)
    , delayMs_(promptDelayMs)
    , bus_(QDBusConnection::sessionBus()) {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    qDBusRegisterMetaType<SecretValue>();
    qDBusRegisterMetaType<QMap<QDBusObjectPath, SecretValue>>();
}

SlowKeyring::~SlowKeyring() {
    releaseSearches();
    bus_.unregisterObject(QString::fromLatin1(kRoot), QDBusConnection::UnregisterTree);
    bus_.unregisterService(QStringLiteral("org.freedesktop.secrets"));
}

void SlowKeyring::announceUnlock() {
    QDBusMessage changed = QDBusMessage::createSignal(QLatin1String(kCollection), kProperties,
                                                      QStringLiteral("PropertiesChanged"));
    changed << kCollectionIface << QVariant::fromValue(QVariantMap{{QStringLiteral("Locked"), false}})
            << QStringList();
    bus_.send(changed);
}

bool SlowKeyring::start() {
    if (!bus_.isConnected()) return false;
    if (!bus_.registerVirtualObject(QString::fromLatin1(kRoot), this, QDBusConnection::SubPath)) return false;
    return bus_.registerService(QStringLiteral("org.freedesktop.secrets"));
}

QString SlowKeyring::introspect(const QString&) const {
    return {};
}

bool SlowKeyring::handleMessage(const QDBusMessage& m, const QDBusConnection& connection) {
    const QString call = m.interface() + QLatin1Char('.') + m.member();
    calls << call;
    const QList<QVariant> args = m.arguments();
    auto reply = [&](const QList<QVariant>& out) {
        QDBusMessage r = m.createReply(out);
        connection.send(r);
        return true;
    };
    auto refuse = [&](const char* name) {
        connection.send(m.createErrorReply(QString::fromLatin1(name), call));
        return true;
    };
    if (refusing_) return refuse("org.freedesktop.Secret.Error.IsLocked");
    if (m.interface() == kProperties && m.member() == QLatin1String("GetAll")) {
        QVariantMap props;
        if (m.path() == QLatin1String(kRoot)) props.insert(QStringLiteral("Collections"), paths({QString::fromLatin1(kCollection)}));
        if (m.path() == QLatin1String(kCollection)) {
            props.insert(QStringLiteral("Label"), QStringLiteral("Login"));
            props.insert(QStringLiteral("Locked"), false);
            props.insert(QStringLiteral("Items"), paths(items_.keys()));
        }
        return reply({props});
    }
    if (m.interface() == kService && m.member() == QLatin1String("OpenSession")) {
        // Only the plain transfer: the client falls back to it when its first offer is refused.
        if (args.value(0).toString() != QLatin1String("plain")) return refuse("org.freedesktop.DBus.Error.NotSupported");
        return reply({QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kSession)))});
    }
    if (m.interface() == kService && m.member() == QLatin1String("ReadAlias"))
        return reply({QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kCollection)))});
    if (m.interface() == kService && m.member() == QLatin1String("SearchItems")) {
        const QMap<QString, QString> wanted = stringMap(args.value(0));
        asked << wanted.value(QStringLiteral("user"));
        QStringList found;
        for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
            bool all = true;
            for (auto w = wanted.cbegin(); w != wanted.cend(); ++w)
                all = all && it->attributes.value(w.key()) == w.value();
            if (all) found << it.key();
        }
        if (holding_) {
            QDBusMessage answer = m.createReply({paths(found), paths({})});
            held_.append({answer, connection});
            return true;
        }
        if (searchDelayMs_ > 0) {
            QTimer::singleShot(searchDelayMs_, this, [m, connection, found] {
                QDBusConnection(connection).send(m.createReply({paths(found), paths({})}));
            });
            return true;
        }
        return reply({paths(found), paths({})});
    }
    // What the completed prompts stored is handed back, so that a write can be read again.
    if (m.interface() == kService && m.member() == QLatin1String("GetSecrets")) {
        QList<QDBusObjectPath> wanted;
        if (args.value(0).canConvert<QDBusArgument>()) args.value(0).value<QDBusArgument>() >> wanted;
        QMap<QDBusObjectPath, SecretValue> out;
        for (const QDBusObjectPath& p : std::as_const(wanted))
            if (const auto it = items_.constFind(p.path()); it != items_.cend())
                out.insert(p, {QDBusObjectPath(QString::fromLatin1(kSession)), {}, it->secret, QStringLiteral("text/plain")});
        return reply({QVariant::fromValue(out)});
    }
    if (m.interface() == kItemIface && m.member() == QLatin1String("GetSecret")) {
        const auto it = items_.constFind(m.path());
        if (it == items_.cend()) return refuse("org.freedesktop.Secret.Error.NoSuchObject");
        return reply({QVariant::fromValue(SecretValue{QDBusObjectPath(QString::fromLatin1(kSession)), {}, it->secret,
                                                      QStringLiteral("text/plain")})});
    }
    if (m.interface() == kService && m.member() == QLatin1String("Unlock"))
        return reply({args.value(0), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
    if (m.interface() == kCollectionIface && m.member() == QLatin1String("CreateItem")) {
        Item item;
        QVariantMap props;
        if (args.value(0).canConvert<QDBusArgument>()) args.value(0).value<QDBusArgument>() >> props;
        item.attributes = stringMap(props.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes")));
        asked << item.attributes.value(QStringLiteral("user"));
        if (args.value(1).canConvert<QDBusArgument>()) {
            const QDBusArgument secret = args.value(1).value<QDBusArgument>();
            QDBusObjectPath session;
            QByteArray parameters;
            QString contentType;
            secret.beginStructure();
            secret >> session >> parameters >> item.secret >> contentType;
            secret.endStructure();
        }
        // Every write asks first, as a keyring that is still to be made does.
        const QString prompt = QStringLiteral("/org/freedesktop/secrets/prompt/p%1").arg(++nextPrompt_);
        pending_.insert(prompt, item);
        return reply({QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))), QVariant::fromValue(QDBusObjectPath(prompt))});
    }
    if (m.interface() == kPromptIface && m.member() == QLatin1String("Prompt")) {
        const QString prompt = m.path();
        if (dismissing_)
            QTimer::singleShot(0, this, [this, prompt] { dismissPrompt(prompt); });
        else if (holdingPrompts_)
            heldPrompts_ << prompt;
        else
            QTimer::singleShot(delayMs_, this, [this, prompt] { completePrompt(prompt); });
        return reply({});
    }
    if (m.interface() == kPromptIface && m.member() == QLatin1String("Dismiss")) return reply({});
    if (m.interface() == kItemIface && m.member() == QLatin1String("Delete")) {
        asked << items_.value(m.path()).attributes.value(QStringLiteral("user"));
        items_.remove(m.path());
        return reply({QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))});
    }
    return refuse("org.freedesktop.DBus.Error.UnknownMethod");
}

void SlowKeyring::releaseSearches() {
    holding_ = false;
    for (auto& [answer, connection] : std::exchange(held_, {}))
        connection.send(answer);
}

void SlowKeyring::releasePrompts() {
    holdingPrompts_ = false;
    for (const QString& prompt : std::exchange(heldPrompts_, {}))
        completePrompt(prompt);
}

void SlowKeyring::setDismissing(bool dismissing) {
    dismissing_ = dismissing;
    if (!dismissing) return;
    holdingPrompts_ = false;
    for (const QString& prompt : std::exchange(heldPrompts_, {}))
        dismissPrompt(prompt);
}

void SlowKeyring::dismissPrompt(const QString& promptPath) {
    if (!pending_.remove(promptPath)) return;
    QDBusMessage done = QDBusMessage::createSignal(promptPath, kPromptIface, QStringLiteral("Completed"));
    done << true << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))));
    bus_.send(done);
}

void SlowKeyring::completePrompt(const QString& promptPath) {
    if (!pending_.contains(promptPath)) return;
    const Item item = pending_.take(promptPath);
    const QString path = QString::fromLatin1(kCollection) + QStringLiteral("/i%1").arg(items_.size() + 1);
    items_.insert(path, item);
    stored.insert(item.attributes.value(QStringLiteral("user")), item.secret);
    ++promptsCompleted;
    QDBusMessage done = QDBusMessage::createSignal(promptPath, kPromptIface, QStringLiteral("Completed"));
    done << false << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(path))));
    bus_.send(done);
}

SlowKeyring::Child SlowKeyring::RunOnOwnBus(const QString& gtestFilter, const char* childVariable, int timeoutMs) {
    Child c;
    c.available = !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty();
    if (!c.available) return c;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(childVariable), QStringLiteral("1"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                                                     QStringLiteral("--gtest_filter=") + gtestFilter});
    c.ran = child.waitForFinished(timeoutMs);
    if (!c.ran) {
        child.kill();
        child.waitForFinished(5000);
    }
    c.exitCode = child.exitCode();
    c.out = QString::fromUtf8(child.readAllStandardOutput());
    c.err = QString::fromUtf8(child.readAllStandardError());
    return c;
}

void SlowKeyring::ExpectChildPasses(const QString& gtestFilter, const char* childVariable, int timeoutMs) {
    const Child child = RunOnOwnBus(gtestFilter, childVariable, timeoutMs);
    if (!child.available) GTEST_SKIP() << "needs dbus-run-session";
    EXPECT_TRUE(child.clean()) << child.said();
    EXPECT_TRUE(child.out.contains(QLatin1String("[  PASSED  ] 1 test"))) << child.said();
}
