// Dragging the splitter: the move engine with its limits, stops and snapping, the layout of the
// attached controls, the limits taken from the outermost controls, and the proportional place.
#include "logbook/widgets/SmartSplitter.h"

#include "logbook/widgets/CanvasSmartSplitterDebugger.h"
#include "common/platform/Notifier.h"
#include "logbook/widgets/WindowControls.h"

#include <QMouseEvent>

void SmartSplitter::mousePressEvent(QMouseEvent* event) {
    if (conceal || event->button() != Qt::LeftButton) {
        // Refused: the press goes on to the window, and the bar gets no drag and no release.
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    assignLimits();
    mouseDownTriggered = true;
    mouseDownX = at.x();
    mouseDownY = at.y();
    positionAtMouseDown = coordinateOf(this);
    refreshDebugCanvas(true);
    emit MouseDown(at.x(), at.y());
    event->accept();
}

void SmartSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!mouseDownTriggered) return QWidget::mouseMoveEvent(event);
    // The point is relative to the bar, which the earlier steps have moved: the point grabbed
    // stays under the pointer until a limit stops the bar.
    const QPoint at = event->position().toPoint();
    moveDistance(isVertical ? at.x() - mouseDownX : at.y() - mouseDownY, false);
    if (debugCanvas) debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    emit MouseDrag(at.x(), at.y());
}

void SmartSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!mouseDownTriggered || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    if (DisableLiveDrag) {
        const int d = position() - positionAtMouseDown;
        adjustAttachedControls(d, false);
        emit Moved(d);
    }
    mouseDownTriggered = false;
    if (DisableLiveDrag) window()->update();
    refreshDebugCanvas(true);
    emit MouseUp(at.x(), at.y());
}

void SmartSplitter::moveDistance(int distance, bool relayout) {
    initializeSmartSplitter();
    if (MinLimit == 9999) MinLimit = 0;
    const int c = coordinateOf(this);
    if (relayout && StayProportional)
        distance = int(proportionMin + (proportionMax - proportionMin) * proportionValue - c);

    // Min end: the outer half of the stop zone snaps onto the limit, the inner half stops. A bar
    // that a layout for the window's size pushed onto a limit is not left there by the operator:
    // it stays on it no longer than that size.
    const bool lasting = lasting_ || !relayout;
    if ((c + distance < MinLimit + MinLimitOffset / 2.0 || (atMinLimit && relayout)) && !StopAtMinOffset) {
        if (lasting) atMinLimit = true;
        distance = MinLimit - c;
    } else {
        if (lasting) atMinLimit = false;
        if (c + distance < MinLimit + MinLimitOffset) distance = MinLimit + MinLimitOffset - c;
    }
    // Max end, the same mirrored.
    if ((MaxLimit - MaxLimitOffset / 2.0 < c + distance || (atMaxLimit && relayout)) && !StopAtMaxOffset) {
        if (lasting) atMaxLimit = true;
        distance = MaxLimit - c;
    } else {
        if (lasting) atMaxLimit = false;
        if (MaxLimit - MaxLimitOffset < c + distance) distance = MaxLimit - MaxLimitOffset - c;
    }
    // Hard limits; when they cross, the maximum wins.
    if (c + distance < MinLimit) distance = MinLimit - c;
    if (MaxLimit < c + distance) distance = MaxLimit - c;

    if (lasting) proportionValue = qBound(0.0, placeInRange(c + distance), 1.0);

    if (distance == 0 && !relayout) return;
    QRect r = WindowControls::windowRect(this);
    r.translate(isVertical ? distance : 0, isVertical ? 0 : distance);
    place(this, r);
    if (mouseDownTriggered && Debug && debugCanvas) debugCanvas->clearP();
    if (!DisableLiveDrag) {
        adjustAttachedControls(distance, relayout);
        emit Moved(distance);
    } else if (relayout) {
        adjustAttachedControls(distance, true);
    }
}

