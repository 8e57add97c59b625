#include "logbook/settings/WinConfig_Sources.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Resets.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/cluster/Cluster.h"
#include "logbook/db/DBModul_MigrationsSupport.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Arrays.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/texts/Localisations.h"

#include <QFileInfo>
#include <QHash>
#include <QTimeZone>
#include <QToolButton>

#include <memory>
#include <utility>

namespace WinConfigSources {

namespace C = WinConfigControls;

namespace {

// The passwords of a save whose store refused them, by field name or node key: the next opening
// shows them as typed and unsaved, so a save tries them again; nothing goes to a file.
QHash<QString, QString> gUnsaved;

// One save's passwords out with the store: its refusals are told once, when the last has answered.
struct SaveReport {
    QStringList refusals;
    int out = 0;
    bool closed = false;
    void told() {
        if (!closed || out > 0 || refusals.isEmpty()) return;
        const QStringList lines = std::exchange(refusals, {});
        MsgBox(Localisations::Msg_Passwordsnotkeptbystore() + lines.join(QLatin1Char('\n')));
        // A quit signal before the box or while it was up (it closes it): nobody may have read it,
        // so the next start says it again. What the store refused is never written anywhere.
        if (ProgramQuit::isSignalled()) CredentialStore::keepWordForNextStart(lines);
    }
};
std::shared_ptr<SaveReport> gReport;

std::shared_ptr<SaveReport> report() {
    if (!gReport) gReport = std::make_shared<SaveReport>();
    return gReport;
}


} // namespace

std::optional<QString> trxCaption(int trx) {
    return MainWindow::TrxCaption(trx);
}

QString station(const QString& control) {
    if (control == QLatin1String("EditMyCall")) return AdifSettings::current().MyCall;
    if (control == QLatin1String("EditOp")) return AdifSettings::current().MyName;
    if (control == QLatin1String("EditLocator")) {
        WinMain_State* w = MainWindow::State();
        return w ? w->MyLocator : QString();
    }
    return {};
}

void showStation(QWidget* widget, const QString& c) {
    // The passwords come with the keyring's answer (showSecrets).
    if (WinConfig::SecretFields().contains(c)) return;
    if (c == QLatin1String("EditCLUser")) return C::setText(widget, Clublog::UserName);
    if (c == QLatin1String("EditCLCalllsign")) return C::setText(widget, Clublog::Callsign);
    if (c == QLatin1String("CheckCLRealTime")) return C::setChecked(widget, Clublog::RealTime);
    WinMain_State* w = MainWindow::State();
    if (!w) return;
    const OnlineSettings o = MainWindow::Get<WinMain_Online>()->Settings();
    if (c == QLatin1String("EditLotWUser"))
        C::setText(widget, o.LotWUser);
    else if (c == QLatin1String("EditLotWLastQSL"))
        C::setText(widget, o.LotWLastQSL);
    else if (c == QLatin1String("EditLotWLocation"))
        C::setText(widget, o.LotWLocation);
    else if (c == QLatin1String("CheckQSODetails"))
        C::setChecked(widget, o.LoTWQSODeatails);
    else if (c == QLatin1String("CheckQSOMyCallOnly"))
        C::setChecked(widget, o.LoTWOwnCallOnly);
    else if (c == QLatin1String("EditeQSLUser"))
        C::setText(widget, o.eQSLUser);
    else if (c == QLatin1String("EditeQSLComment"))
        C::setText(widget, o.eQSLComment);
    else if (c == QLatin1String("EditeQSLLastQSL"))
        C::setText(widget, o.eQSLLastQSL);
    else if (c == QLatin1String("EditeQSLQTH"))
        C::setText(widget, o.eQSLQTH);
    else if (c == QLatin1String("CheckeQSLNote"))
        C::setChecked(widget, o.eQSLuseNote);
}

int distancesIn() {
    return RecordsSettings::current().DistancesIn;
}

int soundMode(plistDict& root) {
    WinMain_State* w = MainWindow::State();
    return w ? w->SoundMode : root.GetInteger(QStringLiteral("SoundMode"), 2);
}

QString cwText(int n, plistDict& root) {
    WinMain_State* w = MainWindow::State();
    return w ? MainWindow::Get<WinMain_RigPorts>()->CW_Text[n]
             : root.GetString(winConfigArrayKey(*winConfigArray(QStringLiteral("EditCW")), n), QString());
}

void loadExCalls(QWidget* list) {
    if (DBModul::detail::LogFilePath().isEmpty()) return;
    const QString day = QStringLiteral("yyyy-MM-dd");
    for (const ExCall& c : DBModul::GetExCalls()) {
        const int r = C::addRow(list, c.callsign);
        C::setCell(list, r, 1, c.fromdate.isValid() ? c.fromdate.date().toString(day) : QString());
        C::setCell(list, r, 2, c.todate.isValid() ? c.todate.date().toString(day) : QString());
    }
}

void saveExCalls(QWidget* list) {
    if (DBModul::detail::LogFilePath().isEmpty()) return;
    std::vector<ExCall> calls;
    const QString day = QStringLiteral("yyyy-MM-dd");
    for (int r = 0; r < C::rowCount(list); ++r) {
        ExCall c;
        c.callsign = C::cell(list, r, 0);
        c.fromdate = QDateTime(QDate::fromString(C::cell(list, r, 1), day), QTime(0, 0, 0), QTimeZone::utc());
        c.todate =
            QDateTime(QDate::fromString(C::cell(list, r, 2), day), QTime(23, 59, 59), QTimeZone::utc());
        calls.push_back(c);
    }
    DBModul::SaveExCalls(calls);
}

void loadNodes(QWidget* list, plistDict& root) {
    const plistNode nodes = root.child(QStringLiteral("Cluster"));
    const qint32 n = nodes->count();
    for (qint32 i = 0; i < n; ++i) {
        const QStringList f = nodes->GetString(QString::number(i), QString()).split(u'#');
        const int r = C::addRow(list, f.value(0));
        C::setCell(list, r, 1, f.value(1));
        C::setCell(list, r, 2, f.value(2));
        C::setCell(list, r, 3, f.value(3));
        Cluster node;
        node.address = f.value(1);
        node.port = qint32(C::numberOfText(f.value(2)));
        node.LogInName = f.value(3);
        // An older entry's password, until the keyring's answer shows the one it holds
        // (showSecrets).
        C::setCell(list, r, 4, f.value(4));
    }
}

void saveNodes(WinConfig& w, QWidget* list, plistDict& root) {
    // The passwords that older entries still carry because the store could not take them yet.
    QHash<QString, QString> older;
    if (root.Exists(QStringLiteral("Cluster"))) {
        const plistNode old = root.child(QStringLiteral("Cluster"));
        for (qint32 i = 0; i < old->count(); ++i) {
            const QString element = old->GetString(QString::number(i), QString());
            const QString fifth = element.section(u'#', 4, 4);
            if (!fifth.isEmpty()) older.insert(Cluster::FromStored(element).CredentialKey(), fifth);
        }
    }
    const plistNode nodes = C::freshArray(root, QStringLiteral("Cluster"));
    for (int r = 0; r < C::rowCount(list); ++r) {
        QStringList cells{C::cell(list, r, 0), C::cell(list, r, 1), C::cell(list, r, 2),
                          C::cell(list, r, 3), QString()};
        Cluster node;
        node.address = cells[1];
        node.port = qint32(C::numberOfText(cells[2]));
        node.LogInName = cells[3];
        node.Password = C::cell(list, r, 4);
        QString error;
        const auto shown = w.shownNodeSecrets.constFind(node.CredentialKey());
        if (shown != w.shownNodeSecrets.cend() && *shown == node.Password) {
            // Unchanged: the store is not asked; an older entry's password that it could not
            // take yet stays where it was.
            const auto it = older.constFind(node.CredentialKey());
            if (it != older.cend() && *it == node.Password) cells[4] = *it;
        } else {
            // An older entry's password stays where it was until the store holds it (the next
            // save's or start's move takes it then); a new one goes into no file.
            const auto it = older.constFind(node.CredentialKey());
            if (it != older.cend() && *it == node.Password) cells[4] = *it;
            const std::shared_ptr<SaveReport> told = report();
            ++told->out;
            const QString key = node.CredentialKey(), line = QStringLiteral("%1 (%2): ").arg(cells[0], cells[1]);
            const QString password = node.Password;
            gUnsaved.remove(key);
            node.SavePasswordLater([told, key, line, password](bool ok, const QString& error) {
                --told->out;
                if (!ok) {
                    told->refusals << line + error;
                    gUnsaved.insert(key, password);
                }
                told->told();
            });
        }
        nodes->AppendString(cells.join(u'#'));
    }
}

QHash<QString, QString> nodeSecrets(QWidget* list) {
    QHash<QString, QString> shown;
    for (int r = 0; r < C::rowCount(list); ++r)
        shown.insert(Cluster::CredentialKey(C::cell(list, r, 1), qint32(C::numberOfText(C::cell(list, r, 2))),
                                            C::cell(list, r, 3)),
                     C::cell(list, r, 4));
    return shown;
}

QString fieldName(Secret s) {
    switch (s) {
    case Secret::Mail:
        return QStringLiteral("EditMailPassword");
    case Secret::QRZ:
        return QStringLiteral("EditQRZPassWord");
    case Secret::HamQTH:
        return QStringLiteral("EditQTHPassWord");
    case Secret::None:
        break;
    }
    return {};
}

QString itemName(Secret s) {
    switch (s) {
    case Secret::Mail:
        return QStringLiteral("MailPassword");
    case Secret::QRZ:
        return LookupSecrets::ItemName(LookupSecrets::Item::QRZPassword);
    case Secret::HamQTH:
        return LookupSecrets::ItemName(LookupSecrets::Item::HamQTHPassword);
    case Secret::None:
        break;
    }
    return {};
}

QString olderKey(Secret s) {
    switch (s) {
    case Secret::Mail:
        return QStringLiteral("MailPassword");
    case Secret::QRZ:
        return QStringLiteral("QRZPassword");
    case Secret::HamQTH:
        return QStringLiteral("QTHPassword");
    case Secret::None:
        break;
    }
    return {};
}

namespace {

QString decodeOlder(plistDict& root, const QString& key) {
    // Read without adding the key: the opening's tree is dropped, but a save's tree is written.
    if (!root.Exists(key)) return {};
    return QString::fromUtf8(QByteArray::fromBase64(root.GetString(key, QString()).toLatin1()));
}

QString label(Secret s) {
    switch (s) {
    case Secret::Mail:
        return QStringLiteral("Mail");
    case Secret::QRZ:
        return QStringLiteral("QRZ");
    case Secret::HamQTH:
        return QStringLiteral("HamQTH");
    case Secret::None:
        break;
    }
    return {};
}

} // namespace

QStringList secretKeys(WinConfig& w) {
    QStringList keys{itemName(Secret::Mail), itemName(Secret::QRZ), itemName(Secret::HamQTH)};
    // The open log's passwords, while the start-up's read of them is still out.
    const QString log = DBModul::detail::LogFilePath();
    if (auto* online = MainWindow::Get<WinMain_Online>(); online && online->LogPasswordsPending() && !log.isEmpty())
        for (int pos = 1; pos < DBModul::kMyInfoSize; ++pos)
            if (DBModul::IsPasswordPosition(pos)) keys << CredentialStore::logItemName(log, DBModul::MyInfoEntries()[pos]);
    QWidget* list = w.findControl(QStringLiteral("ListCluster"));
    for (int r = 0; r < C::rowCount(list); ++r)
        keys << Cluster::CredentialKey(C::cell(list, r, 1), qint32(C::numberOfText(C::cell(list, r, 2))),
                                       C::cell(list, r, 3));
    return keys;
}

void showSecrets(WinConfig& w) {
    // The opening's copy of the settings, for the older keys; never saved.
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    plistDict& root = *prefs.root;
    // Filling the fields marks no group: only what the operator changed is saved.
    const auto marks = w.TabChanged;
    const bool wasLoading = std::exchange(w.loading, true);
    // What the store holds is what the field shows unchanged; a field the operator typed in
    // meanwhile keeps what was typed, which a save then stores.
    const auto show = [&w](const QString& field, const QString& text) {
        QWidget* c = w.findControl(field);
        if (!c) return;
        // What the store refused at the last save is shown as typed, so this save tries again.
        if (const auto unsaved = gUnsaved.constFind(field); unsaved != gUnsaved.cend()) {
            if (!w.typedSecrets.contains(field)) C::setText(c, *unsaved);
            w.shownSecrets.insert(field, text);
            return;
        }
        if (!w.typedSecrets.contains(field)) C::setText(c, text);
        w.shownSecrets.insert(field, text);
    };
    for (Secret s : {Secret::Mail, Secret::QRZ, Secret::HamQTH})
        show(fieldName(s), readSecret(s, root));
    // The log's passwords from the answers in hand (the start-up's read may still be out).
    if (auto* online = MainWindow::Get<WinMain_Online>()) online->NeedLogPasswords();
    show(QStringLiteral("EditCLPassword"), Clublog::Password);
    if (MainWindow::State()) {
        const OnlineSettings o = MainWindow::Get<WinMain_Online>()->Settings();
        show(QStringLiteral("EditLotWPassWord"), o.LotWPassWord);
        show(QStringLiteral("EditeQSLPassWord"), o.eQSLPassWord);
        show(QStringLiteral("EditLotWSigningPW"), o.LoTWSigningPW);
    }
    QWidget* list = w.findControl(QStringLiteral("ListCluster"));
    for (int r = 0; r < C::rowCount(list); ++r) {
        Cluster node;
        node.address = C::cell(list, r, 1);
        node.port = qint32(C::numberOfText(C::cell(list, r, 2)));
        node.LogInName = C::cell(list, r, 3);
        const QString key = node.CredentialKey();
        const auto opened = w.shownNodeSecrets.constFind(key);
        // A node the operator added or re-addressed meanwhile is theirs.
        if (opened == w.shownNodeSecrets.cend()) continue;
        node.Password = *opened; // an older entry's password, unless the store holds one
        node.LoadPassword();
        if (const auto unsaved = gUnsaved.constFind(key); unsaved != gUnsaved.cend()) {
            // Refused at the last save: shown again, and saved again at this one.
            if (C::cell(list, r, 4) == *opened) C::setCell(list, r, 4, *unsaved);
            w.shownNodeSecrets.remove(key);
            continue;
        }
        if (C::cell(list, r, 4) == *opened) C::setCell(list, r, 4, node.Password);
        w.shownNodeSecrets.insert(key, node.Password);
    }
    w.loading = wasLoading;
    w.TabChanged = marks;
    w.secretsShown = true;
}

QString readSecret(Secret s, plistDict& root) {
    // The answer in hand (the window reads in a readThen's handler of secretKeys).
    const std::optional<CredentialStore::ReadResult> r = CredentialStore::known(itemName(s));
    if (r && r->status == CredentialStore::Status::Ok) return r->text;
    return decodeOlder(root, olderKey(s));
}

void storeSecret(WinConfig& w, Secret s, plistDict& root, const QString& text) {
    const QString field = fieldName(s);
    // A password the operator did not change costs no call (a keyring still asking for its own
    // password would keep the whole save waiting for it) and is never told as refused.
    if (!w.SecretChanged(field)) return;
    // The save goes on and the window closes; the store answers afterwards. Meanwhile a read of
    // the item answers with this text, and a refusal is told then, the text kept for the next save.
    w.shownSecrets.insert(field, text);
    gUnsaved.remove(field);
    const std::shared_ptr<SaveReport> told = report();
    ++told->out;
    const QString older = root.Exists(olderKey(s)) ? olderKey(s) : QString();
    // An empty password is no item: it is removed, never written.
    CredentialStore::writeLater(itemName(s), text, nullptr, [told, s, field, text, older](bool ok, const QString& error) {
        --told->out;
        if (!ok) {
            // The older copy stays as it was; the new password goes into no file.
            told->refusals << label(s) + QStringLiteral(": ") + error;
            gUnsaved.insert(field, text);
        } else if (!older.isEmpty()) {
            // The store holds it now: the older copy goes from the file.
            plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
            if (prefs.root->Exists(older)) {
                prefs.root->Remove(older);
                prefs.Save();
            }
        }
        told->told();
    });
}

void storesBegin() {
    gReport = std::make_shared<SaveReport>();
}

void storesEnd(QStringList refusals) {
    const std::shared_ptr<SaveReport> told = std::exchange(gReport, nullptr);
    if (!told) return;
    told->refusals = refusals + told->refusals;
    told->closed = true;
    told->told();
}

namespace {

// One older copy in the settings file: where it lies (a key, or a node's fifth field), the item
// it belongs in, its value, and how a refusal names it.
struct OlderCopy {
    QString key;     // the settings key, or "Cluster" for a node
    int node = -1;   // the node's element, for a node
    QString element; // the node's element as the file held it
    QString raw; // the key's text as the file held it
    QString item, value, label;
    bool tellRefusal = true; // the session keys are kept quietly until the store answers
};

QList<OlderCopy> olderCopies(const plistDict& constRoot) {
    auto& root = const_cast<plistDict&>(constRoot); // read only: Exists and GetString add nothing
    QList<OlderCopy> found;
    for (Secret s : {Secret::Mail, Secret::QRZ, Secret::HamQTH}) {
        if (!root.Exists(olderKey(s))) continue;
        found.append({olderKey(s), -1, {}, root.GetString(olderKey(s), QString()), itemName(s),
                      decodeOlder(root, olderKey(s)), label(s)});
    }
    // The look-up services' session keys belong to the store as well; an older file's copy is
    // moved there (the services' own reader does the same when they log in).
    for (auto [item, key] : {std::pair{LookupSecrets::Item::QRZSessionKey, "QRZSessionKey"},
                             std::pair{LookupSecrets::Item::HamQTHSessionKey, "QTHSessionKey"}}) {
        const QString k = QLatin1String(key);
        if (!root.Exists(k)) continue;
        const QString raw = root.GetString(k, QString());
        found.append({k, -1, {}, raw, LookupSecrets::ItemName(item), raw, {}, false});
    }
    // The nodes' passwords in the fifth field of older entries.
    if (root.Exists(QStringLiteral("Cluster"))) {
        const plistNode nodes = root.child(QStringLiteral("Cluster"));
        const qint32 n = nodes->count();
        for (qint32 i = 0; i < n; ++i) {
            const QString element = nodes->GetString(QString::number(i), QString());
            const QStringList f = element.split(u'#');
            if (f.size() < 5 || f[4].isEmpty()) continue;
            const Cluster node = Cluster::FromStored(element);
            found.append({QStringLiteral("Cluster"), int(i), element, {}, node.CredentialKey(), f[4],
                          QStringLiteral("%1 (%2)").arg(node.name, node.address)});
        }
    }
    return found;
}

// The older copy leaves the settings file (a fresh load: the file as it is now), once the store
// holds its secret; a copy changed meanwhile is not the one moved, and stays.
void dropOlderCopy(const OlderCopy& c) {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    if (prefs.error) return;
    prefs.replaceOtherTypes = true;
    plistDict& root = *prefs.root;
    if (c.node < 0) {
        if (!root.Exists(c.key) || root.GetString(c.key, QString()) != c.raw) return;
        root.Remove(c.key);
    } else {
        if (!root.Exists(c.key)) return;
        const plistNode nodes = root.child(c.key);
        const QString at = QString::number(c.node);
        if (c.node >= nodes->count() || nodes->GetString(at, QString()) != c.element) return;
        QStringList f = c.element.split(u'#');
        f[4].clear();
        nodes->SetString(at, f.join(u'#'));
    }
    prefs.Save();
}

} // namespace

namespace {
int gMovesOut = 0;
const Resets::Registration kMovesReset(QStringLiteral("WinConfigSources.MovesOut"), [] { gMovesOut = 0; });
} // namespace

int movesOut() {
    return gMovesOut;
}

void moveOlderSecrets(const plistDict& root, std::function<void(const QStringList& refusals)> done) {
    const QList<OlderCopy> copies = olderCopies(root);
    struct Round {
        QStringList refusals;
        qsizetype left = 0;
        std::function<void(const QStringList&)> done;
    };
    auto round = std::make_shared<Round>();
    round->left = copies.size();
    round->done = [done = std::move(done)](const QStringList& refusals) {
        --gMovesOut;
        done(refusals);
    };
    ++gMovesOut;
    if (copies.isEmpty()) return round->done({});
    const auto one = [round](const OlderCopy& c, const QString& error) {
        if (!error.isEmpty() && c.tellRefusal) round->refusals << c.label + QStringLiteral(": ") + error;
        if (--round->left == 0) round->done(round->refusals);
    };
    // Nothing here waits for the keyring: the store is asked, and each copy goes on in its answer's
    // handler while the windows take what is typed.
    for (const OlderCopy& c : copies)
        CredentialStore::read(c.item, nullptr, [c, one](const CredentialStore::ReadResult& r) {
            if (r.status == CredentialStore::Status::Failed) return one(c, r.error);
            // A store that holds a secret for it keeps it: it is the one in use, and the file's
            // copy is no longer needed anywhere.
            if (r.status == CredentialStore::Status::Ok || c.value.isEmpty()) {
                if (r.status == CredentialStore::Status::Ok && r.text.isEmpty() && !c.value.isEmpty()) {
                    // An empty item holds nothing: the copy goes in.
                } else {
                    dropOlderCopy(c);
                    return one(c, {});
                }
            }
            CredentialStore::writeLater(c.item, c.value, nullptr, [c, one](bool ok, const QString& error) {
                if (!ok) return one(c, error.isEmpty() ? QStringLiteral("not kept") : error);
                dropOlderCopy(c);
                one(c, {});
            });
        });
}

void migrateOlderSecrets(WinConfig&, plistDict& root) {
    // The save goes on and the window closes; the refusals are told with the save's own, once all
    // have answered.
    const std::shared_ptr<SaveReport> told = report();
    ++told->out;
    moveOlderSecrets(root, [told](const QStringList& refusals) {
        --told->out;
        told->refusals << refusals;
        told->told();
    });
}

void moveOlderSecretsAtStart() {
    const QString file = Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
    if (!QFileInfo::exists(file)) return;
    plist prefs(file);
    moveOlderSecretsAtStart(prefs);
}

void moveOlderSecretsAtStart(plist& prefs) {
    if (prefs.error) return; // a file that did not load (or is not there) is never written over
    const QString file = Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
    // Without a store the secrets stay in the file, as they were; the user hears it once a run.
    moveOlderSecrets(*prefs.root, [file](const QStringList& refusals) {
        static bool told = false;
        if (!refusals.isEmpty() && !told) {
            told = true;
            MsgBox(Localisations::Msg_Passwordsstayinfile_().arg(file, refusals.join(QStringLiteral("; "))));
        }
    });
}

} // namespace WinConfigSources
