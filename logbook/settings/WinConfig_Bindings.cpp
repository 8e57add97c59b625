/*
 * Ties the settings window's controls to their stored keys through one table of rows, built on
 * first use. Loading walks the rows of one stretch in table order; saving walks the rows of one
 * group in that group's writing order. Most rows name a control, a key and a kind, and shared code
 * moves the value; the others carry their own load and save functions. The same table connects
 * each control to the change mark of its group, and those marks decide what is applied.
 */
#include "logbook/settings/WinConfig_Bindings.h"

#include "logbook/rig/RigTypeTable.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Arrays.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Sources.h"

#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>

namespace WinConfigBinding {

namespace C = WinConfigControls;

namespace {

using Fn = std::function<void(WinConfig&, plistDict&)>;

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// `def` serves several kinds: zero or not for a check box or tab page, a position for a pop-up, a
// value for a slider or whole-number field. Text kinds take their default from `text` instead, and
// CheckName uses neither.
Row plain(const QString& control, int index, const QString& key, Kind kind, int def, Group g, Stretch s,
          const QString& text = {}, Family family = Family::All) {
    Row r;
    r.control = control;
    r.index = index;
    r.key = key;
    r.kind = kind;
    r.def = def;
    r.text = text;
    r.group = g;
    r.stretch = s;
    r.family = family;
    return r;
}

// A row with its own functions. Its kind is left at Row's default, and the functions run when that
// is Special. Either may be null, and that direction is then skipped. An empty control name makes
// a row that just runs its functions: no control is looked up and no change mark is connected.
Row special(const QString& control, int index, Group g, Stretch s, Fn load, Fn save) {
    Row r;
    r.control = control;
    r.index = index;
    r.group = g;
    r.stretch = s;
    r.load = std::move(load);
    r.save = std::move(save);
    return r;
}

// The settings key of member `n` of a control array, as the array table spells it.
QString memberKey(const char* array, int n) {
    // The name must be in the array table, since the lookup's result is used without a test.
    // Member 3 of "EditCW" gives "CWText3".
    return winConfigArrayKey(*winConfigArray(str(array)), n);
}

// One plain row for each member of a control array, keyed from the array table.
void addMembers(std::vector<Row>& rows, const char* array, Kind kind, int def, Group g, Stretch s) {
    // Indexes and keys both come from the array table, so widening a range there adds rows here:
    // "EditPower" with "0-3" yields four rows, keyed TX-Power_0 to TX-Power_3. The name has to be
    // one the table knows.
    const WinConfigArray& a = *winConfigArray(str(array));
    for (int n : winConfigArrayIndexes(a))
        rows.push_back(plain(str(array), n, winConfigArrayKey(a, n), kind, def, g, s));
}

// --- Transceiver tabs ------------------------------------------------------------------------------

// Transceiver 2's control of a transceiver 1 control, and its key.
QString trx2Control(const QString& c) {
    // Handled first because the general rule would change just the last character and leave
    // "CheckSynch1To2" with a second 2 at its end. Otherwise a final 1 becomes 2 and any other
    // name gains a 2: PopPSKMode1 gives PopPSKMode2, PopTRCVR gives PopTRCVR2.
    if (c == QLatin1String("CheckSynch1To2")) return QStringLiteral("CheckSynch2To1");
    if (c.endsWith(u'1')) return c.chopped(1) + u'2';
    return c + u'2';
}

// The same rule for keys, kept apart from the control names because the two are spelled
// differently: IcomRTTYMode_1 gives IcomRTTYMode_2, and TRCVRBaud gives TRCVRBaud2. Changing the
// rule would lose touch with values already stored.
QString trx2Key(const QString& k) {
    if (k == QLatin1String("TRCVRSync1To2")) return QStringLiteral("TRCVRSync2To1");
    if (k.endsWith(u'1')) return k.chopped(1) + u'2';
    return k + u'2';
}

// Adds the rows of one transceiver tab. All names are written as transceiver 1 has them and
// translated for transceiver 2, so a new setting is entered once. Both the control and its key
// must follow the naming rule above, or need a case of their own there.
void addTransceiver(std::vector<Row>& rows, int trx) {
    const Group g = trx == 1 ? Group::Trx1 : Group::Trx2;
    const Stretch s = trx == 1 ? Stretch::Trx1 : Stretch::Trx2;
    auto ctl = [trx](const char* c) { return trx == 1 ? str(c) : trx2Control(str(c)); };
    auto key = [trx](const char* k) { return trx == 1 ? str(k) : trx2Key(str(k)); };
    const QString nameKey = key("TRCVRName1");
    const QString rigControl = ctl("PopTRCVR");
    const QString portKey = key("TRCVRPortName");

    // The name shows the main window's button caption (which the main window takes from the key
    // at its start); with no main window, the key itself.
    const QString nameControl = ctl("TextTxName1");
    rows.push_back(special(
        nameControl, -1, g, s,
        [trx, nameKey, nameControl](WinConfig& w, plistDict& root) {
            // Used when there is neither a main window caption nor a stored name.
            const QString fallback = trx == 1 ? QStringLiteral("TRX #1") : QStringLiteral("TRX #2");
            const std::optional<QString> caption = WinConfigSources::trxCaption(trx);
            C::setText(w.findControl(nameControl), caption ? *caption : root.GetString(nameKey, fallback));
        },
        [nameKey, nameControl](WinConfig& w, plistDict& root) {
            root.SetString(nameKey, C::text(w.findControl(nameControl)));
        }));
    // Has to stand before the port row: rows load in table order, and the port's load function
    // reads this pop-up to see whether a rig is chosen.
    rows.push_back(plain(rigControl, -1, key("TRCVRType"), Kind::Popup, 0, g, s));
    // The stored port is selected only for a chosen rig type; the text of the selected item is
    // stored (port lists differ from machine to machine).
    const QString portControl = ctl("PopupPort");
    rows.push_back(special(
        portControl, -1, g, s,
        [rigControl, portControl, portKey](WinConfig& w, plistDict& root) {
            const QString name = root.GetString(portKey, QString());
            QWidget* pop = w.findControl(portControl);
            // Position 0 counts as no rig chosen, as does no selection at all; an empty name is
            // then passed on in place of the stored one.
            const bool select = C::index(w.findControl(rigControl)) >= 1;
            C::showStoredPort(pop, select ? name : QString());
        },
        [portControl, portKey](WinConfig& w, plistDict& root) {
            root.SetString(portKey, C::text(w.findControl(portControl)));
        }));
    struct Spec {
        const char* control;
        const char* key;
        Kind kind;
        int def;
        // Restricts saving, not loading: a row with a family is written just when the selected rig
        // type belongs to it. `All` rows are written for every type.
        Family family;
    };
    static const Spec specs[] = {
        {"CheckIgnoreSSB1", "TRCVR_Ignore_SSB1", Kind::Check, 0, Family::All},
        {"CheckMKTRX", "MKTRX", Kind::Check, 0, Family::All},
        {"CheckRTTYLSB", "RTTYMapping", Kind::Check, 0, Family::All},
        {"SliderYaesuPollTime", "YaesuPollTime", Kind::Slider, 1000, Family::All},
        {"PopupBaud", "TRCVRBaud", Kind::Popup, 8, Family::All},
        {"PopupBits", "TRCVRBits", Kind::Popup, 3, Family::All},
        {"PopupParity", "TRCVRParity", Kind::Popup, 0, Family::All},
        {"PopupStopbits", "TRCVRStopbits", Kind::Popup, 0, Family::All},
        {"CheckXon", "TRCVRXon", Kind::Check, 0, Family::All},
        {"CheckRTS", "TRCVRRTS", Kind::Check, 0, Family::All},
        {"CheckDTR", "TRCVRDTR", Kind::Check, 0, Family::All},
        {"CheckUseCTS", "TRCVRuseCTS", Kind::Check, 0, Family::All},
        {"CheckUseDTR", "TRCVRuseDTR", Kind::Check, 0, Family::All},
        {"CheckCWReverse1", "TRCVRuseCWReverse1", Kind::Check, 0, Family::All},
        {"CheckSynch1To2", "TRCVRSync1To2", Kind::Check, 0, Family::All},
        {"PopRTTYMode1", "IcomRTTYMode_1", Kind::Popup, 0, Family::Icom},
        {"PopRTTYData1", "IcomRTTYDataMode_1", Kind::Popup, 0, Family::Icom},
        {"PopRTTYFilter1", "IcomRTTYFilter_1", Kind::Popup, 0, Family::Icom},
        {"PopPSKMode1", "IcomPSKMode_1", Kind::Popup, 0, Family::Icom},
        {"PopPSKData1", "IcomPSKDataMode_1", Kind::Popup, 0, Family::Icom},
        {"PopPSKFilter1", "IcomPSKFilter_1", Kind::Popup, 0, Family::Icom},
        {"PopRTTYModeK31", "K3RTTYMode_1", Kind::Popup, 2, Family::K3},
        {"PopRTTYDataK31", "K3RTTYDataMode_1", Kind::Popup, 2, Family::K3},
        {"PopPSKModeK31", "K3PSKMode_1", Kind::Popup, 2, Family::K3},
        {"PopPSKDataK31", "K3PSKDataMode_1", Kind::Popup, 0, Family::K3},
        {"TabSdrDx1", "SdrDxUsesTcp1", Kind::TabPage, 1, Family::SdrDx},
        {"TextRxPort1", "LanRxPort1", Kind::FieldInt, 58083, Family::SdrDx},
        {"TextTxPort1", "LanTxPort1", Kind::FieldInt, 58084, Family::SdrDx},
        {"TextSdrAdr1", "SdrDxAddress1", Kind::Field, 0, Family::SdrDx},
        {"TextSdrPort1", "SdrTcpPort1", Kind::FieldInt, 58085, Family::SdrDx},
    };
    // Adds the rows in the order of the list above, which is also the order in which unlisted
    // names are written later.
    for (const Spec& sp : specs) {
        // Only transceiver 1 can be reached through the keyer router.
        if (trx == 2 && qstrcmp(sp.key, "MKTRX") == 0) continue;
        rows.push_back(plain(ctl(sp.control), -1, key(sp.key), sp.kind, sp.def, g, s, {}, sp.family));
    }
}

// --- Lists -------------------------------------------------------------------------------------------

// A grid of band edges in a list: rows `firstRow` on, columns 1 to `columns`, each cell stored under
// `prefix` and its running number; saving also puts each value into the running program's table
// (`table(r, c)` for list row r, column c). An empty stored value leaves the form's default.
struct EdgeGrid {
    const char* prefix;
    // The list row in which the grid begins. The stored numbering does not know it and starts at 1
    // regardless.
    int firstRow;
    int rows;
    int columns;
    // Gets the list row, not the row within the grid, so each grid's function applies its own
    // shift. It returns a reference because saving assigns through it.
    double& (*table)(int r, int c);
};

void loadEdges(QWidget* list, plistDict& root, const EdgeGrid& g) {
    for (int r = 0; r < g.rows; ++r)
        for (int c = 1; c <= g.columns; ++c) {
            // Keys run on across the rows from 1. In the four-column grid, r = 2 and c = 3 give 4
            // * 2 + 3 = 11, so "QRG11" goes into the third list row, column 3.
            const double v = root.GetDouble(QLatin1String(g.prefix) + QString::number(g.columns * r + c), 0);
            if (v > 0) C::setCell(list, g.firstRow + r, c, C::numberText(v));
        }
}

void saveEdges(QWidget* list, plistDict& root, const EdgeGrid& g) {
    // Counts in the same row and column order as loadEdges computes its numbers, so both agree on
    // each key. Turning the two loops round would store every edge under another cell's key.
    int n = 0;
    for (int r = g.firstRow; r < g.firstRow + g.rows; ++r)
        for (int c = 1; c <= g.columns; ++c) {
            const double v = C::numberOfText(C::cell(list, r, c));
            root.SetDouble(QLatin1String(g.prefix) + QString::number(++n), v);
            // The running table is changed together with the stored value, so new edges count
            // without a restart.
            g.table(r, c) = v;
        }
}

// Twelve rows of four edges, so QRG1 to QRG48. List row 0 goes to row 1 of the running table.
constexpr EdgeGrid kHfEdges{"QRG", 0, 12, 4, [](int r, int c) -> double& { return DXCC::qrg[r + 1][c]; }};
// Starts at list row 1, because row 0 of that list is handled separately. Rows 1 to 6 go to the
// same rows of qrgtwo; the next grid shifts by 7 and fills rows 7 to 11, so the two share one
// table without overlapping.
constexpr EdgeGrid kVhfEdges{"QRGTwo", 1, 6, 2, [](int r, int c) -> double& { return DXCC::qrgtwo[r][c]; }};
constexpr EdgeGrid kOtherEdges{"QRGThree", 0, 5, 2,
                               [](int r, int c) -> double& { return DXCC::qrgtwo[r + 7][c]; }};

// The two functions keep a reference to the grid, so it must live as long as the row table does.
// The constants above do; a local grid would not.
Row edgeRow(const char* control, const EdgeGrid& g) {
    const QString name = str(control);
    return special(
        name, -1, Group::QrgsModes, Stretch::Cluster,
        [name, &g](WinConfig& w, plistDict& root) { loadEdges(w.findControl(name), root, g); },
        [name, &g](WinConfig& w, plistDict& root) { saveEdges(w.findControl(name), root, g); });
}

// Three lists are covered by the grids. The middle one needs its own row, since its first line has
// separate keys and a separate running table, while the lines below it go through the same grid
// code as the other lists.
void addBandEdges(std::vector<Row>& rows) {
    rows.push_back(edgeRow("ListQRG", kHfEdges));
    rows.push_back(special(
        QStringLiteral("ListQRG2"), -1, Group::QrgsModes, Stretch::Cluster,
        [](WinConfig& w, plistDict& root) {
            QWidget* list = w.findControl(QStringLiteral("ListQRG2"));
            // The 33 cm row takes its stored values as they are.
            C::setCell(list, 0, 1, C::numberText(root.GetDouble(QStringLiteral("QRGFour1"), 902)));
            C::setCell(list, 0, 2, C::numberText(root.GetDouble(QStringLiteral("QRGFour2"), 928)));
            loadEdges(list, root, kVhfEdges);
        },
        [](WinConfig& w, plistDict& root) {
            QWidget* list = w.findControl(QStringLiteral("ListQRG2"));
            // The first line is read by hand and stored under QRGFour1 and QRGFour2 as well as in
            // qrgfour; saveEdges then takes list rows 1 to 6.
            const double lo = C::numberOfText(C::cell(list, 0, 1));
            const double hi = C::numberOfText(C::cell(list, 0, 2));
            root.SetDouble(QStringLiteral("QRGFour1"), lo);
            root.SetDouble(QStringLiteral("QRGFour2"), hi);
            DXCC::qrgfour[1][1] = lo;
            DXCC::qrgfour[1][2] = hi;
            saveEdges(list, root, kVhfEdges);
        }));
    rows.push_back(edgeRow("ListQRG3", kOtherEdges));
}

// Fills the table page by page. The order matters within a stretch, because some load functions
// read a control that an earlier row has set: the port after its rig type, the CW port after its
// interface. Group and stretch are independent, so a row may be loaded with one page and saved
// with another.
std::vector<Row> build() {
    std::vector<Row> rows;
    using K = Kind;
    namespace S = WinConfigSources;

    // --- Station data of the open log (General page) ---
    for (const char* c : {"EditMyCall", "EditOp", "EditLocator"}) {
        const QString name = str(c);
        // The value comes from the open log's station data and not from the dictionary. With no
        // save function the row writes no key here, yet editing the field still marks the General
        // group.
        rows.push_back(special(
            name, -1, Group::General, Stretch::StationData,
            [name](WinConfig& w, plistDict&) { C::setText(w.findControl(name), S::station(name)); },
            nullptr));
    }

    // --- LoTW/eQSL ---
    {
        const Group g = Group::LotwEqsl;
        const Stretch s = Stretch::LotwEqsl;
        rows.push_back(plain("CheckAutoLoTW", -1, "AutoLoTWDL", K::Check, 0, g, s));
        rows.push_back(plain("CheckAutoeQSL", -1, "AutoeQSLDL", K::Check, 0, g, s));
        for (const char* c : {"EditLotWUser", "EditLotWPassWord", "EditLotWLastQSL", "EditLotWLocation",
                              "CheckQSODetails", "CheckQSOMyCallOnly", "EditeQSLUser", "EditeQSLPassWord",
                              "EditeQSLComment", "EditeQSLLastQSL", "EditeQSLQTH", "CheckeQSLNote"}) {
            const QString name = str(c);
            // Check boxes and text fields share this row shape: showStation is given the control
            // and its name, and that name selects the value. Nothing is written back from here.
            rows.push_back(special(
                name, -1, g, s,
                [name](WinConfig& w, plistDict&) { S::showStation(w.findControl(name), name); }, nullptr));
        }
        rows.push_back(plain("PopMail", -1, "MailApp", K::Popup, 0, g, s));
        rows.push_back(plain("EditMailAddres", -1, "MailAddress", K::Field, 0, g, s));
        rows.push_back(plain("EditMailServer", -1, "MailServer", K::Field, 0, g, s));
        rows.push_back(plain("EditMailUser", -1, "MailUser", K::Field, 0, g, s));
        rows.push_back(plain("EditMailPort", -1, "MailPort", K::FieldInt, 0, g, s));
        rows.push_back(special(
            "EditMailPassword", -1, g, s,
            // Shown once the keyring answers (WinConfig::ReadSecrets).
            nullptr,
            [](WinConfig& w, plistDict& root) {
                S::storeSecret(w, S::Secret::Mail, root,
                               C::text(w.findControl(QStringLiteral("EditMailPassword"))));
            }));
        rows.push_back(plain("CheckSSL", -1, "MailSSL", K::Check, 0, g, s));
        // Loading selects the stored position; saving keeps the account's name beside it.
        // PopMail_Change fills the list anew and applies the same stored position again.
        rows.push_back(special(
            "PopMailAccount", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                C::setIndex(w.findControl(QStringLiteral("PopMailAccount")),
                            root.GetInteger(QStringLiteral("MailAccountIndex"), 0));
            },
            [](WinConfig& w, plistDict& root) {
                QWidget* pop = w.findControl(QStringLiteral("PopMailAccount"));
                root.SetString(QStringLiteral("MailAccountName"), C::text(pop));
                root.SetInteger(QStringLiteral("MailAccountIndex"), C::index(pop));
            }));
        rows.push_back(special(
            "EditLotWSigningPW", -1, g, s,
            [](WinConfig& w, plistDict&) {
                S::showStation(w.findControl(QStringLiteral("EditLotWSigningPW")),
                               QStringLiteral("EditLotWSigningPW"));
            },
            nullptr));
    }

