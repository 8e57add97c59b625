// The General tab: the own call takes the focus, the grid square is checked on leaving it, the
// former-call list's cells and buttons, and the automatic UTC offset.
#include "logbook/settings/WinConfig_Handlers.h"

#include "common/platform/Clock.h"
#include "common/platform/Notifier.h"
#include "common/records/Calculations.h"
#include "common/ui/FormList.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Texts.h"
#include "logbook/texts/Localisations.h"

#include <QApplication>
#include <QTimeZone>

namespace C = WinConfigControls;

void WinConfigHandlers::EditMyCall_Open() {
    if (QWidget* field = w_.findControl(QStringLiteral("EditMyCall"))) field->setFocus();
}

void WinConfigHandlers::EditLocator_LostFocus() {
    // The focus is not forced back: Cancel, Escape and the close box must always work, and Save
    // refuses an invalid square anyway. A refused text is told once; a new text is told again.
    // Leaving the field marks its tab, changed or not (the form keeps one focus handler per field,
    // so the mark is made here rather than by the table).
    w_.markChanged(Group::General);
    const QString text = C::text(w_.findControl(QStringLiteral("EditLocator")));
    if (Calculations::CheckLocatorIsValid(text)) {
        refusedOnce_ = false;
        return;
    }
    const QWidget* next = QApplication::focusWidget();
    if (next && next == w_.findControl(QStringLiteral("PushCancel"))) return;
    if (refusedOnce_ && text == refusedLocator_) return;
    refusedOnce_ = true;
    refusedLocator_ = text;
    Beep();
    MsgBox(Localisations::Msg_Locatorisinvalid());
}

void WinConfigHandlers::ListExCalls_CellAction(int row, int column) {
    auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"));
    if (!list || row < 0 || row >= list->rowCount()) return;
    const QString cell = list->cell(row, column);
    if (column == 0) {
        if (cell != cell.toUpper()) list->setCell(row, 0, cell.toUpper());
    } else if ((column == 1 || column == 2) && !WinConfig::CheckDate(cell)) {
        // The text stays for the operator to mend; Save refuses it until then.
        MsgBox(cell + QStringLiteral(" is not a valid date in row ") + QString::number(row + 1) +
               QStringLiteral("\nDate must be in YYYY-MM-DD!"));
    }
}

void WinConfigHandlers::ListExCalls_LostFocus() {
    if (auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"))) list->setListIndex(-1);
    ExCallsRule(w_);
}

void WinConfigHandlers::PushAddExCall_Action() {
    auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"));
    if (!list) return;
    const QString date = WinConfigTexts::P_YYYY_MM_DD();
    const QStringList row{QStringLiteral("Call"), date, date};
    if (const int at = list->listIndex(); at >= 0)
        list->insertRow(at, row);
    else
        list->addRow(row);
}

void WinConfigHandlers::PushDeleteExCall_Action() {
    auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"));
    if (!list) return;
    const int at = list->listIndex();
    if (at < 0) return;
    list->removeRow(at);
    w_.markChanged(Group::General);
    ExCallsRule(w_);
}

void WinConfigHandlers::ExCallsRule(WinConfig& w) {
    const auto* list = w.control<FormList>(QStringLiteral("ListExCalls"));
    if (QWidget* del = w.findControl(QStringLiteral("PushDeleteExCall")))
        del->setEnabled(list && list->listIndex() >= 0);
}

void WinConfigHandlers::CheckAutoUTC_Action() {
    AutoUtcRule(w_);
}

int WinConfigHandlers::systemUtcOffsetHours() {
    return QTimeZone::systemTimeZone().offsetFromUtc(Clock::nowUtc()) / 3600;
}

void WinConfigHandlers::AutoUtcRule(WinConfig& w) {
    QWidget* utc = w.findControl(QStringLiteral("PopupUTC"));
    if (!utc) return;
    const bool automatic = C::checked(w.findControl(QStringLiteral("CheckAutoUTC")));
    utc->setEnabled(!automatic);
    // The pop-up lists -12 to +12 hours; a zone beyond them shows the nearest entry.
    if (automatic) C::setIndex(utc, std::clamp(systemUtcOffsetHours() + 12, 0, 24));
}
