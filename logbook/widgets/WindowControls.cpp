#include "logbook/widgets/WindowControls.h"

#include "logbook/widgets/CanvasSmartSplitterDebugger.h"
#include "common/ui/FormControls.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace WindowControls {

namespace {

const struct {
    const char* name;
    Kind kind;
} kKindNames[] = {
    {"Other", Kind::Other},         {"ListBox", Kind::ListBox},
    {"CheckBox", Kind::CheckBox},   {"RadioButton", Kind::RadioButton},
    {"TextArea", Kind::TextArea},   {"TextField", Kind::TextArea},
    {"PopupMenu", Kind::PopupMenu}, {"Popup", Kind::PopupMenu},
    {"ComboBox", Kind::PopupMenu},  {"StaticText", Kind::StaticText},
    {"Label", Kind::StaticText},    {"GroupBox", Kind::GroupBox},
    {"PagePanel", Kind::PagePanel}, {"TabPanel", Kind::TabPanel},
    {"Separator", Kind::Separator}, {"Rectangle", Kind::Rectangle},
    {"Panel", Kind::Rectangle},     {"Placard", Kind::Placard},
    {"ImageWell", Kind::ImageWell}, {"Canvas", Kind::Canvas},
    {"Line", Kind::Line},
};

bool kindFromName(const QString& name, Kind* kind) {
    for (const auto& k : kKindNames)
        if (name == QLatin1String(k.name)) {
            *kind = k.kind;
            return true;
        }
    return false;
}

Kind kindFromClass(const QWidget* c) {
    if (qobject_cast<const QAbstractItemView*>(c)) return Kind::ListBox;
    if (qobject_cast<const QCheckBox*>(c)) return Kind::CheckBox;
    if (qobject_cast<const QRadioButton*>(c)) return Kind::RadioButton;
    if (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QTextEdit*>(c) ||
        qobject_cast<const QPlainTextEdit*>(c))
        return Kind::TextArea;
    if (qobject_cast<const QComboBox*>(c)) return Kind::PopupMenu;
    if (auto* label = qobject_cast<const QLabel*>(c))
        return label->text().isEmpty() && !label->pixmap().isNull() ? Kind::ImageWell : Kind::StaticText;
    if (qobject_cast<const QGroupBox*>(c)) return Kind::GroupBox;
    if (qobject_cast<const QTabWidget*>(c)) return Kind::TabPanel;
    if (qobject_cast<const QStackedWidget*>(c)) return Kind::PagePanel;
    if (qobject_cast<const FramedPanel*>(c)) return Kind::Rectangle;
    if (qobject_cast<const FormCanvas*>(c) || qobject_cast<const SmartSplitter*>(c) ||
        qobject_cast<const CanvasSmartSplitterDebugger*>(c))
        return Kind::Canvas;
    if (auto* frame = qobject_cast<const QFrame*>(c))
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)
            return Kind::Separator;
    return Kind::Other;
}

// Containers whose children are controls of the window (a list's or a text's children are its own
// inner parts). Tab and page panels are walked page by page instead.
bool holdsControls(const QWidget* w) {
    switch (kindOf(w)) {
    case Kind::GroupBox:
    case Kind::Rectangle:
    case Kind::Placard:
    case Kind::Canvas:
    case Kind::TabPanel:
    case Kind::PagePanel:
        return true;
    default:
        break;
    }
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

void collect(const QWidget* container, QList<QWidget*>& out);

void collectControlsOf(QWidget* w, QList<QWidget*>& out) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            collect(tabs->widget(i), out);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            collect(stack->widget(i), out);
    } else if (holdsControls(w)) {
        collect(w, out);
    }
}

void collect(const QWidget* container, QList<QWidget*>& out) {
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        out << w;
        collectControlsOf(w, out);
    }
}

// The tab or page panel whose page `page` is, if it is one.
QWidget* panelOfPage(const QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack || stack->indexOf(const_cast<QWidget*>(page)) < 0) return nullptr;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        if (tabs->indexOf(const_cast<QWidget*>(page)) >= 0) return tabs;
    return stack;
}

