// What the other windows read of the main window's QSO form and log list and do to them: the form's
// own code writes its fields, the callers say what they want done.

#include "logbook/app/MainWindow.h"

#include "common/ui/InputMask.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul_QsoRow.h"

#include <QColor>

namespace MainWindow {

namespace {

// Maps a Field to its control and is the one place to extend when the enumeration grows. A value
// outside the enumeration falls through to null, and the callers here test the result before they
// use it.
QLineEdit* fieldOf(WinMain& w, Field field) {
    switch (field) {
    case Field::Call: return w.EditCall;
    case Field::Name: return w.EditName;
    case Field::QTH: return w.EditQTH;
    case Field::State: return w.EditState;
    case Field::CQ: return w.EditCQ;
    case Field::ITU: return w.EditITU;
    case Field::Locator: return w.EditLocator;
    case Field::Iota: return w.EditIota;
    case Field::Manager: return w.EditManager;
    case Field::Note: return w.EditNote;
    case Field::RSTTX: return w.EditRSTTX;
    case Field::RSTRX: return w.EditRSTRX;
    case Field::Mode: return w.EditMode;
    case Field::QRG: return w.EditQRG;
    }
    return nullptr;
}

// Folds a missing window and a missing control into one null, so a caller needs a single test.
QLineEdit* fieldOf(Field field) {
    WinMain* w = Window();
    return w ? fieldOf(*w, field) : nullptr;
}

void clearLabel(QLabel* label) {
    if (label) label->setText(QString());
}

void hide(QWidget* widget) {
    if (widget) widget->hide();
}

} // namespace

// An empty answer does not tell an empty field from a missing one.
QString FieldText(Field field) {
    const QLineEdit* f = fieldOf(field);
    return f ? f->text() : QString();
}

QString FieldText(MainWindowFace& window, Field field) {
    const QLineEdit* f = fieldOf(static_cast<WinMain&>(window), field);
    return f ? f->text() : QString();
}

void SetFieldText(Field field, const QString& text) {
    if (QLineEdit* f = fieldOf(field)) f->setText(text);
}

void FocusField(Field field) {
    if (QLineEdit* f = fieldOf(field)) f->setFocus();
}

// Only sets App's ActiveField and leaves the keyboard focus where it is; FocusField is the
// function that moves the focus.
void MakeCallFieldActive() {
    WinMain* w = Window();
    if (App* app = App::instance(); app && w) app->ActiveField = w->EditCall;
}

// Goes through click(), so the button's own handler does the saving, and a disabled button ignores
// the call as it would a mouse press.
void PressSave() {
    if (WinMain* w = Window(); w && w->PushSaveQSO) w->PushSaveQSO->click();
}

void EmptyQSOForm() {
    WinMain* w = Window();
    if (!w) return;
    // RSTTX, RSTRX, Mode and QRG are in neither list of this function, so the reports, mode and
    // frequency survive the emptying.
    for (Field f : {Field::Call, Field::State, Field::Note, Field::Name, Field::QTH, Field::Manager, Field::CQ,
                    Field::ITU})
        if (QLineEdit* e = fieldOf(*w, f)) e->clear();
    // The focus moves after the first eight fields are empty but before Locator and Iota are, so a
    // handler run by the focus change still finds the old text in those two.
    FocusField(Field::Call);
    hide(w->StaticDastrel);
    clearLabel(w->StaticManager);
    clearLabel(w->StaticIota);
    hide(w->StaticIOTAInfo);
    for (Field f : {Field::Locator, Field::Iota})
        if (QLineEdit* e = fieldOf(*w, f)) e->clear();
    w->ContextIOTA.clear();
    w->ContextManager.clear();
    hide(w->StaticCounty1);
    clearLabel(w->StaticCounty2);
}

void EmptyLookedUpFields() {
    WinMain* w = Window();
    if (!w) return;
    // Narrower than EmptyQSOForm: besides the call, it leaves CQ, ITU, the context lists,
    // StaticDastrel, StaticIOTAInfo and the focus alone.
    for (Field f : {Field::State, Field::Note, Field::Name, Field::QTH, Field::Manager, Field::Locator, Field::Iota})
        if (QLineEdit* e = fieldOf(*w, f)) e->clear();
    clearLabel(w->StaticManager);
    clearLabel(w->StaticIota);
    hide(w->StaticCounty1);
    clearLabel(w->StaticCounty2);
}

void ShowCounty(const QString& text) {
    WinMain* w = Window();
    if (!w) return;
    // StaticCounty1 has to be made visible because the emptying functions above hide it;
    // StaticCounty2 is only emptied by them, so new text is enough to bring it back.
    if (w->StaticCounty1) w->StaticCounty1->setVisible(true);
    if (w->StaticCounty2) {
        w->StaticCounty2->setText(text);
        w->StaticCounty2->setTextColour(QColor(16, 16, 255));
    }
}

void ShowCountryStatus(const QString& status, const QString& prefix, const QString& summary) {
    WinMain* w = Window();
    if (!w) return;
    if (w->StaticStatDXCC) w->StaticStatDXCC->setText(status);
    if (w->StaticDXCCInfo1) w->StaticDXCCInfo1->setText(prefix);
    // This is the label SetFeedStatus writes, so a feed text set before this call is lost; set it
    // afterwards.
    clearLabel(w->StaticDXCCInfo2);
    if (w->StaticModeInfo) w->StaticModeInfo->setText(summary);
}

void SetFeedStatus(const QString& text) {
    if (WinMain* w = Window(); w && w->StaticDXCCInfo2) w->StaticDXCCInfo2->setText(text);
}

void ShowSearchMode(const QColor& colour) {
    WinMain* w = Window();
    if (!w || !w->StaticEdit) return;
    w->StaticEdit->setText(QStringLiteral("Search mode"));
    w->StaticEdit->setTextColour(colour);
    w->StaticEdit->show();
}

std::optional<std::pair<QString, QString>> DateHintAndMask() {
    const WinMain* w = Window();
    // Both controls are required, so a caller gets a complete pair or none, and can later hand the
    // two texts back to SetDateHintAndMask in the same order.
    if (!w || !w->StaticDateFormat || !w->EditDate) return std::nullopt;
    return std::pair{w->StaticDateFormat->text(), fieldMask(w->EditDate)};
}

void SetDateHintAndMask(const QString& hint, const QString& mask) {
    WinMain* w = Window();
    if (!w) return;
    if (w->StaticDateFormat) w->StaticDateFormat->setText(hint);
    if (w->EditDate) setFieldMask(w->EditDate, mask, 10);
}

QStringList ModeMenu() {
    const WinMain* w = Window();
    QStringList items;
    // The window and the menu are tested in the loop condition, so a missing one simply leaves the
    // list empty.
    for (int i = 0; w && w->PopupMode && i < w->PopupMode->count(); ++i)
        items << w->PopupMode->itemText(i);
    return items;
}

void SetModeMenus(const QStringList& modes) {
    WinMain* w = Window();
    // Needs both menus before touching either, so that they cannot end up offering different
    // modes.
    if (!w || !w->PopupMode || !w->PopLogMode) return;
    w->PopupMode->clear();
    w->PopLogMode->clear();
    // This extra first entry shifts the filter by one against the mode menu: with the modes CW and
    // SSB, CW is index 0 in PopupMode and index 1 in PopLogMode.
    w->PopLogMode->addItem(QStringLiteral("All"));
    for (const QString& mode : modes) {
        w->PopupMode->addItem(mode);
        w->PopLogMode->addItem(mode);
    }
    // A refill gives up the earlier filter choice and ends on "All".
    w->PopLogMode->setCurrentIndex(0);
}

QList<qint64> SelectedLogIds() {
    const WinMain* w = Window();
    QList<qint64> ids;
    if (!w || !w->ListLog) return ids;
    for (const int row : w->ListLog->selectedRows()) {
        bool ok = false;
        const qint64 id = w->ListLog->cell(row, DBModul::LogColumn::id).toLongLong(&ok);
        // A row whose id cell is not a number is left out, so the result can be shorter than the
        // selection. With the id cells 12, blank and 15 it holds two ids, while SelectedLogCells
        // still returns three rows; do not pair the two lists by position.
        if (ok) ids << id;
    }
    return ids;
}

QList<QStringList> SelectedLogCells(const QList<int>& columns) {
    const WinMain* w = Window();
    QList<QStringList> rows;
    if (!w || !w->ListLog) return rows;
    for (const int row : w->ListLog->selectedRows()) {
        QStringList cells;
        cells.reserve(columns.size());
        // The cells follow the order of the request, not of the table: columns {3, 1} give the
        // cell of column 3 first.
        for (const int column : columns) cells << w->ListLog->cell(row, column);
        rows << cells;
    }
    return rows;
}

void ClearLogSelection() {
    if (WinMain* w = Window(); w && w->ListLog) w->ListLog->clearListSelection();
}

void FocusLogList() {
    if (WinMain* w = Window(); w && w->ListLog) w->ListLog->setFocus();
}

} // namespace MainWindow