    // --- General ---
    {
        const Group g = Group::General;
        const Stretch s = Stretch::General;
        // The default is a position, not an offset: the list begins at -12, so position 12 is 0
        // hours.
        rows.push_back(plain("PopupUTC", -1, "UTCOffset", K::Popup, 12, g, s));
        rows.push_back(plain("PopDateFormat", -1, "DateFormat", K::Popup, 0, g, s));
        // A row without a control. It notes which date format was selected at loading, and so must
        // follow the PopDateFormat row, which sets that pop-up.
        rows.push_back(special(
            "", -1, g, s,
            [](WinConfig& w, plistDict&) {
                w.OrgDateFormat = C::index(w.findControl(QStringLiteral("PopDateFormat")));
            },
            nullptr));
        rows.push_back(plain("CheckAutoUTC", -1, "AutoUTC", K::Check, 1, g, s));
        // The unit the main window uses, written back under its key.
        rows.push_back(special(
            "PopDistancesIn", -1, g, s,
            [](WinConfig& w, plistDict&) {
                C::setIndex(w.findControl(QStringLiteral("PopDistancesIn")), S::distancesIn());
            },
            [](WinConfig& w, plistDict& root) {
                root.SetInteger(QStringLiteral("DistancesIn"),
                                C::index(w.findControl(QStringLiteral("PopDistancesIn"))));
            }));
        rows.push_back(plain("PopTwilight", -1, "SunBelow", K::Popup, 0, g, s));
        rows.push_back(plain("CheckResetRST", -1, "ResetRST", K::Check, 0, g, s));
        // The former calls go through functions of their own; the dictionary that load and save
        // pass in is not used.
        rows.push_back(special(
            "ListExCalls", -1, g, s,
            [](WinConfig& w, plistDict&) { S::loadExCalls(w.findControl(QStringLiteral("ListExCalls"))); },
            [](WinConfig& w, plistDict&) { S::saveExCalls(w.findControl(QStringLiteral("ListExCalls"))); }));
        rows.push_back(plain("PopManagerLimit", -1, "ManagerLimit", K::Popup, 0, g, s));
        rows.push_back(plain("PopIotaLimit", -1, "IotaLimit", K::Popup, 0, g, s));
        rows.push_back(plain("CheckEnterLogQSO", -1, "EnterLogsQSO", K::Check, 1, g, s));
        rows.push_back(plain("CheckTolvikDL", -1, "TolvikDL", K::Check, 0, g, s));
    }

