#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include <vector>

class plistDict;

// One DX-cluster node of a terminal's node list: what the node pop-up shows, where the socket
// connects and what the automatic log-in sends.
//
// The settings keep the list under "Cluster" as texts "name#address#port#LogInName#Password"; the
// password field is written empty, because each node's password lives in the credential store under
// CredentialKey() (the settings window and the terminal share that helper). Older settings files may
// still hold the password in the fifth field: the start of the program moves it into the store
// (WinConfigSources::moveOlderSecrets) when the store takes it; until then, and whenever the store
// holds no password for the node or does not answer, the fifth field is the node's password.
struct Cluster {
    QString name;
    QString address;
    qint32 port = 0;
    QString LogInName;
    QString Password;

    static constexpr qint32 kDefaultPort = 8000;

    // The node of one stored element (missing pieces empty, a port that is no number 0), with the
    // fifth piece as its password: LoadPassword() puts the store's in its place.
    static Cluster FromStored(const QString& element);
    // The stored element of this node, with the password field empty.
    QString Stored() const;

    // The credential store's item key of a node's password. Address, port and log-in name tell two
    // nodes apart; the name does not, since the operator may rename a node without retyping it.
    static QString CredentialKey(const QString& address, qint32 port, const QString& logInName);
    QString CredentialKey() const { return CredentialKey(address, port, LogInName); }

    // Password from the credential store's answer in hand (call it in a handler of a readThen of
    // CredentialKey()); when the store holds none (or cannot be reached, or no answer is in hand),
    // the password stays as it was (an older entry's fifth piece).
    void LoadPassword();
    // Writes the password into the store without waiting (an empty one removes the item): `done`
    // gets the store's outcome later, from the event loop.
    void SavePasswordLater(std::function<void(bool ok, const QString& error)> done) const;

    // The built-in default node (row 0 of every node list): its name and address are settings
    // ("ClusterDefaultName", "ClusterDefaultAddress"), its port 8000, no log-in name or password.
    static Cluster DefaultNode(plistDict& root);
    // Row 0 the default node, then one node per element of the array "Cluster", passwords loaded
    // (or left for the caller to load, when `passwords` is false: each holds its fifth piece).
    static std::vector<Cluster> NodeList(plistDict& root, bool passwords = true);
};
