/*
 * Lets the load and save code read, set and watch controls through plain QWidget pointers. Each
 * function finds the actual class with qobject_cast and uses that class's own calls; a null
 * pointer or a kind it does not handle gives a neutral answer (false, 0, -1 or empty text) or does
 * nothing. The setters go through Qt's ordinary setters, so they raise the same signals that
 * onChange listens to. The last functions turn numbers into text and back, and empty a settings
 * array for rewriting.
 */
#include "logbook/settings/WinConfig_Controls.h"

#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace WinConfigControls {

bool checked(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isChecked();
    return false;
}

// Qt sends toggled only when the state really changes, so setting a box to the state it has calls
// no onChange callback.
void setChecked(QWidget* w, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(on);
}

int index(const QWidget* w) {
    // With no item chosen a pop-up gives back the index it was loaded with, so a stored value the
    // list lacks is saved as it was.
    if (auto* c = qobject_cast<const QComboBox*>(w)) return popupStoredIndex(c);
    if (auto* t = qobject_cast<const FormTabPanel*>(w)) return t->currentPage();
    if (auto* t = qobject_cast<const QTabWidget*>(w)) return t->currentIndex();
    return -1;
}

// For a pop-up this is the partner of index(): with four items and a stored 7 nothing is selected,
// and index() still answers 7 for the save. A tab panel has no such memory; a page number out of
// range, -1 included, leaves the current page as it is.
void setIndex(QWidget* w, int i) {
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An index outside the items leaves no item selected (a stored value the list lacks).
        setPopupStoredIndex(c, i);
    } else if (auto* t = qobject_cast<FormTabPanel*>(w)) {
        if (i >= 0 && i < t->pageCount()) t->setCurrentPage(i);
    } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
        if (i >= 0 && i < t->count()) t->setCurrentIndex(i);
    }
}

int itemCount(const QWidget* w) {
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->count();
    return 0;
}

void clearItems(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) c->clear();
}

void addItem(QWidget* w, const QString& text) {
    if (auto* c = qobject_cast<QComboBox*>(w)) c->addItem(text);
}

// The first match wins and case is ignored, so "com3" finds "COM3". No match gives -1.
int findItem(const QWidget* w, const QString& text) {
    if (auto* c = qobject_cast<const QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Shows a stored port even when the list lacks it. With COM1 and COM3 listed and COM7 stored, the
// name is added as item 2, in grey and with a note, and selected. A second call finds that item
// and adds no duplicate.
void showStoredPort(QWidget* w, const QString& name) {
    auto* c = qobject_cast<QComboBox*>(w);
    if (!c) return;
    if (name.isEmpty()) {
        setIndex(c, -1);
        // An editable pop-up has free text besides its selection, and both must be empty to show
        // that no port is stored.
        if (c->isEditable()) c->setEditText(QString());
        return;
    }
    int i = findItem(c, name);
    if (i < 0) {
        c->addItem(name);
        i = c->count() - 1;
        c->setItemData(i, QColor(Qt::gray), Qt::ForegroundRole);
        c->setItemData(i, QStringLiteral("Not present now"), Qt::ToolTipRole);
    }
    setIndex(c, i);
    // The note is taken from the selected item. An item without one gives an empty string, which
    // clears a note left from a port shown earlier.
    c->setToolTip(c->itemData(i, Qt::ToolTipRole).toString());
}

QString text(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        // The text typed into an editable pop-up need not be one of its items, so it is read as it
        // stands, less the white space around it.
        if (c->isEditable()) return c->currentText().trimmed();
        return c->currentIndex() < 0 ? QString() : c->currentText();
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return {};
}

// Pop-ups are not covered here although text() reads them; they are set by setIndex or
// showStoredPort.
void setText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->setPlainText(text);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    }
}

int value(const QWidget* w) {
    if (auto* s = qobject_cast<const QAbstractSlider*>(w)) return s->value();
    return 0;
}

// Qt holds the value within the slider's range: 120 on a slider from 0 to 100 becomes 100, and a
// later save reads 100.
void setValue(QWidget* w, int v) {
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) s->setValue(v);
}

int rowCount(const QWidget* list) {
    if (auto* t = qobject_cast<const QTableWidget*>(list)) return t->rowCount();
    if (auto* t = qobject_cast<const QTreeWidget*>(list)) return t->topLevelItemCount();
    return 0;
}

