// The DX Cluster and DX Alerts tabs' lists: the node list's placeholder row, the announced calls
// (added, deleted, cleaned when an edit ends), the buttons that follow the selections, the alert
// volume and the e-mail address that follow their switches, and the start-up command dialog.
#include "logbook/settings/WinConfig_Handlers.h"

#include "common/ui/FormList.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinTextInput.h"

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
    // of it is edited.
    auto* list = w_.control<FormList>(QStringLiteral("ListCluster"));
    if (!list) return;
    const QStringList row{QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Port"),
                          QStringLiteral("Log in"), QStringLiteral("Password")};
    int at = list->listIndex();
    if (at >= 0) {
        list->insertRow(at, row);
    } else {
        list->addRow(row);
        at = list->rowCount() - 1;
    }
    list->scrollToItem(list->topLevelItem(at), QAbstractItemView::PositionAtTop);
    list->setListIndex(at);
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
