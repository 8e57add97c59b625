#include "common/ui/FormBuilder.h"
#include "common/ui/RadioBevel.h"
#include "common/ui/UpDownArrows.h"

#include "common/ui/Anchoring.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormKeys.h"
#include "common/ui/FormList.h"
#include "common/ui/InputMask.h"
#include "common/ui/OutputArea.h"
#include "common/platform/LocalLink.h"

#include <QCheckBox>
#include <QPalette>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSet>
#include <QSlider>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <QUdpSocket>

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

Q_LOGGING_CATEGORY(lcForm, "talvor.ui")

bool has(const FormDesign& d, unsigned flag) {
    return (d.flags & flag) != 0;
}

QString str(const char* s) {
    return QString::fromUtf8(s);
}

// Gives a control its text and fill colours, where the row names them.
void setColours(QWidget* w, const FormDesign& d) {
    if (!*d.colour && !*d.fill) return;
    QPalette pal = w->palette();
    if (*d.colour) {
        pal.setColor(QPalette::Text, rgb(d.colour));
        pal.setColor(QPalette::WindowText, rgb(d.colour));
    }
    if (*d.fill) pal.setColor(QPalette::Base, rgb(d.fill));
    w->setPalette(pal);
}

// Keeps a plain text area within `limit` characters while the operator types; a longer text the
// program set stays whole and can still be shortened.
void limitTyping(QTextEdit* area, int limit) {
    auto last = std::make_shared<QString>(area->toPlainText());
    QObject::connect(area, &QTextEdit::textChanged, area, [area, limit, last] {
        const QString now = area->toPlainText();
        // Setting the text clears the area's undo steps; typing adds one. So only a typed change
        // is held to the limit, and a longer text the program sets stays whole.
        const bool typed = area->document()->availableUndoSteps() > 0;
        if (typed && now.size() > limit && now.size() > last->size()) {
            QTextCursor cursor = area->textCursor();
            const int at = qMax(0, cursor.position() - int(now.size() - last->size()));
            const QSignalBlocker block(area);
            area->setPlainText(*last);
            cursor = area->textCursor();
            cursor.setPosition(qMin(at, int(last->size())));
            area->setTextCursor(cursor);
            return;
        }
        *last = now;
    });
}

// A pop-up answers a change of its font by building its list window at once, with that font; made
// later, on first use, the window takes the pop-up's font then. A pop-up just made has no list
// window yet, so its design font reaches it without that answer and the list waits for its use.
class FreshPopupFont final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::FontChange; }
};

bool isContainer(FormKind kind) {
    return kind == FormKind::GroupBox || kind == FormKind::TabPanel;
}

bool isVisibleKind(FormKind kind) {
    return kind < FormKind::Timer;
}

} // namespace

FormBuilder::FormBuilder(QWidget* content, QSize designSize, QObject* owner)
    : QObject(content)
    , content_(content)
    , owner_(owner)
    , anchoring_(new Anchoring(content, designSize)) {
    FormKeys::install();
    // Also for a button the window makes its default later.
    FormKeys::routeReturnToDefault(content);
}

