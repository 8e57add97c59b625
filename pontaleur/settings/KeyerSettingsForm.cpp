#include "pontaleur/settings/KeyerSettingsForm.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "pontaleur/WinMain.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QStyledItemDelegate>

namespace pontaleur {

namespace {

const QString kRouterFile = QStringLiteral("PontaleurOwn.plist");

// Paints a cell's background through the list's handler, then the cell as usual.
class EventDelegate final : public QStyledItemDelegate {
public:
    explicit EventDelegate(KeyerEventList* list)
        : QStyledItemDelegate(list)
        , list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (list_->backgroundPaint) {
            painter->save();
            list_->backgroundPaint(*painter, option.rect, index.row(), index.column());
            painter->restore();
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    KeyerEventList* list_;
};

} // namespace

namespace KeyerSettingsForm {

void Frame(QWidget* window, const QString& title, QSize size) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setWindowTitle(title);
    window->setFixedSize(size);
    setBackgroundColour(window, rgb("F3FFE7"));
}

void ApplyCaptions(const FormBuilder& form, std::span<const FormDesign> design) {
    for (const FormDesign& d : design)
        if (d.kind == FormKind::Custom)
            if (auto* b = form.control<QAbstractButton>(QString::fromUtf8(d.name), d.index))
                b->setText(QString::fromUtf8(d.text));
}

QWidget* MakeRadioButton(QWidget* parent) {
    return new QRadioButton(parent);
}

QWidget* MakeEventList(QWidget* parent) {
    return new KeyerEventList(parent);
}

void RestoreBounds(QWidget* window, const QString& key) {
    plist prefs(Paths::preferencesFile(kRouterFile));
    if (prefs.root->GetType(key).isEmpty()) return;
    const QSize size = window->size();
    prefs.root->GetWindow(key, window, plistWindowRestore::BoundsOnly);
    window->resize(size);
}

void StoreBounds(QWidget* window, const QString& key) {
    plist prefs(Paths::preferencesFile(kRouterFile));
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(key, window);
    prefs.Save();
}

void LoadOptions(plistDict& root, const std::vector<Option>& options) {
    for (const Option& o : options) {
        switch (o.kind) {
        case Option::Kind::Button:
            static_cast<QAbstractButton*>(o.control)->setChecked(root.GetBoolean(o.key, o.defaultValue != 0));
            break;
        case Option::Kind::Slider: {
            auto* s = static_cast<QSlider*>(o.control);
            const int before = s->value();
            const int v = root.GetInteger(o.key, o.defaultValue);
            s->setValue(v);
            // No change was reported, yet the byte must hold what the slider shows.
            if (s->value() == before && (v != before || before != o.designValue))
                emit s->valueChanged(before);
            break;
        }
        case Option::Kind::Popup: {
            auto* p = static_cast<QComboBox*>(o.control);
            p->setCurrentIndex(qBound(0, root.GetInteger(o.key, o.defaultValue), p->count() - 1));
            break;
        }
        case Option::Kind::Text:
            static_cast<QLineEdit*>(o.control)->setText(root.GetString(o.key, o.defaultText));
            break;
        case Option::Kind::ListRow:
            static_cast<KeyerEventList*>(o.control)->setChecked(o.row,
                                                                root.GetBoolean(o.key, o.defaultValue != 0));
            break;
        }
    }
}

StoredKeys Snapshot(const KeyerBlock& X, const std::vector<Option>& options) {
    StoredKeys keys;
    for (int i = 0; i < int(X.size()); ++i)
        keys.append({QStringLiteral("X_%1").arg(i), QVariant(X[std::size_t(i)])});
    for (const Option& o : options) {
        if (!o.written) continue;
        QVariant v;
        switch (o.kind) {
        case Option::Kind::Button:
            v = static_cast<QAbstractButton*>(o.control)->isChecked();
            break;
        case Option::Kind::Slider:
            v = static_cast<QSlider*>(o.control)->value();
            break;
        case Option::Kind::Popup:
            v = static_cast<QComboBox*>(o.control)->currentIndex();
            break;
        case Option::Kind::Text:
            v = static_cast<QLineEdit*>(o.control)->text();
            break;
        case Option::Kind::ListRow:
            v = static_cast<KeyerEventList*>(o.control)->isChecked(o.row);
            break;
        }
        keys.append({o.key, v});
    }
    return keys;
}

void WriteSettingsFile(const QString& name, const StoredKeys& keys) {
    plist settings(Paths::preferencesFile(name));
    settings.replaceOtherTypes = true;
    for (const auto& [key, v] : keys) {
        if (v.typeId() == QMetaType::Bool)
            settings.root->SetBoolean(key, v.toBool());
        else if (v.typeId() == QMetaType::Int)
            settings.root->SetInteger(key, v.toInt());
        else
            settings.root->SetString(key, v.toString());
    }
    settings.Save();
}

void BlockTransfer(WinMain* router, int command, const KeyerBlock& X, int n) {
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += char(X[std::size_t(i)] & 0xFF);
    router->SendControlMessage(command, body);
}

} // namespace KeyerSettingsForm

KeyerEventList::KeyerEventList(QWidget* parent)
    : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->resizeSection(1, 24);
    setItemDelegate(new EventDelegate(this));
}

bool KeyerEventList::isChecked(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->data(1, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void KeyerEventList::setChecked(int row, bool on) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setCheckState(1, on ? Qt::Checked : Qt::Unchecked);
}

QRect KeyerEventList::cellRect(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? visualRect(indexFromItem(item, column)) : QRect();
}

void KeyerEventList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return QTreeWidget::mousePressEvent(event);
    const QRect cell = visualRect(index);
    const QPoint in = event->position().toPoint() - cell.topLeft();
    if (cellClick && cellClick(index.row(), index.column(), in.x(), in.y())) return;
    QTreeWidget::mousePressEvent(event);
    // The whole cell of the check-box column is the check box.
    if (index.column() == 1 && event->button() == Qt::LeftButton)
        setChecked(index.row(), !isChecked(index.row()));
}

void KeyerEventList::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second press toggles again, as a press does.
    mousePressEvent(event);
}

KeyerTextLimit::KeyerTextLimit(QLineEdit* field, int limit)
    : QObject(field)
    , field_(field)
    , limit_(limit) {
    field->installEventFilter(this);
}

bool KeyerTextLimit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QString typed;
    if (key->matches(QKeySequence::Paste))
        typed = QGuiApplication::clipboard()->text();
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        typed = key->text();
    else
        return false;
    const qsizetype now = field_->text().size();
    const qsizetype after = now - field_->selectedText().size() + typed.size();
    // Only a change that would make the text longer than the limit is refused.
    return after > limit_ && after > now;
}

} // namespace pontaleur