    // --- QSL/Rig ---
    {
        const Group g = Group::QslRig;
        const Stretch s = Stretch::QslRig;
        // Works on as many rows as the list already has, so the list must be filled before
        // loading. Column 1 of row 4 is kept under "Rig_4".
        rows.push_back(special(
            "ListRig", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                QWidget* list = w.findControl(QStringLiteral("ListRig"));
                for (int i = 0; i < C::rowCount(list); ++i)
                    C::setCell(list, i, 1, root.GetString(QStringLiteral("Rig_%1").arg(i), QString()));
            },
            [](WinConfig& w, plistDict& root) {
                QWidget* list = w.findControl(QStringLiteral("ListRig"));
                for (int i = 0; i < C::rowCount(list); ++i)
                    root.SetString(QStringLiteral("Rig_%1").arg(i), C::cell(list, i, 1));
            }));
        addMembers(rows, "EditPower", K::Field, 0, g, s);
        rows.push_back(plain("Check_LogPoweAsText", -1, "PowerAsText", K::Check, 1, g, s));
    }

    addTransceiver(rows, 1);
    addTransceiver(rows, 2);

    // --- DX Cluster (with the alert sound and volume, the marathon marking and the band edges) ---
    {
        const Group g = Group::DxCluster;
        const Stretch s = Stretch::Cluster;
        rows.push_back(plain("CheckShowDX", -1, "ShowDX", K::Check, 1, g, s));
        rows.push_back(plain("CheckShowAnn", -1, "ShowAnn", K::Check, 1, g, s));
        rows.push_back(plain("CheckShowWWV", -1, "ShowWWV", K::Check, 1, g, s));
        rows.push_back(plain("CheckShowTalk", -1, "ShowTalk", K::Check, 1, g, s));
        rows.push_back(special(
            "ListCluster", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                S::loadNodes(w.findControl(QStringLiteral("ListCluster")), root);
            },
            [](WinConfig& w, plistDict& root) {
                S::saveNodes(w, w.findControl(QStringLiteral("ListCluster")), root);
            }));
        rows.push_back(plain("CheckSaveSpots", -1, "SaveDxSpots", K::Check, 1, g, s));
        // Loaded with the cluster stretch but marked and saved with the alerts group. Moving it to
        // `g` would write its key with the wrong page.
        rows.push_back(plain("CheckDxMarathon", -1, "MarkForDxMarathon", K::Check, 0, Group::DxAlerts, s));
        // The default of 1 leaves every band, mode and continent ticked until something else has
        // been stored.
        for (const char* array : {"CheckBand", "CheckMode", "CheckDxCont", "CheckCont"})
            addMembers(rows, array, K::Check, 1, g, s);
        rows.push_back(plain("SliderVolume", -1, "AlertVolume", K::Slider, 127, g, s));
        rows.push_back(special(
            "PopTNCPort", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                QWidget* pop = w.findControl(QStringLiteral("PopTNCPort"));
                const QString name = root.GetString(QStringLiteral("TNCPort"), QString());
                // "No TNC" (item 0) when no listed port has the stored name.
                const int i = name.isEmpty() ? -1 : C::findItem(pop, name);
                C::setIndex(pop, i < 0 ? 0 : i);
            },
            [](WinConfig& w, plistDict& root) {
                // Item 0's stored value is "No TNC" whatever its translated caption.
                const auto* pop = qobject_cast<const QComboBox*>(w.findControl(QStringLiteral("PopTNCPort")));
                // An item that carries data stores that data; one without it stores its visible
                // text, which is how ordinary port names are kept.
                const QVariant data = pop ? pop->currentData() : QVariant();
                root.SetString(QStringLiteral("TNCPort"),
                               data.isValid() ? data.toString() : C::text(pop));
            }));
        rows.push_back(plain("PopTNCBaud", -1, "TNCBaud", K::Popup, 9, g, s));
        rows.push_back(special(
            "PopSound", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                C::setIndex(w.findControl(QStringLiteral("PopSound")), S::soundMode(root));
            },
            [](WinConfig& w, plistDict& root) {
                root.SetInteger(QStringLiteral("SoundMode"),
                                C::index(w.findControl(QStringLiteral("PopSound"))));
            }));
        rows.push_back(plain("CheckAutoConnect", -1, "AutoConnect", K::Check, 0, g, s));
        // Takes the start-up command into the window's own member, with a default when none is
        // stored. The apply step passes it to the terminals; this row does not write it back.
        rows.push_back(special(
            "", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                w.ClusterInitCmd =
                    root.GetString(QStringLiteral("ClusterInitCmd"), QStringLiteral("sh/dx/50"));
            },
            nullptr));
        // These rows load with the cluster stretch but belong to the QrgsModes group, so editing
        // an edge does not mark the cluster filters as changed.
        addBandEdges(rows);
        // The mode list is filled from the mode table; a change marks the band-edge group, whose
        // apply rebuilds the main window's mode menus from it.
        rows.push_back(special("ListModes", -1, Group::QrgsModes, s, nullptr, nullptr));
    }

    // --- DX Alerts ---
    {
        const Group g = Group::DxAlerts;
        const Stretch s = Stretch::Alerts;
        // Loading adds one row for each stored entry, with the entry's position as its key: "0",
        // "1" and so on. It does not clear the list, so the list should be empty beforehand.
        rows.push_back(special(
            "ListCalls", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                QWidget* list = w.findControl(QStringLiteral("ListCalls"));
                const plistNode calls = root.child(QStringLiteral("AnnCalls"));
                const qint32 n = calls->count();
                for (qint32 i = 0; i < n; ++i)
                    C::addRow(list, calls->GetString(QString::number(i), QString()));
            },
            [](WinConfig& w, plistDict& root) {
                QWidget* list = w.findControl(QStringLiteral("ListCalls"));
                // The calls are appended one by one, so the array has to start out empty;
                // otherwise calls the operator has removed would be stored again.
                const plistNode calls = C::freshArray(root, QStringLiteral("AnnCalls"));
                for (int i = 0; i < C::rowCount(list); ++i)
                    calls->AppendString(C::cell(list, i, 0));
            }));
        rows.push_back(plain("CheckSpotExtraWindow", -1, "SpotExtraWindow", K::Check, 1, g, s));
        rows.push_back(plain("CheckUseEmailAlert", -1, "CheckUseEmailAlert", K::CheckName, 0, g, s));
        rows.push_back(plain("CheckUseGrowl", -1, "CheckUseGrowl", K::CheckName, 0, g, s));
        rows.push_back(plain("EditEmail", -1, "EmailTo", K::Field, 0, g, s));
        // For these the control's name is also its key, so renaming a control would cut it off
        // from its stored value.
        for (const char* c :
             {"CheckneverCfd", "CheckNeverWkd", "CheckModeNotCfd", "CheckModeNotWkd", "CheckBandNotCfd",
              "CheckBandNotWkd", "CheckCallsFromList", "CheckModeBandNotWkd", "CheckModeBandNotCfd",
              "CheckIotaNotWkd", "CheckIotaNotCfd", "CheckNewOnesOnly", "CheckLoTWonly",
              "CheckDxMarathonAnnounce", "CheckDxMarathonPerBandAnnounce"})
            rows.push_back(plain(str(c), -1, str(c), K::CheckName, 0, g, s));
    }

    // --- Maps/QRZ ---
    {
        const Group g = Group::MapsQrz;
        const Stretch s = Stretch::Maps;
        // The sliders store positions, not the values shown. The default 8 is a distance of 8, as
        // the first ten positions count singly, while position 12 would be (12 - 10) * 10 = 20.
        rows.push_back(plain("SliderDistanceCall", -1, "GE_Distance_Call", K::Slider, 8, g, s));
        rows.push_back(plain("SliderDistance", -1, "GE_Distance", K::Slider, 10, g, s));
        rows.push_back(plain("SliderAzimuth", -1, "GE_Azimuth", K::Slider, 0, g, s));
        // Held in tenths: the default position 2 is a speed of 0.2.
        rows.push_back(plain("SliderSpeed", -1, "GE_Speed", K::Slider, 2, g, s));
        rows.push_back(plain("SliderTilt", -1, "GE_Tilt", K::Slider, 0, g, s));
        rows.push_back(plain("SliderZoom", -1, "GM_Zoom", K::Slider, 6, g, s));
        rows.push_back(plain("PopQRZ", -1, "QRZmode", K::Popup, 2, g, s));
        rows.push_back(plain("PopGMView", -1, "GM_ViewMode", K::Popup, 0, g, s));
        rows.push_back(plain("PopGM", -1, "GM_Where", K::Popup, 0, g, s));
        rows.push_back(plain("EditQRZUser", -1, "QRZUser", K::Field, 0, g, s));
        for (auto [control, secret] :
             {std::pair{"EditQRZPassWord", S::Secret::QRZ}, std::pair{"EditQTHUser", S::Secret::None},
              std::pair{"EditQTHPassWord", S::Secret::HamQTH}}) {
            const QString name = str(control);
            // The user name sits between two passwords to keep the table in that order. It is no
            // secret and becomes a plain text row, while the passwords go through storeSecret.
            if (secret == S::Secret::None) {
                rows.push_back(plain(name, -1, "QTHUser", K::Field, 0, g, s));
                continue;
            }
            // Name and secret are copied into the save function, because it runs long after this
            // loop has ended.
            rows.push_back(special(
                name, -1, g, s,
                // Shown once the keyring answers (WinConfig::ReadSecrets).
                nullptr,
                [name, secret = secret](WinConfig& w, plistDict& root) {
                    S::storeSecret(w, secret, root, C::text(w.findControl(name)));
                }));
        }
        rows.push_back(plain("CheckQrzWarnings", -1, "CheckQrzWarnings", K::CheckName, 0, g, s));
        rows.push_back(plain("CheckQthWarnings", -1, "CheckQthWarnings", K::CheckName, 0, g, s));
    }

    // --- CW ---
    {
        const Group g = Group::CW;
        const Stretch s = Stretch::CW;
        rows.push_back(plain("PopCWInterface", -1, "CWInterface", K::Popup, 0, g, s));
        // Remembers the stored port in the window before the PopCWPort row needs it. That row
        // shows an empty name while no interface is chosen, and the remembered name is not lost by
        // that.
        rows.push_back(special(
            "", -1, g, s,
            [](WinConfig& w, plistDict& root) {
                w.loadedCWPort = root.GetString(QStringLiteral("CWPortName"), QString());
            },
            nullptr));
        rows.push_back(plain("CheckCWDataTermReady", -1, "CheckCWDataTermReady", K::CheckName, 0, g, s));
        rows.push_back(plain("CheckCWReqToSend", -1, "CheckCWReqToSend", K::CheckName, 0, g, s));
        rows.push_back(plain("CheckCWUseDTR", -1, "CheckCWUseDTR", K::CheckName, 0, g, s));
        rows.push_back(plain("PopCWSideTone", -1, "KeyerSideTone", K::Popup, 4, g, s));
        rows.push_back(plain("CheckPaddleToneOnly", -1, "KeyerPaddleToneOnly", K::Check, 0, g, s));
        // Must come after the interface row and the row that fills loadedCWPort, since its load
        // reads both. Interface position 0 selects no port.
        rows.push_back(special(
            "PopCWPort", -1, g, s,
            [](WinConfig& w, plistDict&) {
                QWidget* pop = w.findControl(QStringLiteral("PopCWPort"));
                const bool select = C::index(w.findControl(QStringLiteral("PopCWInterface"))) > 0;
                C::showStoredPort(pop, select ? w.loadedCWPort : QString());
            },
            [](WinConfig& w, plistDict& root) {
                root.SetString(QStringLiteral("CWPortName"),
                               C::text(w.findControl(QStringLiteral("PopCWPort"))));
            }));
        for (int n = 1; n <= 8; ++n) {
            // The caption defaults to its function key: member 3, stored as "CWBevelText3", shows
            // "F3". Saving trims it.
            rows.push_back(plain("EditCWBevel", n, memberKey("EditCWBevel", n), K::FieldTrim, 0, g, s,
                                 QStringLiteral("F%1").arg(n)));
            // The memories the main window sends; stored under their keys.
            rows.push_back(special(
                "EditCW", n, g, s,
                [n](WinConfig& w, plistDict& root) {
                    C::setText(w.findControl(QStringLiteral("EditCW"), n), S::cwText(n, root));
                },
                [n](WinConfig& w, plistDict& root) {
                    root.SetString(memberKey("EditCW", n),
                                   C::text(w.findControl(QStringLiteral("EditCW"), n)));
                }));
        }
        rows.push_back(plain("PopCWKeyMode", -1, "KeyerMode", K::Popup, 0, g, s));
        addMembers(rows, "CheckModeBit", K::Check, 0, g, s);
        rows.push_back(plain("SliderWeighting", -1, "CWWeighting", K::Slider, 50, g, s));
        rows.push_back(plain("SliderMin", -1, "CWMin", K::Slider, 10, g, s));
        rows.push_back(plain("SliderMax", -1, "CWMax", K::Slider, 40, g, s));
    }

    // --- Digi ---
    {
        const Group g = Group::Digi;
        const Stretch s = Stretch::Digi;
        rows.push_back(plain("PopupRTTYInterface", -1, "RTTYInterface", K::Popup, 0, g, s));
        rows.push_back(plain("PopTones", -1, "RTTYTones", K::Popup, 0, g, s));
        rows.push_back(plain("PopRTTYPTT", -1, "RTTYPTT", K::Popup, 0, g, s));
        rows.push_back(plain("PopupPSKInterface", -1, "PSKInterface", K::Popup, 0, g, s));
        rows.push_back(plain("PopPSKPTT", -1, "PSKPTT", K::Popup, 0, g, s));
        // Each number adds four rows, so the RTTY and PSK texts and captions are written
        // interleaved. The texts keep leading and trailing spaces; the captions lose them on
        // saving.
        for (int n = 1; n <= 8; ++n) {
            const QString f = QStringLiteral("F%1").arg(n);
            rows.push_back(plain("TextMcrRTTY", n, memberKey("TextMcrRTTY", n), K::Field, 0, g, s));
            rows.push_back(plain("EditRTTYBevel", n, memberKey("EditRTTYBevel", n), K::FieldTrim, 0, g, s, f));
            rows.push_back(plain("TextMcrPSK", n, memberKey("TextMcrPSK", n), K::Field, 0, g, s));
            rows.push_back(plain("EditPSKBevel", n, memberKey("EditPSKBevel", n), K::FieldTrim, 0, g, s, f));
        }
        rows.push_back(
            plain("EditFldHost", -1, "FldHost", K::FieldTrim, 0, g, s, QStringLiteral("localhost")));
        // The port is kept as text, unlike the transceiver ports, so its default is given as a
        // string and it is not turned into a number on the way.
        rows.push_back(plain("EditFldPort", -1, "FldPort", K::FieldTrim, 0, g, s, QStringLiteral("7362")));
        rows.push_back(plain("CheckFldSendTRX", -1, "FldSendTRX", K::Check, 0, g, s));
        rows.push_back(plain("CheckFldReadTRX", -1, "FldReadTRX", K::Check, 0, g, s));
        // A label the operator cannot type into is still stored and loaded like a text field, with
        // "Nil" shown when there is no path.
        rows.push_back(plain("StaticFlDigiPath", -1, "FldLogPath", K::Label, 0, g, s, QStringLiteral("Nil")));
    }

    // --- ClubLog: the Club Log module's account (stored with the station data) ---
    for (const char* c : {"EditCLUser", "EditCLPassword", "EditCLCalllsign", "CheckCLRealTime"}) {
        const QString name = str(c);
        rows.push_back(special(
            name, -1, Group::ClubLog, Stretch::ClubLog,
            [name](WinConfig& w, plistDict&) { S::showStation(w.findControl(name), name); }, nullptr));
    }
    return rows;
}

