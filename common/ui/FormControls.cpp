#include "common/ui/FormControls.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>

QColor rgb(const char* hex) {
    return QColor(QStringLiteral("#") + QLatin1String(hex));
}

namespace {

// The monospaced face fontconfig draws for a name that is no installed family ("Courier" is an
// alias there), or nothing when the name is installed or fontconfig draws no monospaced face for it.
QString monospacedStandIn(const QString& family) {
    if (QFontDatabase::hasFamily(family)) return {};
    const QFontInfo drawn{QFont(family)};
    if (!drawn.fixedPitch()) return {};
    // Without the foundry the toolkit adds where several make the face ("Nimbus Mono PS [urw]"):
    // a list names the family only, and a family with its foundry after an alias is passed over.
    QString face = drawn.family();
    const qsizetype foundry = face.lastIndexOf(QLatin1String(" ["));
    if (foundry > 0 && face.endsWith(QLatin1Char(']'))) face.truncate(foundry);
    return face;
}

} // namespace

QFont formFont(const QString& family, int points, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!family.isEmpty()) {
        const QString f = family.toLower();
        const bool mono = f == "courier" || f == "andale mono" || f == "monaco" || f.contains("mono");
        font.setFamily(family);
        if (mono) {
            font.setStyleHint(QFont::Monospace);
            // The toolkit draws the first family of the list it knows by name, aliases not among
            // them: the face fontconfig resolves the name to goes before the stand-ins, so that
            // the face the name is offered for is the face drawn.
            QStringList families{family};
            if (const QString standIn = monospacedStandIn(family); !standIn.isEmpty()) families << standIn;
            families << QStringLiteral("Courier New") << QStringLiteral("DejaVu Sans Mono")
                     << QStringLiteral("Liberation Mono") << QStringLiteral("monospace");
            font.setFamilies(families);
            font.setFixedPitch(true);
        }
    }
    font.setPixelSize(points);
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    if (!family.isEmpty() && QFontInfo(font).fixedPitch()) {
        // The forms' monospaced texts (band header and status lines of 46 and 48 characters in
        // 330 pixels) are laid out for faces that advance by whole pixels, 7 at 12 points. Faces
        // that advance by a fraction more get that much less spacing, so the columns still fit.
        // The spacing is in the screen's pixels: a painter on a printer scales or drops it, so a
        // text that has to stand alike on a picture and on paper is laid out once, for no device,
        // and drawn from that layout (the QSL labels).
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
        const qreal whole = qRound(0.6 * points);
        if (advance > whole) font.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
    }
    return font;
}

QStringList popupItems(const QString& stored) {
    QString text = stored;
    if (text.endsWith('\r')) text.chop(1);
    if (text.isEmpty()) return {};
    return text.split('\r');
}

void fillPopup(QComboBox* box, const QStringList& items, int selected) {
    box->clear();
    for (const QString& item : items) {
        if (item == QLatin1String("-"))
            box->insertSeparator(box->count());
        else
            box->addItem(item);
    }
    box->setCurrentIndex(selected < box->count() ? selected : -1);
}

void setPopupStoredIndex(QComboBox* box, int stored) {
    if (!box->property("storedIndexWatched").toBool()) {
        // The operator's choice replaces the stored value.
        box->setProperty("storedIndexWatched", true);
        QObject::connect(box, &QComboBox::activated, box, [box] { box->setProperty("storedIndex", QVariant()); });
    }
    box->setProperty("storedIndex", stored);
    box->setCurrentIndex(stored >= 0 && stored < box->count() ? stored : -1);
}

int popupStoredIndex(const QComboBox* box) {
    if (box->currentIndex() >= 0) return box->currentIndex();
    const QVariant stored = box->property("storedIndex");
    return stored.isValid() ? stored.toInt() : -1;
}

FramedPanel::FramedPanel(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FramedPanel::setColours(const QColor& fill, const QColor& topLeft, const QColor& bottomRight,
                             int borderWidth) {
    fill_ = fill;
    topLeft_ = topLeft;
    bottomRight_ = bottomRight;
    border_ = qMax(0, borderWidth);
    update();
}

void FramedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, fill_);
    for (int i = 0; i < border_; ++i) {
        p.setPen(topLeft_);
        p.drawLine(r.left() + i, r.top() + i, r.right() - i, r.top() + i);
        p.drawLine(r.left() + i, r.top() + i, r.left() + i, r.bottom() - i);
        p.setPen(bottomRight_);
        p.drawLine(r.left() + i, r.bottom() - i, r.right() - i, r.bottom() - i);
        p.drawLine(r.right() - i, r.top() + i, r.right() - i, r.bottom() - i);
    }
}

void FramedPanel::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(int(event->position().x()), int(event->position().y()));
    // A click on a panel is never consumed: it goes on to the window.
    event->ignore();
}

void FramedPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops()) event->acceptProposedAction();
}

void FramedPanel::dropEvent(QDropEvent* event) {
    emit dropObject(event->mimeData(), event->dropAction());
    event->acceptProposedAction();
}

