// The record operations on real widgets: each reads the widget into its plain record, lets the
// record operation do the work, and puts the result back. Kept apart so the settings library
// itself stays free of window code.
#include "common/prefs/plistDict.h"

#include "common/ui/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

namespace {

// A member of a ControlArray carries the array's name and its index; any other control is named by
// its objectName and has the index -1.
QString controlName(const QObject* o) {
    const QVariant a = o->property("controlArray");
    return a.isValid() && !a.toString().isEmpty() ? a.toString() : o->objectName();
}

int controlIndex(const QObject* o) {
    const QVariant i = o->property("controlIndex");
    bool ok = false;
    const int n = i.toInt(&ok);
    return i.isValid() && ok ? n : -1;
}

plistWindow windowOf(const QWidget* w) {
    return {w->windowTitle(), w->x(), w->y(), w->width(), w->height()};
}

void restore(QWidget* w, const plistWindow& r, bool title) {
    if (title) w->setWindowTitle(r.title);
    w->move(r.left, r.top);
    w->resize(r.width, r.height);
}

plistList listOf(const QObject* o, int columns) {
    plistList l;
    l.name = controlName(o);
    l.index = controlIndex(o);
    l.columns = columns;
    return l;
}

plistList read(const QListWidget* w) {
    plistList l = listOf(w, 1);
    for (int i = 0; i < w->count(); ++i)
        l.rows.append(QStringList{w->item(i)->text()});
    l.selected = w->currentRow();
    return l;
}

plistList read(const QTreeWidget* w) {
    plistList l = listOf(w, w->columnCount());
    for (int i = 0; i < w->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int j = 0; j < w->columnCount(); ++j)
            cells << w->topLevelItem(i)->text(j);
        l.rows.append(cells);
    }
    l.selected = w->currentItem() ? w->indexOfTopLevelItem(w->currentItem()) : -1;
    return l;
}

plistList read(const QTableWidget* w) {
    plistList l = listOf(w, w->columnCount());
    for (int i = 0; i < w->rowCount(); ++i) {
        QStringList cells;
        for (int j = 0; j < w->columnCount(); ++j)
            cells << (w->item(i, j) ? w->item(i, j)->text() : QString());
        l.rows.append(cells);
    }
    l.selected = w->currentRow();
    return l;
}

plistList read(const QComboBox* w) {
    plistList l = listOf(w, 1);
    l.popup = true;
    for (int i = 0; i < w->count(); ++i)
        l.rows.append(QStringList{w->itemText(i)});
    l.selected = w->currentIndex();
    return l;
}

// The rows a read added lie after the rows the control held: `before` of them.
void apply(QListWidget* w, const plistList& l, int before, bool select) {
    for (int i = before; i < l.rows.size(); ++i)
        w->addItem(l.rows.at(i).value(0));
    if (select && l.selected >= 0) w->setCurrentRow(l.selected);
}

void apply(QTreeWidget* w, const plistList& l, int before, bool select) {
    for (int i = before; i < l.rows.size(); ++i)
        w->addTopLevelItem(new QTreeWidgetItem(QStringList{l.rows.at(i).value(0)}));
    // Cells are addressed by the stored element's number, as if the first added row were row 0.
    for (int i = before; i < l.rows.size(); ++i)
        if (QTreeWidgetItem* item = w->topLevelItem(i - before))
            for (int j = 0; j < l.rows.at(i).size() && j < w->columnCount(); ++j)
                item->setText(j, l.rows.at(i).at(j));
    if (select && l.selected >= 0) w->setCurrentItem(w->topLevelItem(l.selected));
}

void apply(QTableWidget* w, const plistList& l, int before, bool select) {
    for (int i = before; i < l.rows.size(); ++i) {
        const int r = w->rowCount();
        w->insertRow(r);
        w->setItem(r, 0, new QTableWidgetItem(l.rows.at(i).value(0)));
    }
    for (int i = before; i < l.rows.size(); ++i)
        for (int j = 0; j < l.rows.at(i).size() && j < w->columnCount(); ++j)
            w->setItem(i - before, j, new QTableWidgetItem(l.rows.at(i).at(j)));
    if (select && l.selected >= 0) w->setCurrentCell(l.selected, 0);
}