// Moves one stored value into its control, with the row's default standing in for an absent key.
void loadPlain(const Row& r, QWidget* c, plistDict& root) {
    switch (r.kind) {
    case Kind::Check:
        C::setChecked(c, root.GetBoolean(r.key, r.def != 0));
        break;
    case Kind::CheckName:
        // The fallback is the box's present state, so the form's own setting acts as the default
        // and `def` plays no part.
        C::setChecked(c, root.GetCheckbox(r.key, C::checked(c)));
        break;
    case Kind::Popup:
        C::setIndex(c, root.GetInteger(r.key, r.def));
        break;
    case Kind::Slider:
        C::setValue(c, root.GetInteger(r.key, r.def));
        break;
    case Kind::Field:
    case Kind::FieldTrim:
    case Kind::Label:
        C::setText(c, root.GetString(r.key, r.text));
        break;
    case Kind::FieldInt:
        C::setText(c, QString::number(root.GetInteger(r.key, r.def)));
        break;
    case Kind::TabPage:
        // A boolean chooses between the first two pages: true shows page 1, false page 0.
        C::setIndex(c, root.GetBoolean(r.key, r.def != 0) ? 1 : 0);
        break;
    case Kind::Special:
        break;
    }
}

// The counterpart of loadPlain. A new kind needs a case in both, written so that what is saved
// here reads back to the same control state.
void savePlain(const Row& r, QWidget* c, plistDict& root) {
    switch (r.kind) {
    case Kind::Check:
        root.SetBoolean(r.key, C::checked(c));
        break;
    case Kind::CheckName:
        root.SetCheckbox(r.key, C::checked(c));
        break;
    case Kind::Popup:
        root.SetInteger(r.key, C::index(c));
        break;
    case Kind::Slider:
        root.SetInteger(r.key, C::value(c));
        break;
    case Kind::Field:
    case Kind::Label:
        root.SetString(r.key, C::text(c));
        break;
    case Kind::FieldTrim:
        // Trimmed on the way to the store; the field itself keeps what was typed.
        root.SetString(r.key, C::text(c).trimmed());
        break;
    case Kind::FieldInt:
        // Stored as a whole number: a fraction in the text is cut off towards zero.
        root.SetInteger(r.key, qint64(C::numberOfText(C::text(c))));
        break;
    case Kind::TabPage:
        // Any page after the first is true, and no selection is false, matching the test in the
        // apply step.
        root.SetBoolean(r.key, C::index(c) > 0);
        break;
    case Kind::Special:
        break;
    }
}

