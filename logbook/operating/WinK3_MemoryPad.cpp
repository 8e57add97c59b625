// WinK3_MemoryPad: the K3 panel's stored radio states. "Quick" keeps the newest eleven, "Fixed"
// named ones in the operator's order; each row carries, in its hidden column, the command text
// that puts the radio back into the stored state. Both lists live in a settings file of their own,
// read when the panel opens and written when it closes.
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormList.h"
#include "logbook/operating/WinK3.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TrxDecode.h"

#include <QPushButton>

#include <algorithm>

namespace {

// Pairs a text as the panel shows it with a piece of radio command. How complete the piece is
// depends on the table: kModes holds a bare digit, to be wrapped by the caller, and kDataModes a
// finished command with its semicolon.
struct Piece {
    const char* label;
    const char* command;
};
// The digit follows "MD" for VFO A and "MD$" for VFO B, so "USB" becomes "MD2;" or "MD$2;". The
// digits are not consecutive, 7 being followed by 9, so they can't be derived from the position in
// the table.
constexpr Piece kModes[] = {{"LSB", "1"}, {"USB", "2"}, {"CW", "3"}, {"FM", "4"},
                            {"AM", "5"},  {"Data", "6"}, {"CW-R", "7"}, {"Data-R", "9"}};
constexpr Piece kDataModes[] = {{"DATA A", "DT0;"}, {"AFSK A", "DT1;"}, {"FSK D", "DT2;"}, {"PSK D", "DT3;"}};

// Compares the whole text, so "Data" does not match "Data-R". An unknown or empty label gives
// null, and callers then leave the mode command out, so that a recall sends no mode at all instead
// of a wrong one.
const char* modeDigit(const QString& label) {
    for (const Piece& p : kModes)
        if (label.compare(QLatin1String(p.label), Qt::CaseInsensitive) == 0) return p.command;
    return nullptr;
}

const char* dataCommand(const QString& label) {
    for (const Piece& p : kDataModes)
        if (label.compare(QLatin1String(p.label), Qt::CaseInsensitive) == 0) return p.command;
    return nullptr;
}

// Decides whether the sub-mode label counts. In other modes its text is neither shown in the row
// nor turned into a command.
bool isDataMode(const QString& mode) {
    return mode.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0 ||
           mode.compare(QLatin1String("Data-R"), Qt::CaseInsensitive) == 0;
}

// Hertz to kilohertz with one decimal, rounded: 14195060 becomes "14195.1". The cell is for
// reading and sorting only; the exact frequency is kept in the command text. QString::number
// writes a point in every locale.
QString kHzCell(double hz) {
    return QString::number(hz / 1000, 'f', 1);
}

// Pads with zeros on the left: 14195000 at width 11 gives "00014195000". A number longer than the
// width is not cut, and a minus sign would end up behind the zeros, so n should be zero or more
// and fit.
QByteArray digits(qint64 n, int width) {
    return QByteArray::number(n).rightJustified(width, '0');
}

// The control key of a list outside a control array.
constexpr int kNoArray = -1;
// PushAdd_Action removes the row at index 10 before it inserts when this many are present, so a
// full list stays at eleven.
constexpr int kQuickRows = 11;

// The rows of a list record: each element an array of strings; other elements are skipped (a
// hand-edited file still opens).
QList<QStringList> readRows(plistDict& root, const QString& key) {
    QList<QStringList> rows;
    if (!root.Exists(key)) return rows;
    const plistNode record = root.child(key);
    // A record that is missing, is not a dictionary or has no elements counts as an empty list,
    // which is also what a first run finds.
    if (!record || record->isArray || !record->Exists(QStringLiteral("elements"))) return rows;
    const plistNode elements = record->child(QStringLiteral("elements"));
    if (!elements || !elements->isArray) return rows;
    for (qint32 i = 0; i < elements->count(); ++i) {
        const plistNode cells = elements->index(i);
        if (!cells || !cells->isArray) continue;
        QStringList row;
        bool strings = true;
        for (qint32 j = 0; j < cells->count() && strings; ++j) {
            const QString k = QString::number(j);
            // A cell with no type entry reads as an empty type and fails the test. One cell that
            // is not a string rejects its whole row; cells past the fourth are checked too but not
            // kept.
            strings = cells->types.value(k).compare(QLatin1String("string"), Qt::CaseInsensitive) == 0;
            if (strings && j < 4) row << cells->GetString(k);
        }
        if (!strings) continue;
        // Short rows are filled with empty cells, so index 3, the command column, exists in every
        // row returned.
        while (row.size() < 4)
            row << QString();
        rows << row;
    }
    return rows;
}

} // namespace