FormLabel::FormLabel(QWidget* parent)
    : QLabel(parent) {
    setAutoFillBackground(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void FormLabel::setTextColour(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    setPalette(pal);
}

QColor FormLabel::textColour() const {
    return palette().color(QPalette::WindowText);
}

void FormLabel::setBackgroundColour(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setAutoFillBackground(colour.isValid());
}

void FormLabel::paintEvent(QPaintEvent* event) {
    const QString t = text();
    const bool plain =
        textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(t));
    const QRect r = contentsRect();
    if (!plain || wordWrap() || r.width() <= 0) {
        QLabel::paintEvent(event);
        return;
    }
    // The widest line counts; trailing blanks draw nothing, so they do not count against the width.
    qreal need = 0;
    for (const QString& line : t.split('\n')) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        need = qMax(need, QFontMetricsF(font()).horizontalAdvance(line.left(end)));
    }
    // A label that reaches past its group's edge is cut there: the part that shows counts.
    int avail = r.width();
    if (const QWidget* p = parentWidget(); p && !isWindow())
        avail = qMax(1, qMin(avail, p->contentsRect().right() + 1 - x() - r.x()));
    if (isEnabled() && need <= avail) {
        QLabel::paintEvent(event);
        return;
    }
    if (elide_ != Qt::ElideNone && !t.contains('\n')) {
        QColor colour = palette().color(QPalette::Active, foregroundRole());
        if (!isEnabled()) colour.setAlphaF(0.4);
        QPainter p(this);
        p.setPen(colour);
        p.drawText(r, int(alignment()), QFontMetrics(font()).elidedText(t, elide_, r.width()));
        return;
    }
    // A caption wider than its place (the design's metrics were those of a narrower system font)
    // is drawn narrower rather than cut off; its height and place stay.
    const qreal s = need > avail ? qMax<qreal>(0.7, avail / need) : 1.0;
    // Whoever colours the label sets its text colour for every state, so a disabled label is
    // greyed here: its own colour, faded into whatever lies behind it.
    QColor colour = palette().color(QPalette::Active, foregroundRole());
    if (!isEnabled()) colour.setAlphaF(0.4);
    QPainter p(this);
    p.scale(s, 1);
    p.setPen(colour);
    p.drawText(QRectF(r.x() / s, r.y(), avail / s, r.height()), int(alignment()), t);
}

void FormLabel::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(int(event->position().x()), int(event->position().y()));
    QLabel::mousePressEvent(event);
}

void FormLabel::enterEvent(QEnterEvent* event) {
    emit mouseEnter();
    QLabel::enterEvent(event);
}

void FormLabel::leaveEvent(QEvent* event) {
    emit mouseExit();
    QLabel::leaveEvent(event);
}

void FormLabel::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->pos().x(), event->pos().y());
}

FormCanvas::FormCanvas(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void FormCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    emit paint(p, event->rect());
}

QToolButton* makeBevelButton(QWidget* parent, const QString& caption, bool toggle) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setCheckable(toggle);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

DisclosureTriangle::DisclosureTriangle(QWidget* parent)
    : QToolButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setArrowType(Qt::RightArrow);
    connect(this, &QToolButton::toggled, this,
            [this](bool open) { setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
}

void DisclosureTriangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    QPolygonF triangle;
    if (isOpen())
        triangle << r.topLeft() << r.topRight() << QPointF(r.center().x(), r.bottom());
    else
        triangle << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    QColor colour = palette().color(QPalette::Active, QPalette::WindowText);
    colour.setAlphaF(isEnabled() ? (isDown() ? 1.0 : 0.7) : 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(triangle);
}

FormTabPanel::FormTabPanel(QWidget* parent)
    : QWidget(parent)
    , bar_(new QTabBar(this))
    , stack_(new QStackedWidget(this)) {
    bar_->setExpanding(false);
    bar_->setDrawBase(true);
    // The keyboard reaches the panel through its tabs: the bar has the focus, the panel none. A
    // panel that handed its focus on to the bar would be a compound widget to the toolkit, which
    // then moves it in the keyboard order together with whatever follows the bar there and cuts
    // the controls of its pages out of the window's order.
    setFocusPolicy(Qt::NoFocus);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        stack_->setCurrentIndex(index);
        emit pageChanged(index);
    });
    layoutPages();
}

void FormTabPanel::setPages(const QStringList& captions) {
    while (bar_->count() > 0)
        bar_->removeTab(0);
    while (QWidget* old = stack_->widget(0)) {
        stack_->removeWidget(old);
        delete old;
    }
    for (const QString& caption : captions) {
        stack_->addWidget(new QWidget(stack_));
        bar_->addTab(caption);
    }
    layoutPages();
}

void FormTabPanel::setSmallTabs(bool small) {
    small_ = small;
    applyTabStyle();
}

void FormTabPanel::applyTabStyle() {
    if (!small_) {
        bar_->setStyleSheet(QString());
        return;
    }
    // A style sheet sets the bar's font too, so it names the panel's text size.
    const QFont f = font();
    const QString size = f.pixelSize() > 0 ? QStringLiteral("%1px").arg(f.pixelSize())
                                           : QStringLiteral("%1pt").arg(f.pointSizeF());
    bar_->setStyleSheet(QStringLiteral("QTabBar { font-size: %1; }"
                                       " QTabBar::tab { padding: 3px 5px; margin-right: 1px;"
                                       " border: 1px solid #a0a0a0; border-bottom: none;"
                                       " border-top-left-radius: 3px; border-top-right-radius: 3px;"
                                       " background: #e2e2e2; }"
                                       " QTabBar::tab:selected { background: #fafafa; }")
                            .arg(size));
}

void FormTabPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && small_) applyTabStyle();
}

int FormTabPanel::pageCount() const {
    return stack_->count();
}

QWidget* FormTabPanel::page(int index) const {
    return stack_->widget(index);
}

int FormTabPanel::currentPage() const {
    return stack_->currentIndex();
}

void FormTabPanel::setCurrentPage(int index) {
    bar_->setCurrentIndex(index);
}

void FormTabPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void FormTabPanel::layoutPages() {
    bar_->setGeometry(0, 0, width(), kBarHeight);
    stack_->setGeometry(0, kBarHeight, width(), qMax(0, height() - kBarHeight));
    for (int i = 0; i < stack_->count(); ++i)
        stack_->widget(i)->setGeometry(QRect(QPoint(0, 0), stack_->size()));
}

void setBackgroundColour(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}