// The order in which a group's keys are written where it differs from the loading order (a file
// written afresh then lists them as the program always has). Names sharing an entry ("A|B") are
// written member by member: A(1), B(1), A(2), B(2), ...; names not listed follow in table order.
QStringList saveOrder(Group g) {
    // The names are those of transceiver 1, and the translation used for the rows is applied to
    // them, so both spell each control alike. A name without a row, as with the second CheckMKTRX,
    // has no effect. The Icom, K3 and SdrDx rows are not listed and follow behind.
    auto trx = [](bool two) {
        QStringList names{"TextTxName1",     "CheckIgnoreSSB1", "CheckRTTYLSB",  "SliderYaesuPollTime",
                          "CheckMKTRX",      "PopupPort",       "PopTRCVR",      "PopupBaud",
                          "PopupBits",       "PopupParity",     "PopupStopbits", "CheckXon",
                          "CheckRTS",        "CheckDTR",        "CheckUseCTS",   "CheckUseDTR",
                          "CheckCWReverse1", "CheckSynch1To2"};
        if (two)
            for (QString& n : names)
                n = trx2Control(n);
        return names;
    };
    switch (g) {
    case Group::General:
        return {"PopupUTC",      "PopDateFormat",    "CheckAutoUTC", "PopDistancesIn",
                "CheckResetRST", "ListExCalls",      "PopTwilight",  "PopManagerLimit",
                "PopIotaLimit",  "CheckEnterLogQSO", "CheckTolvikDL"};
    case Group::Trx1:
        return trx(false);
    case Group::Trx2:
        return trx(true);
    case Group::DxCluster:
        return {"CheckShowDX", "CheckShowAnn", "CheckShowWWV", "CheckShowTalk",    "CheckBand",
                "CheckMode",   "CheckDxCont",  "CheckCont",    "ListCluster",      "SliderVolume",
                "PopTNCPort",  "PopTNCBaud",   "PopSound",     "CheckAutoConnect", "CheckSaveSpots"};
    case Group::DxAlerts:
        return {"ListCalls",          "CheckSpotExtraWindow", "CheckDxMarathon",
                "CheckUseEmailAlert", "CheckUseGrowl",        "EditEmail"};
    case Group::CW:
        // The shared entry yields memory 1, caption 1, memory 2, caption 2 and so on up to 8.
        return {"PopCWInterface",   "PopCWPort",       "CheckCWDataTermReady",
                "CheckCWReqToSend", "CheckCWUseDTR",   "EditCW|EditCWBevel",
                "PopCWKeyMode",     "PopCWSideTone",   "CheckPaddleToneOnly",
                "CheckModeBit",     "SliderWeighting", "SliderMin",
                "SliderMax"};
    // An empty list leaves every row unlisted, so the group is written in table order.
    default:
        return {};
    }
}