// VFO A's frequency, mode and data mode as recall commands: the start of both kinds of entry.
QByteArray WinK3::VfoARecall(double* hz, QString* modeCell) const {
    *hz = LabelNumber(QStringLiteral("StaticVFOA"));
    const QString modeA = ModelText(QStringLiteral("StaticModeA"));
    QByteArray cmd = "FA" + digits(qRound64(*hz), 11) + ';';
    if (const char* d = modeDigit(modeA)) cmd += QByteArray("MD") + d + ';';
    *modeCell = modeA;
    // For data modes the row shows the sub-mode in place of "Data". With "Data" and "AFSK A" at
    // 14195000 Hz the result is "FA00014195000;MD6;DT1;" and the cell reads "AFSK A".
    if (isDataMode(modeA)) {
        *modeCell = ModelText(QStringLiteral("StaticSubDataA"));
        if (const char* dt = dataCommand(*modeCell)) cmd += dt;
    }
    return cmd;
}

// Takes a snapshot of the panel as one command string. USB at 14195000 Hz, unlocked, width 2700,
// centre 1500, with split, sub and diversity off, gives "FA00014195000;MD2;LK0;BW0270;IS
// 1500;FR0;SB0;DV0;". The switches are written in both states, so that a recall also turns off
// what was off when stored.
QStringList WinK3::QuickEntry() const {
    double hzA = 0;
    QString modeCell;
    QByteArray cmd = VfoARecall(&hzA, &modeCell);
    cmd += ModelPressed(QStringLiteral("BevelLockA")) ? "LK1;" : "LK0;";
    // The width is sent in tens of hertz, by whole-number division: 2700 becomes "0270", and 2755
    // becomes "0275".
    cmd += "BW" + digits(qint64(LabelNumber(QStringLiteral("StaticFilterwidthA"))) / 10, 4) + ';';
    cmd += "IS " + digits(qint64(LabelNumber(QStringLiteral("StaticFilterCenterA"))), 4) + ';';
    const bool split = ModelPressed(QStringLiteral("BevelSplit"));
    const bool sub = ModelPressed(QStringLiteral("BevelSub"));
    QString cellB;
    // VFO B is stored when either split or the sub receiver uses it, but its frequency appears in
    // the row only with split. The "$" commands are the second receiver's forms of those above.
    if (split || sub) {
        const double hzB = LabelNumber(QStringLiteral("StaticVFOB"));
        cmd += "FB" + digits(qRound64(hzB), 11) + ';';
        if (split) cellB = kHzCell(hzB);
        if (const char* d = modeDigit(ModelText(QStringLiteral("StaticModeB")))) cmd += QByteArray("MD$") + d + ';';
        cmd += ModelPressed(QStringLiteral("BevelLockB")) ? "LK$1;" : "LK$0;";
        cmd += "BW$" + digits(qint64(LabelNumber(QStringLiteral("StaticFilterwidthB"))) / 10, 4) + ';';
    }
    cmd += split ? "FT1;" : "FR0;";
    cmd += sub ? "SB1;" : "SB0;";
    cmd += ModelPressed(QStringLiteral("BevelDiversity")) ? "DV1;" : "DV0;";
    return {kHzCell(hzA), modeCell, cellB, QString::fromLatin1(cmd)};
}

// Stores less than QuickEntry: frequency, mode and data mode of VFO A. A recall therefore sends
// nothing about filter, lock or split. The name starts blank for the operator to fill in.
QStringList WinK3::FixedEntry() const {
    double hzA = 0;
    QString modeCell;
    const QByteArray cmd = VfoARecall(&hzA, &modeCell);
    return {QString(), kHzCell(hzA), modeCell, QString::fromLatin1(cmd)};
}

// Adding, sorting and loading all insert through here, because the alignment belongs to the row's
// item and is lost when a row is rebuilt. The mode is column 1 in ListMem and column 2 in
// ListMemFixed.
void WinK3::InsertEntry(FormList* list, int row, const QStringList& cells) {
    list->insertRow(row, cells);
    // The mode column is centred.
    if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setTextAlignment(list == ListMem ? 1 : 2, Qt::AlignCenter);
}