QPoint windowOrigin(const QWidget* w) {
    const QWidget* form = formOf(w);
    if (w == form) return QPoint(0, 0);
    if (!form->isAncestorOf(w)) return w->pos();
    return w->mapTo(form, QPoint(0, 0));
}

const char* const kSizeWritten = "splitterSizeWritten";
const char* const kSizeKept = "splitterSizeKept";

} // namespace

Kind kindOf(const QWidget* control) {
    Kind kind;
    const QVariant named = control->property("formKind");
    if (named.isValid() && kindFromName(named.toString(), &kind)) return kind;
    return kindFromClass(control);
}

bool isMultiLine(const QWidget* control) {
    if (qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)) return true;
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->wordWrap();
    return false;
}

bool hasVerticalScrollBar(const QWidget* control) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(control);
    return area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool hasHorizontalScrollBar(const QWidget* control) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(control);
    return area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

QWidget* formOf(const QWidget* widget) {
    QWidget* top = widget->window();
    if (auto* main = qobject_cast<QMainWindow*>(top))
        if (QWidget* content = main->centralWidget())
            if (content == widget || content->isAncestorOf(widget)) return content;
    return top;
}

QList<QWidget*> controlsOf(const QWidget* form) {
    QList<QWidget*> out;
    collect(form, out);
    return out;
}

QWidget* parentControl(const QWidget* control) {
    QWidget* p = control->parentWidget();
    if (!p || control->isWindow() || p == formOf(control)) return nullptr;
    if (QWidget* panel = panelOfPage(p)) return panel;
    return p;
}

QWidget* pageOf(const QWidget* control) {
    QWidget* p = control->parentWidget();
    return p && panelOfPage(p) ? p : nullptr;
}

bool isShown(const QWidget* control) {
    return !control->isHidden();
}

Anchors anchorsOf(const QWidget* control) {
    if (QWidget* p = control->parentWidget())
        if (auto* anchoring = p->findChild<Anchoring*>(QString(), Qt::FindDirectChildrenOnly))
            return anchoring->anchors(const_cast<QWidget*>(control));
    return 0;
}

namespace {

Anchoring* anchoringOf(const QWidget* container) {
    return container ? container->findChild<Anchoring*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void placeInWindow(QWidget* control, const QRect& rect, bool lasting) {
    QWidget* p = control->parentWidget();
    const QPoint origin = p ? windowOrigin(p) : QPoint();
    const QRect local(rect.topLeft() - origin, rect.size());
    const QRect shown(local.topLeft(), QSize(qMax(0, rect.width()), qMax(0, rect.height())));
    // The anchoring keeps the size as computed, below 0 too, so that a window resize grows a
    // collapsed control from where it really is; Qt gets no size below 0.
    if (Anchoring* anchoring = anchoringOf(p)) {
        if (lasting)
            anchoring->setGeometry(control, local);
        else
            anchoring->setCurrentGeometry(control, local);
    }
    if (control->geometry() != shown) control->setGeometry(shown);
    if (shown == local) {
        control->setProperty(kSizeWritten, QVariant());
        control->setProperty(kSizeKept, QVariant());
    } else {
        control->setProperty(kSizeWritten, control->size());
        control->setProperty(kSizeKept, rect.size());
    }
}

} // namespace

QRect windowRect(const QWidget* control) {
    if (const Anchoring* anchoring = anchoringOf(control->parentWidget()))
        if (const std::optional<QRect> r = anchoring->currentRect(control))
            return QRect(windowOrigin(control), r->size());
    QSize size = control->size();
    const QVariant written = control->property(kSizeWritten);
    if (written.isValid() && written.toSize() == size) size = control->property(kSizeKept).toSize();
    return QRect(windowOrigin(control), size);
}

void setWindowRect(QWidget* control, const QRect& rect) {
    placeInWindow(control, rect, true);
}

void setWindowRectForThisSize(QWidget* control, const QRect& rect) {
    placeInWindow(control, rect, false);
}

} // namespace WindowControls