// The rows of a group in writing order.
std::vector<const Row*> rowsToWrite(Group g) {
    const QStringList order = saveOrder(g);
    struct Ranked {
        int rank, index, member, position;
        const Row* row;
    };
    std::vector<Ranked> ranked;
    int position = 0;
    for (const Row& r : rows()) {
        if (r.group != g) continue;
        // Starts one past the last entry, which is both the mark for an unlisted row and the rank
        // that puts it behind all listed ones.
        int rank = int(order.size()), member = 0;
        for (int i = 0; i < order.size(); ++i) {
            // Whole names are compared, so "CheckBand" does not catch "CheckBandNotCfd". The
            // position within a shared entry becomes `member`: 0 for EditCW, 1 for EditCWBevel.
            const int m = int(order[i].split(u'|').indexOf(r.control));
            if (m >= 0) {
                rank = i;
                member = m;
                break;
            }
        }
        // Unlisted rows keep their table order, after the listed ones.
        const bool listed = rank < order.size();
        // The index of an unlisted row is set to 0. Kept as it is, it would move single controls,
        // which carry -1, ahead of array members and break the table order.
        ranked.push_back({rank, listed ? r.index : 0, member, position++, &r});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        // Comparing the index before the member makes shared entries alternate: EditCWBevel(1) has
        // rank 5, index 1, member 1 and goes before EditCW(2) with rank 5, index 2, member 0.
        if (a.index != b.index) return a.index < b.index;
        if (a.member != b.member) return a.member < b.member;
        return a.position < b.position;
    });
    std::vector<const Row*> out;
    for (const Ranked& r : ranked)
        out.push_back(r.row);
    return out;
}

} // namespace

