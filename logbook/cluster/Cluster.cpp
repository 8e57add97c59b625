#include "logbook/cluster/Cluster.h"

#include "common/platform/CredentialStore.h"
#include "common/prefs/plistDict.h"
#include "logbook/cluster/ClusterText.h"

Cluster Cluster::FromStored(const QString& element) {
    const QStringList f = element.split(u'#');
    Cluster c;
    c.name = f.value(0);
    c.address = f.value(1);
    c.port = qint32(ClusterText::Val(f.value(2)));
    c.LogInName = f.value(3);
    // What an older settings file kept there, in use while the store holds no password for the node.
    c.Password = f.value(4);
    return c;
}

QString Cluster::Stored() const {
    return QStringList{name, address, QString::number(port), LogInName, QString()}.join(u'#');
}

QString Cluster::CredentialKey(const QString& address, qint32 port, const QString& logInName) {
    // A program secret: no "|" in the key (see CredentialStore's naming rule).
    return QStringLiteral("Cluster node %1@%2:%3")
        .arg(logInName.trimmed(), address.trimmed().toLower())
        .arg(port);
}

void Cluster::LoadPassword() {
    // The answer in hand (the callers read in a readThen's handler): nothing here waits.
    const std::optional<CredentialStore::ReadResult> r = CredentialStore::known(CredentialKey());
    if (r && r->status == CredentialStore::Status::Ok && !r->text.isEmpty()) Password = r->text;
}

void Cluster::SavePasswordLater(std::function<void(bool ok, const QString& error)> done) const {
    CredentialStore::writeLater(CredentialKey(), Password, nullptr, std::move(done));
}

Cluster Cluster::DefaultNode(plistDict& root) {
    Cluster c;
    c.name = root.GetString(QStringLiteral("ClusterDefaultName"), QStringLiteral("Local node"));
    c.address = root.GetString(QStringLiteral("ClusterDefaultAddress"), QStringLiteral("localhost"));
    c.port = kDefaultPort;
    return c;
}

std::vector<Cluster> Cluster::NodeList(plistDict& root, bool passwords) {
    std::vector<Cluster> nodes{DefaultNode(root)};
    const plistNode list = root.child(QStringLiteral("Cluster"));
    const qint32 n = list->count();
    for (qint32 i = 0; i < n; ++i) {
        Cluster c = FromStored(list->GetString(QString::number(i), QString()));
        if (passwords) c.LoadPassword();
        nodes.push_back(std::move(c));
    }
    return nodes;
}
