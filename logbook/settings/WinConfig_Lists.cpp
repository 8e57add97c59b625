// The DX Cluster and DX Alerts tabs' lists: the node list's placeholder row, the announced calls
// (added, deleted, cleaned when an edit ends), the buttons that follow the selections, the alert
// volume and the e-mail address that follow their switches, and the start-up command dialog.
#include "logbook/settings/WinConfig_Handlers.h"

#include "common/platform/Paths.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinTextInput.h"

#include <QComboBox>
#include <QFile>
#include <QTextStream>

namespace C = WinConfigControls;

namespace {

void enable(WinConfig& w, const char* name, bool on) {
    if (QWidget* c = w.findControl(QLatin1String(name))) c->setEnabled(on);
}

bool anySelected(const FormList* list) {
    for (int r = 0; list && r < list->rowCount(); ++r)
        if (list->isRowSelected(r)) return true;
    return false;
}

} // namespace

void WinConfigHandlers::PushSetCommand_Action() {
    WinTextInput::Show(w_);
}

void WinConfigHandlers::PushAdd_Action() {
    // A placeholder node the operator overwrites in place; adding it marks nothing until a cell
    // of it is edited. Its password cell stays empty: a placeholder word there would show as a
    // password of eight bullets, and be stored as one, for a node the operator gave none.
    auto* list = w_.control<FormList>(QStringLiteral("ListCluster"));
    if (!list) return;
    const QStringList row{QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Port"),
                          QStringLiteral("Log in"), QString()};
    int at = list->listIndex();
    if (at >= 0) {
        list->insertRow(at, row);
    } else {
        list->addRow(row);
        at = list->rowCount() - 1;
    }
    list->scrollToItem(list->topLevelItem(at), QAbstractItemView::PositionAtTop);
    list->setListIndex(at);
    // The keyboard goes on at the new row's first cell, so F2 edits the placeholder at once.
    list->setFocus(Qt::OtherFocusReason);
    ListsRule(w_);
}

void WinConfigHandlers::PushDelete_Action() {
    auto* list = w_.control<FormList>(QStringLiteral("ListCluster"));
    if (list && list->listIndex() >= 0) list->removeRow(list->listIndex());
    ListsRule(w_);
}

void WinConfigHandlers::PushAddCall_Action() {
    auto* list = w_.control<FormList>(QStringLiteral("ListCalls"));
    QWidget* field = w_.findControl(QStringLiteral("EditCall"));
    const QString call = C::text(field).trimmed();
    if (!list || call.isEmpty()) return;
    int first = -1;
    for (int r = 0; r < list->rowCount() && first < 0; ++r)
        if (list->isRowSelected(r)) first = r;
    if (first >= 0)
        list->insertRow(first, {call});
    else
        list->addRow({call});
    C::setText(field, QString());
    ListsRule(w_);
}

void WinConfigHandlers::PushDeleteCall_Action() {
    auto* list = w_.control<FormList>(QStringLiteral("ListCalls"));
    for (int r = 0; list && r < list->rowCount();) {
        if (list->isRowSelected(r))
            list->removeRow(r);
        else
            ++r;
    }
    ListsRule(w_);
}

void WinConfigHandlers::ListCalls_CellLostFocus(int row, int column) {
    // A blank call goes; the rest is kept in capitals, blanks around it as typed.
    auto* list = w_.control<FormList>(QStringLiteral("ListCalls"));
    if (!list || row < 0 || row >= list->rowCount()) return;
    const QString cell = list->cell(row, column);
    if (cell.trimmed().isEmpty())
        list->removeRow(row);
    else if (cell != cell.toUpper())
        list->setCell(row, column, cell.toUpper());
    ListsRule(w_);
}

void WinConfigHandlers::ListsRule(WinConfig& w) {
    const auto* nodes = w.control<FormList>(QStringLiteral("ListCluster"));
    enable(w, "PushDelete", nodes && nodes->listIndex() >= 0);
    enable(w, "PushDeleteCall", anySelected(w.control<FormList>(QStringLiteral("ListCalls"))));
    enable(w, "PushAddCall", !C::text(w.findControl(QStringLiteral("EditCall"))).isEmpty());
    const bool sounds = C::index(w.findControl(QStringLiteral("PopSound"))) == 1;
    enable(w, "SliderVolume", sounds);
    enable(w, "StaticText110", sounds);
    const bool mail = C::checked(w.findControl(QStringLiteral("CheckUseEmailAlert")));
    enable(w, "StaticText113", mail);
    enable(w, "EditEmail", mail);
}

// ---- QRGs/Modes tab -------------------------------------------------------------------------------

void WinConfigHandlers::ListModes_Open() {
    // One row per mode (marked "X" in the hidden column, drawn bold) and per submode of the mode
    // table; the modes the main window's mode menu offers are ticked. Blank lines give no row;
    // a missing file leaves the list empty without a message.
    auto* list = w_.control<FormList>(QStringLiteral("ListModes"));
    if (!list) return;
    QFile file(Paths::dataFile(QStringLiteral("Modes&Submodes.txt")));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            QString line = in.readLine();
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (line.trimmed().isEmpty()) continue;
            const QStringList fields = line.split(QLatin1Char(','));
            list->addRow({fields.first(), QString(), QStringLiteral("X")});
            for (int i = 1; i < fields.size(); ++i)
                list->addRow({fields[i], QString(), QString()});
        }
    }
    QFont bold = list->font();
    bold.setBold(true);
    for (int r = 0; r < list->rowCount(); ++r) {
        list->setCellChecked(r, 1, false);
        if (list->cell(r, 2) == QLatin1String("X"))
            for (int c = 0; c < 3; ++c)
                list->topLevelItem(r)->setFont(c, bold);
    }
    for (const QString& item : MainWindow::ModeMenu())
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->cell(r, 0).compare(item, Qt::CaseInsensitive) == 0) {
                list->setCellChecked(r, 1, true);
                break;
            }
}

// ---- QSL/Rig tab -----------------------------------------------------------------------------------

void WinConfigHandlers::PowerRule(WinConfig& w) {
    // The power thresholds apply while the power is logged as text; they keep their texts.
    enable(w, "GroupBox15", C::checked(w.findControl(QStringLiteral("Check_LogPoweAsText"))));
}