const std::vector<Row>& rows() {
    // Built on the first call and kept until the program ends, so references and pointers to its
    // rows may be held.
    static const std::vector<Row> table = build();
    return table;
}

// Decides which family rows a save includes. The SdrDx link is asked about first and settles the
// matter before the data group is looked at. A type that is unknown or has neither data group
// gives All, and then no family's own rows are written.
Family rigFamily(int rigType) {
    if (TRCVR::UsesSdrDxLink(rigType)) return Family::SdrDx;
    const TRCVR::RigType* r = TRCVR::RigTypeOf(rigType);
    if (r && r->dataGroup == TRCVR::DataModeGroup::Icom) return Family::Icom;
    if (r && r->dataGroup == TRCVR::DataModeGroup::K3) return Family::K3;
    return Family::All;
}

// Fills the controls of one stretch, in table order, from the dictionary. Unlike save it takes no
// notice of the family, so the controls for every rig type hold their stored values when the
// operator switches type.
void load(WinConfig& w, plistDict& root, Stretch stretch) {
    for (const Row& r : rows()) {
        if (r.stretch != stretch) continue;
        QWidget* c = r.control.isEmpty() ? nullptr : w.findControl(r.control, r.index);
        // A control the form lacks is skipped (the form may come later than the bindings).
        if (!r.control.isEmpty() && !c) continue;
        if (r.kind == Kind::Special) {
            // Null for the passwords, which are shown later, and for the mode list, which is
            // filled elsewhere.
            if (r.load) r.load(w, root);
        } else {
            loadPlain(r, c, root);
        }
    }
}