void WinK3::PushAdd_Action() {
    if (ListMem->rowCount() >= kQuickRows) ListMem->removeRow(kQuickRows - 1);
    InsertEntry(ListMem, 0, QuickEntry());
}

void WinK3::PushAdd2_Action() {
    const int selected = ListMemFixed->listIndex();
    // The new entry goes above the selected row, or to the end when nothing is selected.
    InsertEntry(ListMemFixed, selected >= 0 ? selected : ListMemFixed->rowCount(), FixedEntry());
}

void WinK3::PushDelete_Action() {
    if (const int row = ListMem->listIndex(); row >= 0) ListMem->removeRow(row);
}

void WinK3::PushDelete2_Action() {
    if (const int row = ListMemFixed->listIndex(); row >= 0) ListMemFixed->removeRow(row);
}

// Sends the hidden fourth cell just as it was stored, so later changes to how commands are built
// don't alter old entries.
void WinK3::ListMem_Recall(FormList* list) {
    const int row = list->listIndex();
    if (row >= 0) K3Write(list->cell(row, 3).toLatin1());
}

void WinK3::ListMem_Change(FormList* list) {
    (list == ListMem ? PushDelete : PushDelete2)->setEnabled(list->listIndex() >= 0);
}

void WinK3::TabPanel1_MouseExit() {
    ListMem->setListIndex(-1);
    ListMemFixed->setListIndex(-1);
}

void WinK3::SortList(FormList* list, int column) {
    const std::size_t which = list == ListMem ? 0 : 1;
    const bool numeric = list == ListMem ? (column == 0 || column == 2) : column == 1;
    // A second sort on the same column flips the direction; a different column starts ascending.
    // This has to run before sortedBy_ is overwritten, as it compares against the previous column.
    descending_[which] = sortedBy_[which] == column ? !descending_[which] : false;
    sortedBy_[which] = column;
    // Whole rows are copied out before the list is cleared, so each hidden command moves with its
    // visible cells.
    QList<QStringList> rows;
    for (int r = 0; r < list->rowCount(); ++r)
        rows << list->rowCells(r);
    // Equal values compare equal, so the order is a strict one and equal rows keep theirs.
    auto less = [numeric, column](const QStringList& a, const QStringList& b) {
        // As text, "14195.0" would come before "7030.0"; comparing the numbers puts 7030.0 first.
        if (numeric)
            return TRCVR::LeadingNumber(a.value(column).toLatin1()) < TRCVR::LeadingNumber(b.value(column).toLatin1());
        return QString::localeAwareCompare(a.value(column), b.value(column)) < 0;
    };
    // Descending order swaps the arguments and does not negate the result. Negating would make
    // equal rows each come before the other, which std::stable_sort does not allow.
    if (descending_[which])
        std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) { return less(b, a); });
    else
        std::stable_sort(rows.begin(), rows.end(), less);
    list->removeAllRows();
    for (const QStringList& cells : rows)
        InsertEntry(list, list->rowCount(), cells);
}

void WinK3::LoadMemoryPad() {
    plist pad(MemoryPadFile());
    for (FormList* list : {ListMem, ListMemFixed}) {
        list->removeAllRows();
        // Builds, for example, "ListMem.-1". Name and index must match those SaveMemoryPad puts
        // into its record, or the saved rows are not found again.
        const QString key = QStringLiteral("%1.%2").arg(list->objectName()).arg(kNoArray);
        for (const QStringList& cells : readRows(*pad.root, key))
            InsertEntry(list, list->rowCount(), cells);
        // The pad opens with nothing selected, whatever selection the record holds, and both
        // Delete buttons are disabled below to agree with that.
        list->setListIndex(-1);
    }
    PushDelete->setEnabled(false);
    PushDelete2->setEnabled(false);
}

void WinK3::SaveMemoryPad() {
    plist pad(MemoryPadFile());
    for (FormList* list : {ListMem, ListMemFixed}) {
        plistList record;
        record.name = list->objectName();
        record.index = kNoArray;
        record.columns = 4;
        // Rows are saved in their present order with all four cells, so a sort or a drag survives
        // closing and the commands are kept with their rows.
        for (int r = 0; r < list->rowCount(); ++r)
            record.rows << list->rowCells(r);
        record.selected = list->listIndex();
        pad.root->SetListbox(record);
    }
    pad.Save();
}