QString FormBuilder::controlName(const QString& name, int index) {
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

QString FormBuilder::resolve(const QString& text) const {
    if (!textSource_ || !text.contains('{')) return text;
    static const QRegularExpression name(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QString out;
    qsizetype from = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += textSource_(m.captured(1));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

QStringList FormBuilder::resolveItems(const QString& stored) const {
    QStringList items = popupItems(stored);
    for (QString& item : items)
        item = resolve(item);
    return items;
}

QObject* FormBuilder::object(const QString& name, int index) const {
    return controls_.value(controlName(name, index)).data();
}

const FormDesign* FormBuilder::row(const QString& name, int index) const {
    return rows_.value(controlName(name, index), nullptr);
}

void FormBuilder::problem(const QString& text) {
    qCWarning(lcForm).noquote() << "form design:" << text;
    problems_ << text;
}

FormBuilder::Host FormBuilder::hostOf(const FormDesign& d) {
    const Host window{content_, QPoint(0, 0), anchoring_};
    if (!*d.parent) return window;
    const FormDesign* p = rows_.value(str(d.parent), nullptr);
    if (!p) {
        problem(QStringLiteral("%1: parent %2 is not built before it")
                    .arg(controlName(str(d.name), d.index), str(d.parent)));
        return window;
    }
    // A drawn parent: the control lies over it, on the parent's own host.
    if (!isContainer(p->kind)) return hosts_.value(str(d.parent), window);
    QWidget* widget = qobject_cast<QWidget*>(controls_.value(str(d.parent)).data());
    QPoint origin = p->rect.topLeft();
    QSize size = p->rect.size();
    if (p->kind == FormKind::TabPanel) {
        auto* panel = static_cast<FormTabPanel*>(widget);
        widget = panel->page(d.page);
        if (!widget) {
            problem(QStringLiteral("%1: %2 has no page %3")
                        .arg(controlName(str(d.name), d.index), str(d.parent))
                        .arg(d.page));
            return window;
        }
        origin += QPoint(0, FormTabPanel::kBarHeight);
        size.setHeight(qMax(0, size.height() - FormTabPanel::kBarHeight));
    }
    Anchoring*& a = hostAnchorings_[widget];
    if (!a) a = new Anchoring(widget, size);
    return Host{widget, origin, a};
}

const QFont* FormBuilder::fontOf(const FormDesign& d) {
    const FormFont& f = d.font;
    if (f.points <= 0) return nullptr;
    for (const auto& [key, font] : fonts_)
        if (key.points == f.points && key.bold == f.bold && key.underline == f.underline &&
            qstrcmp(key.family, f.family) == 0)
            return &font;
    QFont font = formFont(str(f.family), f.points, f.bold);
    font.setUnderline(f.underline);
    fonts_.push_back({f, font});
    return &fonts_.back().second;
}

// The row's font goes to a control as soon as it exists: its texts, items and pages then are laid
// out once, in that font, not first in the toolkit's and again when the font arrives.
template <class W> W* FormBuilder::made(W* w, const FormDesign& d) {
    const QFont* font = w ? fontOf(d) : nullptr;
    if (!font) return w;
    if constexpr (std::is_base_of_v<QComboBox, W>) {
        FreshPopupFont fresh;
        w->installEventFilter(&fresh);
        w->setFont(*font);
        w->removeEventFilter(&fresh);
    } else {
        w->setFont(*font);
    }
    return w;
}

QObject* FormBuilder::create(const FormDesign& d, QWidget* host) {
    switch (d.kind) {
    case FormKind::Label: {
        auto* label = made(new FormLabel(host), d);
        // A carriage return in a caption is a line break (a two-line label).
        label->setText(resolve(str(d.text)).replace('\r', '\n'));
        label->setAlignment(d.align);
        label->setWordWrap(has(d, FormFlag::WordWrap));
        if (*d.colour) label->setTextColour(rgb(d.colour));
        if (*d.fill) label->setBackgroundColour(rgb(d.fill));
        if (has(d, FormFlag::Selectable)) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (has(d, FormFlag::ElideMiddle)) label->setElideMode(Qt::ElideMiddle);
        return label;
    }
    case FormKind::TextField: {
        auto* field = made(new QLineEdit(host), d);
        field->setText(resolve(str(d.text)));
        if (has(d, FormFlag::Password)) field->setEchoMode(QLineEdit::Password);
        field->setAlignment(d.align);
        field->setFrame(true);
        field->setReadOnly(has(d, FormFlag::ReadOnly));
        // Fields of one or two characters: the toolkit's inner margin would leave no room for their
        // text, so the text may use the margin.
        if (d.rect.width() < 30) field->setTextMargins(-2, 0, -2, 0);
        setColours(field, d);
        if (has(d, FormFlag::TypingLimit) && (*d.mask || d.length > 0))
            setTypingLimit(field, QLatin1String(d.mask), d.length);
        else if (*d.mask)
            setFieldMask(field, QLatin1String(d.mask), d.length);
        else if (d.length > 0)
            field->setMaxLength(d.length);
        return field;
    }
    case FormKind::TextArea: {
        auto* area = made(new QTextEdit(host), d);
        area->setReadOnly(has(d, FormFlag::ReadOnly));
        area->setAcceptRichText(!has(d, FormFlag::PlainText));
        area->setTabChangesFocus(true);
        area->setFrameShape(QFrame::StyledPanel);
        setColours(area, d);
        const bool wrap = has(d, FormFlag::WordWrap);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        if (!wrap) area->setLineWrapMode(QTextEdit::NoWrap);
        // The limit is the area's: the code that fills it keeps to it.
        if (d.length > 0) area->setProperty("maxLength", d.length);
        if (*d.text) area->setPlainText(resolve(str(d.text)));
        if (d.length > 0 && has(d, FormFlag::TypingLimit)) limitTyping(area, d.length);
        return area;
    }
    case FormKind::OutputArea: {
        auto* area = made(new OutputArea(host), d);
        area->setReadOnly(has(d, FormFlag::ReadOnly));
        area->setFrameShape(QFrame::StyledPanel);
        setColours(area, d);
        const bool wrap = has(d, FormFlag::WordWrap);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        area->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        area->setLineCap(d.length);
        if (*d.text) area->append(resolve(str(d.text)));
        return area;
    }
    case FormKind::Popup: {
        auto* box = made(new QComboBox(host), d);
        QStringList items = resolveItems(str(d.items));
        if (d.itemLimit > 0 && items.size() > d.itemLimit) items.resize(d.itemLimit);
        fillPopup(box, items, d.selected);
        const QStringList values = popupItems(str(d.values));
        for (int i = 0; i < qMin(box->count(), int(values.size())); ++i)
            box->setItemData(i, values[i]);
        return box;
    }
    case FormKind::ComboBox: {
        auto* box = made(new QComboBox(host), d);
        // Only a pop-up menu draws "-" as a separator line; here it is a row of that text.
        box->addItems(resolveItems(str(d.items)));
        box->setEditable(true);
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCurrentIndex(d.selected);
        box->setEditText(str(d.text));
        return box;
    }
    case FormKind::CheckBox: {
        auto* box = made(new QCheckBox(resolve(str(d.text)), host), d);
        box->setChecked(has(d, FormFlag::Checked));
        if (has(d, FormFlag::NoClickFocus)) box->setFocusPolicy(Qt::TabFocus);
        return box;
    }
    case FormKind::PushButton: {
        auto* button = made(new QPushButton(resolve(str(d.text)), host), d);
        // The default button answers Return: a dialog's by itself, any other window's through the
        // content's route (FormKeys). No button is auto-default: outside a dialog an auto-default
        // button stops being the default when the focus leaves it, so a Tab over it lost Return.
        button->setAutoDefault(false);
        button->setDefault(has(d, FormFlag::Default));
        // Escape is routed to the cancel button by the window (Qt has no cancel-button mark).
        if (has(d, FormFlag::Cancel)) button->setProperty("cancelButton", true);
        if (has(d, FormFlag::NoClickFocus)) button->setFocusPolicy(Qt::TabFocus);
        return button;
    }
    case FormKind::BevelButton: {
        QToolButton* button = made(makeBevelButton(host, resolve(str(d.text)), has(d, FormFlag::Toggle)), d);
        if (has(d, FormFlag::Toggle)) button->setChecked(has(d, FormFlag::Checked));
        return button;
    }
    case FormKind::RadioBevel: {
        auto* button = made(new RadioBevel(host), d);
        button->setText(resolve(str(d.text)));
        button->setChecked(has(d, FormFlag::Checked));
        if (*d.fill) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, rgb(d.fill));
            button->setPalette(palette);
        }
        return button;
    }
    case FormKind::UpDownArrows:
        return made(new UpDownArrows(host), d);
    case FormKind::Disclosure: {
        auto* triangle = made(new DisclosureTriangle(host), d);
        triangle->setOpen(has(d, FormFlag::Checked));
        return triangle;
    }
    case FormKind::Slider: {
        auto* slider =
            made(new QSlider(d.rect.height() > d.rect.width() ? Qt::Vertical : Qt::Horizontal, host), d);
        slider->setRange(d.minimum, qMax(d.minimum, d.maximum));
        slider->setValue(d.value);
        if (d.step > 0) slider->setSingleStep(d.step);
        if (d.pageStep > 0) slider->setPageStep(d.pageStep);
        slider->setTracking(!has(d, FormFlag::NoTracking));
        return slider;
    }
    case FormKind::Separator: {
        auto* line = made(new QFrame(host), d);
        line->setFrameShape(d.rect.height() > d.rect.width() ? QFrame::VLine : QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case FormKind::Panel: {
        auto* panel = made(new FramedPanel(host), d);
        panel->setColours(rgb(d.fill), rgb(d.topLeft), rgb(d.bottomRight), d.value);
        return panel;
    }
    case FormKind::Canvas:
        return made(new FormCanvas(host), d);
    case FormKind::GroupBox:
        return made(new QGroupBox(resolve(str(d.text)), host), d);
    case FormKind::TabPanel: {
        // A tab panel and a list take their font once whole, as their styled tabs and scroll bars
        // were worked out for.
        auto* panel = new FormTabPanel(host);
        panel->setPages(resolveItems(str(d.items)));
        if (has(d, FormFlag::SmallTabs)) panel->setSmallTabs(true);
        panel->setCurrentPage(d.selected);
        return made(panel, d);
    }
    case FormKind::ListBox: {
        auto* list = new FormList(host);
        if (!d.list) return made(list, d);
        list->setDesign(*d.list);
        list->setHeadings(resolveItems(str(d.list->headings)));
        // Rows are split into rows and cells before the texts are looked up.
        for (const QString& row : popupItems(str(d.list->rows))) {
            QStringList cells = row.split('\t');
            for (QString& c : cells)
                c = resolve(c);
            list->addRow(cells);
        }
        if (d.list->rowSource)
            for (const QStringList& cells : d.list->rowSource())
                list->addRow(cells);
        list->setListIndex(-1);
        return made(list, d);
    }
    case FormKind::Custom:
        if (!d.create) {
            problem(QStringLiteral("%1: a custom control without a maker")
                        .arg(controlName(str(d.name), d.index)));
            return nullptr;
        }
        // The window's own control is whole when it is made: its font comes after.
        return made(d.create(host), d);
    case FormKind::Timer: {
        auto* timer = new QTimer(owner_);
        timer->setInterval(d.value);
        timer->setSingleShot(has(d, FormFlag::SingleShot));
        if (has(d, FormFlag::Running)) timer->start();
        return timer;
    }
    case FormKind::SerialPort: {
        auto* port = new QSerialPort(owner_);
        port->setBaudRate(d.value);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(has(d, FormFlag::TwoStopBits) ? QSerialPort::TwoStop : QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        return port;
    }
    case FormKind::LocalSocket:
        return new LocalLink(str(d.text), owner_);
    case FormKind::SMTPSocket: {
        // The mail code sets the rest of the connection per send.
        auto* smtp = new QObject(owner_);
        smtp->setProperty("Secure", has(d, FormFlag::Secure));
        smtp->setProperty("ConnectionType", QStringLiteral("negotiated"));
        return smtp;
    }
    case FormKind::UDPSocket: {
        auto* udp = new QUdpSocket(owner_);
        udp->setProperty("Port", d.value);
        udp->setProperty("RouterHops", 32);
        udp->setProperty("ReceivesOwnBroadcasts", false);
        return udp;
    }
    case FormKind::TCPSocket: {
        auto* tcp = new QTcpSocket(owner_);
        tcp->setProperty("Port", d.value);
        tcp->setProperty("Address", str(d.text));
        return tcp;
    }
    case FormKind::Shell:
        return new QProcess(owner_);
    }
    return nullptr;
}

void FormBuilder::setUpWidget(QWidget* w, const FormDesign& d, const Host& host) {
    if (*d.tooltip) w->setToolTip(resolve(str(d.tooltip)).replace('\r', '\n'));
    w->setProperty("tabIndex", d.tab);
    w->setProperty("designParent", str(d.parent));
    host.anchoring->add(w, d.rect.translated(-host.origin), anchorsFromText(QLatin1String(d.anchors)));
    if (auto* panel = qobject_cast<FormTabPanel*>(w)) panel->layoutPages(); // its pages' size at once
    w->setVisible(!has(d, FormFlag::Hidden));
    w->setEnabled(!has(d, FormFlag::Disabled));
    // A tab panel is reached by its tabs, at the panel's place in the order.
    QWidget* keyed = w;
    if (auto* panel = qobject_cast<FormTabPanel*>(w)) keyed = panel->tabBar();
    if (keyed->focusPolicy() != Qt::NoFocus) focusable_.append({keyed, &d});
}

bool FormBuilder::buildWindow(const char* window, std::span<const FormDesign> design,
                              std::span<const FormBinding> bindings) {
    const bool built = build(design, bindings);
    Q_ASSERT_X(built, window, qPrintable(problems_.join(QLatin1Char('\n'))));
    Q_UNUSED(window);
    return built;
}

bool FormBuilder::build(std::span<const FormDesign> design, std::span<const FormBinding> bindings) {
    const int before = int(problems_.size());
    QMultiHash<QString, const FormBinding*> byName;
    for (const FormBinding& b : bindings)
        byName.insert(QString::fromUtf8(b.name()), &b);
    QSet<QString> bound;

    for (const FormDesign& d : design) {
        const QString name = controlName(str(d.name), d.index);
        if (rows_.contains(name)) {
            problem(QStringLiteral("%1 is designed twice").arg(name));
            continue;
        }
        const Host host = isVisibleKind(d.kind) ? hostOf(d) : Host{content_, {}, anchoring_};
        QObject* o = create(d, host.widget);
        if (!o) continue;
        if (d.index >= 0)
            nameArrayMember(o, QString::fromUtf8(d.name), d.index);
        else
            o->setObjectName(name);
        rows_.insert(name, &d);
        controls_.insert(name, o);
        if (auto* w = qobject_cast<QWidget*>(o); w && isVisibleKind(d.kind)) {
            hosts_.insert(name, host);
            setUpWidget(w, d, host);
        }

        const QString member = QString::fromUtf8(d.name);
        for (auto it = byName.constFind(member); it != byName.cend() && it.key() == member; ++it) {
            bound.insert(member);
            if (!(*it)->bind(d.index, o))
                problem(QStringLiteral("%1 (%2) does not fit the member bound to it")
                            .arg(name, QString::fromLatin1(o->metaObject()->className())));
        }
    }
    for (const FormBinding& b : bindings)
        if (!bound.contains(QString::fromUtf8(b.name())))
            problem(QStringLiteral("the member %1 has no control in the design")
                        .arg(QString::fromUtf8(b.name())));

    orderTabs();
    return int(problems_.size()) == before;
}

// Keyboard order: by tab index within each design parent, a parent's controls in the place of the
// parent itself (the controls of a panel within the window's order at the panel's index).
void FormBuilder::orderTabs() {
    auto path = [this](const FormDesign* d) {
        QList<int> key;
        for (const FormDesign* p = d; p; p = rows_.value(str(p->parent), nullptr)) {
            key.prepend(p->tab);
            if (key.size() > rows_.size()) break; // a parent cycle in a faulty design
        }
        return key;
    };
    focusable_.removeIf([](const Focusable& f) { return f.widget.isNull(); });
    // Each control's place in the order is worked out once, not at every comparison of the sort.
    std::vector<std::pair<QList<int>, qsizetype>> keyed;
    keyed.reserve(size_t(focusable_.size()));
    for (qsizetype i = 0; i < focusable_.size(); ++i)
        keyed.emplace_back(path(focusable_[i].row), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Focusable> ordered;
    ordered.reserve(focusable_.size());
    for (const auto& k : keyed)
        ordered.append(focusable_[k.second]);
    focusable_ = std::move(ordered);
    for (int i = 1; i < focusable_.size(); ++i)
        QWidget::setTabOrder(focusable_[i - 1].widget, focusable_[i].widget);
}