// Writes one group's rows into the dictionary in writing order. Rows that are passed over leave
// their keys untouched.
void save(WinConfig& w, plistDict& root, Group group) {
    Family family = Family::All;
    // The family follows the type selected in the window now, which may differ from the one still
    // stored.
    if (group == Group::Trx1 || group == Group::Trx2)
        family = rigFamily(C::index(
            w.findControl(group == Group::Trx1 ? QStringLiteral("PopTRCVR") : QStringLiteral("PopTRCVR2"))));
    for (const Row* row : rowsToWrite(group)) {
        const Row& r = *row;
        // With an Icom type selected, the K3 and SdrDx rows are skipped, so settings stored
        // earlier for such a rig survive.
        if (r.family != Family::All && r.family != family) continue;
        QWidget* c = r.control.isEmpty() ? nullptr : w.findControl(r.control, r.index);
        if (!r.control.isEmpty() && !c) continue;
        if (r.kind == Kind::Special) {
            if (r.save) r.save(w, root);
        } else {
            savePlain(r, c, root);
        }
    }
}

// Connects every row that names a control, including those with no load or save function, so that
// editing them marks their group too. A control's mark follows its row's group and not the stretch
// it loads with.
void connectChangeMarks(WinConfig& w) {
    for (const Row& r : rows()) {
        if (r.control.isEmpty()) continue;
        // Copied, so each handler holds its own group by value; the window is held by reference
        // and is also passed to onChange.
        const Group g = r.group;
        C::onChange(w.findControl(r.control, r.index), &w, [&w, g] { w.markChanged(g); });
    }
}

} // namespace WinConfigBinding
