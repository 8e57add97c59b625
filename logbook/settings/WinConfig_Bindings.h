#pragma once

// The settings window's binding table: one row per control that a settings key (or another source)
// fills when the window opens and that a save writes under its group's change flag. Most rows are
// plain (a key, its type and default, the control's kind); a row whose value comes from elsewhere
// or is stored in another way carries its own load and save code. The table is in loading order:
// a value that governs other controls comes before the controls it governs (setting a control runs
// its handler, as the operator's change does). A save writes a group's rows in table order.

#include "logbook/settings/WinConfigPages.h"

#include <QString>

#include <functional>
#include <vector>

class plistDict;
class WinConfig;

namespace WinConfigBinding {

// How a plain row's control and key meet.
enum class Kind {
    Check,     // check box, Boolean key
    CheckName, // check box, Boolean key named as the control (the check-box record of plistDict)
    Popup,     // pop-up, integer key: the selected item's position (-1 none)
    Slider,    // slider, integer key: its position
    Field,     // text field or area, string key: the text as typed
    FieldTrim, // text field, string key: the text without surrounding white space
    FieldInt,  // text field, integer key shown as decimal text; stored as the number of the text
    Label,     // label, string key: its text
    TabPage,   // tab panel, Boolean key: true when a page other than the first is shown
    Special,   // the row's own load and save
};

// The part of the window a row belongs to when it is loaded (the opening fills them in this order).
enum class Stretch {
    StationData,
    LotwEqsl,
    General,
    QslRig,
    Trx1,
    Trx2,
    Cluster,
    Alerts,
    Maps,
    CW,
    Digi,
    ClubLog
};

// Rows of a transceiver group that are written only for some rig types.
enum class Family { All, Icom, K3, SdrDx };

struct Row {
    QString control; // the control's design name ("" for none)
    int index = -1;  // member of a control array, else -1
    QString key;     // settings key ("" for none)
    Kind kind = Kind::Special;
    int def = 0;  // default of a Boolean or integer key
    QString text; // default of a string key
    Group group = Group::General;
    Stretch stretch = Stretch::General;
    Family family = Family::All;
    std::function<void(WinConfig&, plistDict&)> load; // Special rows (null: nothing to load)
    std::function<void(WinConfig&, plistDict&)> save; // Special rows (null: nothing to store)
};

// The whole table, in loading order.
const std::vector<Row>& rows();

// Fills the controls of one stretch from `root` (missing keys give their defaults).
void load(WinConfig& w, plistDict& root, Stretch stretch);
// Writes the rows of one group into `root`; a transceiver group writes the rows of its rig
// family only (`rigType`: the selected rig type of that transceiver).
void save(WinConfig& w, plistDict& root, Group group);
// Marks each bound control's group changed whenever its value changes.
void connectChangeMarks(WinConfig& w);

// The rig family whose data-mode rows a rig type stores (8 and 10 Icom, 14 K3, 23 SdrDx).
Family rigFamily(int rigType);

} // namespace WinConfigBinding
