// The Save button: checks, apply, store of the changed groups, re-initialisation, close.
#include "logbook/settings/WinConfig.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/settings/WinConfig_Bindings.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Handlers.h"
#include "logbook/settings/WinConfig_Hooks.h"
#include "logbook/settings/WinConfig_Sources.h"
#include "logbook/texts/Localisations.h"

#include <QDate>
#include <QLocale>

namespace C = WinConfigControls;

namespace {

// The refusal of a typed port number.
QString notAPort(const QString& text) {
    return Localisations::lookup(QStringLiteral("WinConfig.Msg_PortOutOfRange"),
                                 QStringLiteral("%1 is not a port: a port is a number from 1 to 65535."))
        .arg(text);
}

} // namespace

bool WinConfig::CheckDate(const QString& text) {
    const int year = int(C::numberOfText(text.left(4)));
    const int month = int(C::numberOfText(text.mid(5, 2)));
    const int day = int(C::numberOfText(text.right(2)));
    const QDate d(year, month, day);
    return d.isValid() && d.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

bool WinConfig::CheckIfBaudot(const QString& text) {
    if (text.size() != 1) return false;
    const QChar c = text[0];
    if (c.unicode() < 128 && c.isLetterOrNumber()) return true;
    return QStringLiteral(" \r$',!:(+)#?&./=").contains(c);
}

bool WinConfig::CheckQRGs() {
    if (!changed(Group::QrgsModes)) return true;
    QWidget* list = findControl(QStringLiteral("ListQRG"));
    for (int r = 0; r <= 11; ++r)
        for (int c = 1; c <= 3; ++c) {
            const double a = C::numberOfText(C::cell(list, r, c));
            const double b = C::numberOfText(C::cell(list, r, c + 1));
            if (b < a) {
                Beep();
                ShowPage(Page::QrgsModes);
                C::selectRow(list, r);
                MsgBox(Localisations::Msg_QRGwronginselectedline());
                return false;
            }
        }
    return true;
}

bool WinConfig::CheckClusterCells() {
    // The node entries are joined with "#": a "#" in a cell would shift every later field.
    if (!changed(Group::DxCluster)) return true;
    QWidget* list = findControl(QStringLiteral("ListCluster"));
    for (int r = 0; r < C::rowCount(list); ++r) {
        for (int c = 0; c <= 4; ++c)
            if (C::cell(list, r, c).contains(u'#')) {
                Beep();
                ShowPage(Page::DxCluster);
                C::selectRow(list, r);
                MsgBox(Localisations::lookup(QStringLiteral("WinConfig.Msg_NoHashInNodes"),
                                             QStringLiteral("A cluster node's cells may not hold \"#\".")));
                return false;
            }
        const QString port = C::cell(list, r, 2).trimmed();
        const double p = C::numberOfText(port);
        if (!port.isEmpty() && !(p >= 1 && p <= 65535 && p == int(p) && QString::number(int(p)) == port)) {
            Beep();
            ShowPage(Page::DxCluster);
            C::selectRow(list, r);
            MsgBox(notAPort(port));
            return false;
        }
    }
    return true;
}

bool WinConfig::CheckPorts() {
    // A port number the operator typed must be one (1 to 65535); an empty field is no port. Only
    // the groups that will be applied or stored are checked.
    struct Field {
        const char* control;
        Group group;
        Page page;
    };
    static const Field fields[] = {
        {"EditMailPort", Group::LotwEqsl, Page::LotwEqsl}, {"TextRxPort1", Group::Trx1, Page::Trx1},
        {"TextTxPort1", Group::Trx1, Page::Trx1},          {"TextSdrPort1", Group::Trx1, Page::Trx1},
        {"TextRxPort2", Group::Trx2, Page::Trx2},          {"TextTxPort2", Group::Trx2, Page::Trx2},
        {"TextSdrPort2", Group::Trx2, Page::Trx2},         {"EditFldPort", Group::Digi, Page::Digi},
    };
    for (const Field& f : fields) {
        if (!changed(f.group)) continue;
        QWidget* field = findControl(QLatin1String(f.control));
        if (!field) continue;
        const QString text = C::text(field).trimmed();
        // The mail port's 0 is its "none" (its default).
        if (text.isEmpty() || (f.group == Group::LotwEqsl && C::numberOfText(text) == 0)) continue;
        const double port = C::numberOfText(text);
        if (port >= 1 && port <= 65535 && port == int(port)) continue;
        Beep();
        ShowPage(f.page);
        field->setFocus();
        MsgBox(notAPort(text));
        return false;
    }
    return true;
}

void WinConfig::PushSave_Action() {
    if (saving_) return;
    // 1. Former calls' dates, every row, whatever the General group's flag says.
    QWidget* ex = findControl(QStringLiteral("ListExCalls"));
    for (int r = 0; r < C::rowCount(ex); ++r)
        for (int c = 1; c <= 2; ++c) {
            const QString cell = C::cell(ex, r, c);
            if (CheckDate(cell)) continue;
            // The page and the row are shown first; the message follows through the Notifier
            // (no nested event loop).
            ShowPage(Page::General);
            ex->setFocus();
            C::selectRow(ex, r);
            MsgBox(cell + QLatin1Char(' ') + Localisations::Msg_isnotavaliddate_());
            ex->setFocus();
            C::editCell(ex, r, c);
            return;
        }
    // 2. Own grid square, on every save.
    if (QWidget* loc = findControl(QStringLiteral("EditLocator"));
        loc && !Calculations::CheckLocatorIsValid(C::text(loc))) {
        Beep();
        MsgBox(Localisations::Msg_Locatorisinvalid());
        ShowPage(Page::General);
        loc->setFocus();
        return;
    }
    // 3. Band edges; then the node cells and the port numbers.
    if (!CheckQRGs() || !CheckClusterCells() || !CheckPorts()) return;

    // A rig type without a port is stored as chosen, but not in silence.
    for (int trx = 0; trx < 2; ++trx)
        if (changed(trx == 0 ? Group::Trx1 : Group::Trx2))
            if (const QString note = WinConfigHandlers::MissingPortNote(*this, trx); !note.isEmpty())
                MsgBox(note);

    saving_ = true;
    storeRefusals.clear();
    // 4. Apply, 5. own sun times.
    SetData();
    WinConfigHooks& hooks = WinConfigHooks::current();
    if (hooks.CalcMySun) hooks.CalcMySun();
    // 6. to 8. Store.
    WinConfigSources::storesBegin();
    const bool stored = storeGroups();
    // The passwords' answers come later; what the store refuses is told then, once.
    WinConfigSources::storesEnd(storeRefusals);
    if (!stored) {
        // The values are applied; the file could not take them. The window stays open so the
        // operator can try again (or note them).
        saving_ = false;
        return;
    }
    // 9. Re-initialise.
    if (changed(Group::Trx1) || changed(Group::Trx2)) {
        if (hooks.TXPortInit) hooks.TXPortInit();
        if (hooks.TXPortInit2) hooks.TXPortInit2();
    }
    if (changed(Group::MapsQrz)) {
        if (hooks.QRZInit) hooks.QRZInit();
        if (hooks.QTHInit) hooks.QTHInit();
    }
    if (changed(Group::CW) && hooks.RestartCW)
        hooks.RestartCW(C::index(findControl(QStringLiteral("PopCWInterface"))));
    if (changed(Group::Digi) && hooks.RestartDigital) hooks.RestartDigital();
    if (QWidget* df = findControl(QStringLiteral("PopDateFormat")); df && C::index(df) != OrgDateFormat)
        if (hooks.ReNewDate) hooks.ReNewDate();
    // 10. Close.
    saving_ = false;
    close();
}

bool WinConfig::storeGroups() {
    using WinConfigBinding::save;
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    // Every key stored here is the window's own: what the operator set is written even where an
    // older or hand-edited file holds another type under its name.
    prefs.replaceOtherTypes = true;
    plistDict& root = *prefs.root;
    WinConfigSources::migrateOlderSecrets(*this, root);

    if (changed(Group::General)) save(*this, root, Group::General);
    if (changed(Group::General) || changed(Group::LotwEqsl) || changed(Group::ClubLog)) {
        static const char* const sources[] = {"",
                                              "EditMyCall",
                                              "EditOp",
                                              "EditLocator",
                                              "EditLotWUser",
                                              "EditLotWPassWord",
                                              "EditLotWLastQSL",
                                              "EditLotWLocation",
                                              "CheckQSODetails",
                                              "EditeQSLUser",
                                              "EditeQSLPassWord",
                                              "EditeQSLComment",
                                              "EditeQSLLastQSL",
                                              "CheckQSOMyCallOnly",
                                              "EditeQSLQTH",
                                              "EditCLUser",
                                              "EditCLPassword",
                                              "EditCLCalllsign",
                                              "CheckCLRealTime",
                                              "CheckeQSLNote",
                                              "EditLotWSigningPW"};
        QStringList values(DBModul::kMyInfoSize);
        QList<int> unchanged;
        for (int pos = 1; pos < DBModul::kMyInfoSize; ++pos) {
            const QString name = QLatin1String(sources[pos]);
            QWidget* c = findControl(name);
            values[pos] = name.startsWith(QLatin1String("Check"))
                              ? (C::checked(c) ? QStringLiteral("True") : QStringLiteral("False"))
                              : C::text(c);
            if (DBModul::IsPasswordPosition(pos) && !SecretChanged(name)) unchanged << pos;
        }
        DBModul::SaveMyInfo(values, unchanged);
    }
    if (changed(Group::LotwEqsl)) save(*this, root, Group::LotwEqsl);
    if (changed(Group::QslRig)) save(*this, root, Group::QslRig);
    // An empty name gets its default; setting it marks its transceiver's group (a change of the
    // field), so that group is stored and both transceivers re-open.
    if (QWidget* n = findControl(QStringLiteral("TextTxName1")); n && C::text(n).isEmpty()) {
        C::setText(n, QStringLiteral("TRX #1"));
        markChanged(Group::Trx1);
    }
    if (changed(Group::Trx1)) save(*this, root, Group::Trx1);
    if (QWidget* n = findControl(QStringLiteral("TextTxName2")); n && C::text(n).isEmpty()) {
        C::setText(n, QStringLiteral("TRX #2"));
        markChanged(Group::Trx2);
    }
    if (changed(Group::Trx2)) save(*this, root, Group::Trx2);
    if (changed(Group::QrgsModes)) save(*this, root, Group::QrgsModes);
    if (changed(Group::DxCluster)) save(*this, root, Group::DxCluster);
    root.SetString(QStringLiteral("ClusterInitCmd"), ClusterInitCmd);
    if (changed(Group::DxAlerts)) save(*this, root, Group::DxAlerts);
    if (changed(Group::MapsQrz)) save(*this, root, Group::MapsQrz);
    if (changed(Group::CW)) save(*this, root, Group::CW);
    if (changed(Group::Digi)) save(*this, root, Group::Digi);

    // Only the file's own failure counts here.
    prefs.error = false;
    prefs.errorMessage.clear();
    prefs.Save();
    if (prefs.error) {
        MsgBox(Localisations::lookup(QStringLiteral("WinConfig.Msg_SettingsNotSaved"),
                                     QStringLiteral("The settings could not be saved:\n%1"))
                   .arg(prefs.errorMessage));
        return false;
    }
    return true;
}
