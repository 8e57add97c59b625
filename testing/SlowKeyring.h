#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>

// A desktop keyring that keeps the user waiting: a small Secret Service (org.freedesktop.secrets)
// on a session bus, enough for the credential store's reads, writes and removals, whose every
// write asks through a prompt that completes only `promptDelayMs` after it was shown, as the
// "new keyring" prompt of a real keyring does while the operator looks elsewhere. Real D-Bus
// traffic: the client reaches it through the bus daemon like any keyring.
//
// It takes the bus name, so it runs on a bus of its own (dbus-run-session), never beside a real
// keyring. `calls` lists each method asked for ("Interface.Method"), `asked` the items they named,
// `stored` what the completed prompts wrote (the item's "user" attribute and its secret).
class SlowKeyring : public QDBusVirtualObject {
    Q_OBJECT
public:
    explicit SlowKeyring(int promptDelayMs, QObject* parent = nullptr);
    ~SlowKeyring() override;

    // Registers on the session bus; false when the name is taken or there is no bus.
    bool start();
    // Every search for items (the first step of a read) is answered only this long after it came,
    // as a keyring that is still being unlocked answers.
    void setSearchDelay(int ms) { searchDelayMs_ = ms; }
    // From now on every search waits until releaseSearches() (or this keyring's end), as a keyring
    // whose unlocking the operator has not got to yet; the searches waiting then are answered.
    void holdSearches() { holding_ = true; }
    void releaseSearches();
    // From now on every write's prompt waits until releasePrompts() (the writes are then in the
    // store), as a prompt the operator has not answered yet; the reads go on.
    void holdPrompts() { holdingPrompts_ = true; }
    void releasePrompts();
    int promptsWaiting() const { return int(heldPrompts_.size()); }
    // From now on every write's prompt, those waiting now too, ends dismissed (nothing stored), as
    // the operator who cancels it; false again: they complete.
    void setDismissing(bool dismissing);
    // Announces that the login collection is unlocked now (its Locked property false), as a keyring
    // does when the operator unlocks it; what it holds is given as before.
    void announceUnlock();
    // How many searches wait now for their answer.
    int searchesWaiting() const { return int(held_.size()); }
    // Every call is refused (an error reply), as a keyring that cannot be used refuses: the
    // program's secrets then stay where they are, and it says so.
    void setRefusing(bool refusing) { refusing_ = refusing; }
    // Holds no item any more (it cannot hand a secret back, so a case that writes again starts
    // from none).
    void clearItems() {
        items_.clear();
        stored.clear();
    }

    // What a test program run as its own child on a bus of its own said: the child sets up a
    // SlowKeyring there (it takes the bus name, so it never runs beside a real keyring).
    struct Child {
        bool available = false; // dbus-run-session is there
        bool ran = false;       // and the child ended within the time
        int exitCode = -1;
        QString out, err;
        // Ended by itself with success and no sanitizer report.
        bool clean() const { return ran && exitCode == 0 && !err.contains(QLatin1String("AddressSanitizer")); }
        std::string said() const { return (out + err).toStdString(); }
    };
    // Runs this test program's `gtestFilter` under dbus-run-session with `childVariable` set.
    static Child RunOnOwnBus(const QString& gtestFilter, const char* childVariable, int timeoutMs);
    // The same, for a test whose child does the whole work: the child's test passed and ended
    // cleanly (skipped where there is no dbus-run-session).
    static void ExpectChildPasses(const QString& gtestFilter, const char* childVariable, int timeoutMs);

    QStringList calls;
    // The item (its "user" attribute) that each search, write and removal named, in order.
    QStringList asked;
    QMap<QString, QByteArray> stored;
    int promptsCompleted = 0;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Item {
        QMap<QString, QString> attributes;
        QByteArray secret;
    };
    void completePrompt(const QString& promptPath);

    int delayMs_;
    int searchDelayMs_ = 0;
    bool refusing_ = false;
    bool holding_ = false;
    bool holdingPrompts_ = false;
    bool dismissing_ = false;
    void dismissPrompt(const QString& promptPath);
    QStringList heldPrompts_;
    QList<std::pair<QDBusMessage, QDBusConnection>> held_;
    int nextPrompt_ = 0;
    QMap<QString, Item> pending_; // by prompt path
    QMap<QString, Item> items_;   // by item path
    QDBusConnection bus_;
};