void apply(QComboBox* w, const plistList& l, int before, bool select) {
    for (int i = before; i < l.rows.size(); ++i)
        w->addItem(l.rows.at(i).value(0));
    if (select && l.selected >= 0) w->setCurrentIndex(l.selected);
}

// Reads the record into a copy of the control's rows and puts the added rows into the control.
// The record's row numbers start at the first added row.
template <class W> void getList(plistDict& d, W* w, bool select, bool popup) {
    const plistList before = read(w);
    plistList l = before;
    const int held = int(l.rows.size());
    // The stored rows are numbered from 0: read them into a list of their own that starts empty,
    // so that the selection and cells land where the stored numbers say.
    plistList added = l;
    added.rows.clear();
    added.selected = -1;
    if (!d.Exists(l.controlKey())) {
        if (popup)
            d.SetPopup(l);
        else
            d.SetListbox(l);
    }
    if (popup)
        d.GetPopup(added, select);
    else
        d.GetListbox(added, select);
    l.rows += added.rows;
    l.selected = added.selected;
    apply(w, l, held, select);
}

} // namespace

void plistDict::SetWindow(const QString& key, QWidget* window) {
    SetWindow(key, windowOf(window));
}

void plistDict::GetWindow(const QString& key, QWidget* window, plistWindowRestore how) {
    plistWindow r = windowOf(window);
    GetWindow(key, r, how, {}, WindowPlacement::FrameOf(window), window->minimumSize(), window->maximumSize());
    restore(window, r, how == plistWindowRestore::TitleAndBounds);
}

void plistDict::AppendWindow(QWidget* window) {
    AppendWindow(windowOf(window));
}

void plistDict::SetListbox(QListWidget* list) {
    SetListbox(read(list));
}
void plistDict::SetListbox(QTreeWidget* list) {
    SetListbox(read(list));
}
void plistDict::SetListbox(QTableWidget* list) {
    SetListbox(read(list));
}
void plistDict::GetListbox(QListWidget* list, bool select) {
    getList(*this, list, select, false);
}
void plistDict::GetListbox(QTreeWidget* list, bool select) {
    getList(*this, list, select, false);
}
void plistDict::GetListbox(QTableWidget* list, bool select) {
    getList(*this, list, select, false);
}
void plistDict::AppendListbox(QListWidget* list) {
    AppendListbox(read(list));
}
void plistDict::AppendListbox(QTreeWidget* list) {
    AppendListbox(read(list));
}
void plistDict::AppendListbox(QTableWidget* list) {
    AppendListbox(read(list));
}
void plistDict::SetPopup(QComboBox* popup) {
    SetPopup(read(popup));
}
void plistDict::GetPopup(QComboBox* popup, bool select) {
    getList(*this, popup, select, true);
}
void plistDict::AppendPopup(QComboBox* popup) {
    AppendPopup(read(popup));
}

void plistDict::SetEditField(QLineEdit* f) {
    SetEditField(controlName(f), f->text());
}
void plistDict::GetEditField(QLineEdit* f) {
    f->setText(GetEditField(controlName(f), f->text()));
}
void plistDict::SetEditField(QPlainTextEdit* f) {
    SetEditField(controlName(f), f->toPlainText());
}
void plistDict::GetEditField(QPlainTextEdit* f) {
    f->setPlainText(GetEditField(controlName(f), f->toPlainText()));
}
void plistDict::SetEditField(QTextEdit* f) {
    SetEditField(controlName(f), f->toPlainText());
}
void plistDict::GetEditField(QTextEdit* f) {
    f->setPlainText(GetEditField(controlName(f), f->toPlainText()));
}
void plistDict::SetStaticText(QLabel* l) {
    SetStaticText(controlName(l), l->text());
}
void plistDict::GetStaticText(QLabel* l) {
    l->setText(GetStaticText(controlName(l), l->text()));
}
void plistDict::SetCheckbox(QCheckBox* b) {
    SetCheckbox(controlName(b), b->isChecked());
}
void plistDict::GetCheckbox(QCheckBox* b) {
    b->setChecked(GetCheckbox(controlName(b), b->isChecked()));
}
void plistDict::SetRadio(QRadioButton* b) {
    SetRadio(controlName(b), b->isChecked());
}
void plistDict::GetRadio(QRadioButton* b) {
    b->setChecked(GetRadio(controlName(b), b->isChecked()));
}