void SmartSplitter::adjustAttachedControls(int distance, bool relayout) {
    const int P = coordinateOf(this);
    const int T = thickness();
    for (int i = 0; i < attachedControl.size(); ++i) {
        QWidget* C = attachedControl[i];
        if (!C) continue;
        const QRect r = WindowControls::windowRect(C);
        const int coordinate = isVertical ? r.left() : r.top();
        const int size = isVertical ? r.width() : r.height();
        int newCoordinate = coordinate, newSize = size;
        const bool move = attachedControlShouldMove[i], resize = attachedControlShouldResize[i];
        if (attachedControlBehind[i]) {
            if (attachedControlShouldCenter[i]) {
                newCoordinate = int(MinLimit + T / 2.0 + (P - MinLimit) / 2.0 - size / 2.0);
            } else {
                if (move) newCoordinate = coordinate + distance;
                if (resize) newSize = size + distance;
            }
        } else {
            if (attachedControlShouldCenter[i]) {
                newCoordinate = int((P + T) + (MaxLimit - P - T) / 2.0 - size / 2.0);
            } else {
                if (move) newCoordinate = coordinate + distance;
                if (resize) newSize = size - distance;
            }
        }
        // A control that collapses is hidden before it shrinks.
        if (newSize < 1 && WindowControls::isShown(C)) C->hide();
        if (newSize != size || newCoordinate != coordinate) {
            QRect n = r;
            if (isVertical)
                n = QRect(newCoordinate, r.top(), newSize, r.height());
            else
                n = QRect(r.left(), newCoordinate, r.width(), newSize);
            place(C, n);
        }
        bool show = newSize >= 1 && newSize >= attachedControlMinSizeVisible[i];
        const QRect now = WindowControls::windowRect(C);
        if (!move && !resize) {
            // The bar covers it: within 1 pixel of a vertical bar, 2 of a horizontal one.
            const int tolerance = isVertical ? 1 : 2;
            const int near = isVertical ? now.left() : now.top();
            const int far = near + (isVertical ? now.width() : now.height());
            if (attachedControlBehind[i] ? far > P + tolerance : near < P + T - tolerance) show = false;
        }
        if (!qobject_cast<SmartSplitter*>(C))
            if (QWidget* parent = WindowControls::parentControl(C)) {
                const QRect p = WindowControls::windowRect(parent);
                if (now.left() < p.left() || now.left() + now.width() > p.left() + p.width() ||
                    now.top() < p.top() || now.top() + now.height() > p.top() + p.height())
                    show = false;
            }
        if (show) {
            if (!WindowControls::isShown(C) && attachedControlNormallyVisible[i]) C->show();
        } else if (WindowControls::isShown(C)) {
            C->hide();
        }
        if (debugCanvas) debugCanvas->markControl(C);
    }
    if (relayout) return;
    for (int i = 0; i < attachedControl.size(); ++i)
        if (auto* nested = qobject_cast<SmartSplitter*>(attachedControl[i].data()))
            if (nested->isVertical == isVertical) nested->behave();
}

void SmartSplitter::assignLimits() {
    if (MinLimit == 9999) MinLimit = 0;
    if (minAttachedControl) {
        proportionMin = coordinateOf(minAttachedControl) - thickness();
        if (!minLimitPropSet) MinLimit = proportionMin;
    }
    if (maxAttachedControl) {
        proportionMax = coordinateOf(maxAttachedControl) + sizeOf(maxAttachedControl);
        if (!maxLimitPropSet) MaxLimit = proportionMax;
    } else {
        proportionMax = windowSize() + MaxLimit - windowSizeLast;
        if (!maxLimitPropSet) MaxLimit = proportionMax;
    }
    windowSizeLast = windowSize();
}

void SmartSplitter::place(QWidget* control, const QRect& rect) const {
    if (lasting_)
        WindowControls::setWindowRect(control, rect);
    else
        WindowControls::setWindowRectForThisSize(control, rect);
}

void SmartSplitter::behave() {
    layout(false);
}

void SmartSplitter::layout(bool lasting) {
    initializeSmartSplitter();
    assignLimits();
    const bool before = lasting_;
    lasting_ = lasting;
    moveDistance(0, true);
    lasting_ = before;
    refreshDebugCanvas(false);
}

void SmartSplitter::setPosition(int position) {
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setPosition"))) return;
    const int old = this->position();
    moveDistance(position - coordinateOf(this), false);
    if (DisableLiveDrag) adjustAttachedControls(this->position() - old, true);
    refreshDebugCanvas(true);
}

int SmartSplitter::position() {
    initializeSmartSplitter();
    return coordinateOf(this);
}

void SmartSplitter::resetPosition() {
    initializeSmartSplitter();
    if (StayProportional) return setProportion(QVariant(proportionAtOpen));
    const Anchors a = WindowControls::anchorsOf(this);
    const bool farEdge = hasAnchor(a, isVertical ? Anchor::Right : Anchor::Bottom);
    setPosition(farEdge ? windowSize() + positionAtOpen - windowSizeAtOpen : positionAtOpen);
}

void SmartSplitter::setProportion(const QVariant& value) {
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setProportion"))) return;
    const double v = value.toDouble();
    const int whole = int(v);
    if (showWarningsDialogs && value.typeId() != QMetaType::Double && whole != 0 && whole != 1) {
        MsgBox(
            QStringLiteral("The value type passed to the SmartSplitter '%1' method 'setProportion' is not a "
                           "single or double.")
                .arg(objectName()) +
            QStringLiteral("\n\nProportion must be referenced as a single or double - double is preferred as "
                           "that is how it is referenced internally."));
        return;
    }
    proportionValue = v;
    atMinLimit = false;
    atMaxLimit = false;
    const bool proportional = StayProportional;
    StayProportional = true;
    // The proportion is the caller's choice: it lasts beyond this size.
    layout(true);
    StayProportional = proportional;
    refreshDebugCanvas(true);
}

double SmartSplitter::proportion() {
    initializeSmartSplitter();
    return proportionValue;
}

void SmartSplitter::setMaxLimit(int limit) {
    initializeSmartSplitter();
    MaxLimit = limit;
    maxAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimit(int limit) {
    initializeSmartSplitter();
    MinLimit = limit;
    minAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(int offset) {
    initializeSmartSplitter();
    MaxLimitOffset = qMax(offset, 0);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(int offset) {
    initializeSmartSplitter();
    MinLimitOffset = qMax(offset, 0);
    refreshDebugCanvas(true);
}

void SmartSplitter::setConceal(bool concealed) {
    initializeSmartSplitter();
    conceal = concealed;
    update();
}