void clearRows(QWidget* list) {
    // Setting the row count to 0 keeps the columns and their headings. The table's own clear()
    // would remove the headings and leave empty rows.
    if (auto* t = qobject_cast<QTableWidget*>(list)) t->setRowCount(0);
    if (auto* t = qobject_cast<QTreeWidget*>(list)) t->clear();
}

int addRow(QWidget* list, const QString& first) {
    if (auto* t = qobject_cast<QTableWidget*>(list)) {
        const int r = t->rowCount();
        t->insertRow(r);
        setCell(list, r, 0, first);
        return r;
    }
    if (auto* t = qobject_cast<QTreeWidget*>(list)) {
        auto* item = new QTreeWidgetItem(t);
        // Tree items are not editable by default, as table items are; without the flag editCell
        // could not open an editor on the row.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setText(0, first);
        return t->topLevelItemCount() - 1;
    }
    return -1;
}

QString cell(const QWidget* list, int row, int column) {
    if (auto* t = qobject_cast<const QTableWidget*>(list)) {
        const QTableWidgetItem* item = t->item(row, column);
        return item ? item->text() : QString();
    }
    if (auto* t = qobject_cast<const QTreeWidget*>(list)) {
        const QTreeWidgetItem* item = t->topLevelItem(row);
        return item ? item->text(column) : QString();
    }
    return {};
}

// Columns grow on demand, rows do not: column 4 in a table of three columns makes it five wide,
// while a row outside the list is ignored, so addRow has to come first. An existing item only gets
// new text and keeps its check state and colours.
void setCell(QWidget* list, int row, int column, const QString& text) {
    if (auto* t = qobject_cast<QTableWidget*>(list)) {
        if (row < 0 || row >= t->rowCount()) return;
        if (column >= t->columnCount()) t->setColumnCount(column + 1);
        if (QTableWidgetItem* item = t->item(row, column))
            item->setText(text);
        else
            t->setItem(row, column, new QTableWidgetItem(text));
    } else if (auto* t = qobject_cast<QTreeWidget*>(list)) {
        if (QTreeWidgetItem* item = t->topLevelItem(row)) {
            if (column >= t->columnCount()) t->setColumnCount(column + 1);
            item->setText(column, text);
        }
    }
}

// A partly checked cell counts as not checked, and so does a cell that has no item.
bool cellChecked(const QWidget* list, int row, int column) {
    if (auto* t = qobject_cast<const QTableWidget*>(list)) {
        const QTableWidgetItem* item = t->item(row, column);
        return item && item->checkState() == Qt::Checked;
    }
    if (auto* t = qobject_cast<const QTreeWidget*>(list)) {
        const QTreeWidgetItem* item = t->topLevelItem(row);
        return item && item->checkState(column) == Qt::Checked;
    }
    return false;
}

// The old selection goes first, so a row outside the list, such as -1, leaves nothing selected.
void selectRow(QWidget* list, int row) {
    if (auto* t = qobject_cast<QTableWidget*>(list)) {
        t->clearSelection();
        t->selectRow(row);
    } else if (auto* t = qobject_cast<QTreeWidget*>(list)) {
        t->clearSelection();
        if (QTreeWidgetItem* item = t->topLevelItem(row)) {
            item->setSelected(true);
            t->setCurrentItem(item);
        }
    }
}

int selectedRow(const QWidget* list) {
    if (auto* t = qobject_cast<const QTableWidget*>(list)) {
        // selectedRows() reports only rows selected across their full width. Where single cells
        // are selected it is empty, and the row of the first selected cell is used.
        const auto rows = t->selectionModel() ? t->selectionModel()->selectedRows() : QModelIndexList{};
        if (!rows.isEmpty()) return rows.first().row();
        const auto items = t->selectedItems();
        return items.isEmpty() ? -1 : items.first()->row();
    }
    if (auto* t = qobject_cast<const QTreeWidget*>(list)) {
        const auto items = t->selectedItems();
        return items.isEmpty() ? -1 : t->indexOfTopLevelItem(items.first());
    }
    return -1;
}

