#include "FormControls.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

QColor rgb(const char* hex) {
    return QColor(QStringLiteral("#") + QLatin1String(hex));
}

QFont formFont(const QString& family, int points, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!family.isEmpty()) {
        const QString f = family.toLower();
        const bool mono = f == "courier" || f == "andale mono" || f == "monaco" || f.contains("mono");
        font.setFamily(family);
        if (mono) {
            font.setStyleHint(QFont::Monospace);
            font.setFamilies({family, QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"),
                              QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
            font.setFixedPitch(true);
        }
    }
    font.setPixelSize(points);
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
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