void editCell(QWidget* list, int row, int column) {
    if (auto* t = qobject_cast<QTableWidget*>(list)) {
        // A cell that was never written has no item, and the editor needs one. For a row outside
        // the table setCell adds nothing and no editor opens.
        if (!t->item(row, column)) setCell(list, row, column, QString());
        if (QTableWidgetItem* item = t->item(row, column)) {
            t->setCurrentItem(item);
            t->editItem(item);
        }
    } else if (auto* t = qobject_cast<QTreeWidget*>(list)) {
        if (QTreeWidgetItem* item = t->topLevelItem(row)) {
            t->setCurrentItem(item, column);
            t->editItem(item, column);
        }
    }
}

namespace {

// A list's rows added, removed or moved (by the operator's drag or by code).
template <class F> void onRowChanges(QAbstractItemModel* model, QObject* context, const F& f) {
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, f);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context, f);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, context, f);
}

} // namespace

// Calls `changed` on each change, whether the operator or code made it. The connections end when
// `context` is destroyed, so whatever the callback refers to must live at least as long as that.
void onChange(QWidget* w, QObject* context, std::function<void()> changed) {
    if (!w) return;
    // Accepts and drops whatever arguments a signal brings, so one callable fits all the signals
    // below.
    auto f = [changed = std::move(changed)](auto&&...) { changed(); };
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QObject::connect(b, &QAbstractButton::toggled, context, f);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QObject::connect(c, &QComboBox::currentIndexChanged, context, f);
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        QObject::connect(s, &QAbstractSlider::valueChanged, context, f);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QObject::connect(e, &QLineEdit::textChanged, context, f);
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        QObject::connect(e, &QTextEdit::textChanged, context, f);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(e, &QPlainTextEdit::textChanged, context, f);
    } else if (auto* t = qobject_cast<FormTabPanel*>(w)) {
        QObject::connect(t, &FormTabPanel::pageChanged, context, f);
    } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
        QObject::connect(t, &QTableWidget::itemChanged, context, f);
        // itemChanged tells of edited cells only; added, removed and moved rows are reported by
        // the model.
        onRowChanges(t->model(), context, f);
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        QObject::connect(t, &QTreeWidget::itemChanged, context, f);
        onRowChanges(t->model(), context, f);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        Q_UNUSED(l); // a label changes only through code that marks its group itself
    }
}

// Reads the number at the start of the text and stops at the first character that does not fit:
// "14068.5 kHz" gives 14068.5 and "abc" gives 0. Grouping is not understood; under a comma locale
// "14.068,5" becomes "14.068.5", and the second point ends it at 14.068.
double numberOfText(const QString& text) {
    // Read with the C rules (a point), after turning the user's own decimal separator into one, so
    // "14068,5" typed under a comma locale and "14068.5" give the same number.
    const QString sep = QLocale().decimalPoint();
    QString t = text.trimmed();
    if (sep != QLatin1String(".")) t.replace(sep, QStringLiteral("."));
    int i = 0;
    QString number;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) number += t[i++];
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // isDigit also accepts the digits of other scripts; the limit of 128 keeps to 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            digits = true;
        } else if (c == u'.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    bool ok = false;
    const double v = QLocale::c().toDouble(number, &ok);
    if (ok) return v;
    // If the conversion refuses a number that ends in a point, it is tried without it, so "14."
    // gives 14.
    return number.endsWith(u'.') ? QLocale::c().toDouble(number.chopped(1)) : 0;
}

// Fifteen significant digits keep binary rounding out of the text, so 0.1 is written "0.1". The
// point is used in each locale, and numberOfText reads it in each.
QString numberText(double v) {
    return QLocale::c().toString(v, 'g', 15);
}

// An array key emptied for rewriting: an existing array is emptied where it stands, so the key
// keeps its place in the file.
plistNode freshArray(plistDict& root, const QString& key) {
    if (root.Exists(key)) {
        plistNode node = root.child(key);
        if (node && node->isArray) {
            // Removing from the end leaves the positions of the remaining elements unchanged.
            for (qint32 n = node->count(); n > 0; --n)
                node->Remove(n - 1);
            return node;
        }
        // A value of another type under this key cannot be emptied like an array, so it is
        // replaced by a new one.
        root.Remove(key);
    }
    root.AddArray(key);
    return root.child(key);
}

} // namespace WinConfigControls
