// Attaching controls to the splitter: by the window, by position, and with the controls inside them.
#include "logbook/widgets/SmartSplitter.h"

#include "logbook/widgets/CanvasSmartSplitterDebugger.h"
#include "common/platform/Notifier.h"
#include "logbook/widgets/WindowControls.h"

#include <cstdlib>

using WindowControls::Kind;

namespace {

const QString kTwoLineEnds = QStringLiteral("\n\n");

} // namespace

int SmartSplitter::indexOfAttached(const QWidget* control) const {
    if (!control) return -1;
    for (int i = 0; i < attachedControl.size(); ++i)
        if (attachedControl[i] == control) return i;
    return -1;
}

void SmartSplitter::attach(QWidget* control) {
    initializeSmartSplitter();
    if (!control || control == this || WindowControls::kindOf(control) == Kind::Line) return;
    QWidget* parent = WindowControls::parentControl(control);
    bool parentAttached = false;
    for (const QPointer<QWidget>& c : attachedControl) {
        if (parent && c == parent) parentAttached = true;
        if (c == control) {
            if (showWarningsDialogs)
                MsgBox(QStringLiteral("The control '%1' is already attached to smartSplitter '%2'.   "
                                      "This attach request will be ignored.")
                           .arg(control->objectName(), objectName()));
            return;
        }
    }
    attachedControl << control;
    attachedControlNormallyVisible << WindowControls::isShown(control);
    attachedControlShouldCenter << false;
    attachedControlMinSizeVisible << suggestMinSizeControlShouldBeVisible(control);
    attachedControlSize << sizeOf(control);

    const QRect c = WindowControls::windowRect(control);
    const bool behind = coordinateOf(control) < coordinateOf(this);
    bool move = false, resize = false;
    if (behind) {
        if (parentAttached) {
            const QRect p = WindowControls::windowRect(parent);
            const int gap = isVertical ? p.left() + p.width() - c.left() - c.width()
                                       : p.top() + p.height() - c.top() - c.height();
            resize = std::abs(gap) < 5 && suggestWhetherControlShouldResize(control);
        } else {
            resize = suggestWhetherControlShouldResize(control);
        }
        setMinAttachedControl(control, true);
    } else {
        if (!parentAttached) {
            move = true;
            resize = suggestWhetherControlShouldResize(control);
        }
        setMaxAttachedControl(control, true);
    }
    attachedControlBehind << behind;
    attachedControlShouldMove << move;
    attachedControlShouldResize << resize;

    const int s = suggestOffsetSizeForControl(control);
    if (behind && !minLimitOffsetPropSet) MinLimitOffset = qMax(MinLimitOffset, s);
    if (!behind && !maxLimitOffsetPropSet) MaxLimitOffset = qMax(MaxLimitOffset, s);

    if (!doNotAttachEmbeddedControls && controlCommonlyHasEmbeddedControls(control))
        for (QWidget* inner : WindowControls::controlsOf(form()))
            if (WindowControls::parentControl(inner) == control) attach(inner);
}

void SmartSplitter::attachNearbyControls() {
    initializeSmartSplitter();
    QWidget* barParent = WindowControls::parentControl(this);
    const Kind parentKind = barParent ? WindowControls::kindOf(barParent) : Kind::Other;
    const bool onPage = parentKind == Kind::TabPanel || parentKind == Kind::PagePanel;
    const QRect b = WindowControls::windowRect(this);
    for (QWidget* control : WindowControls::controlsOf(form())) {
        if (WindowControls::parentControl(control) != barParent) continue;
        if (onPage && WindowControls::pageOf(control) != WindowControls::pageOf(this)) continue;
        const QRect c = WindowControls::windowRect(control);
        // Along the bar (its length) and across it (its thickness), for a vertical bar top/height
        // and left/width.
        const int bA = isVertical ? b.top() : b.left(), bL = isVertical ? b.height() : b.width();
        const int cA = isVertical ? c.top() : c.left(), cL = isVertical ? c.height() : c.width();
        const int bX = isVertical ? b.left() : b.top(), bT = isVertical ? b.width() : b.height();
        const int cX = isVertical ? c.left() : c.top(), cT = isVertical ? c.width() : c.height();
        const bool spans = (bA - 5 < cA && cA < bA + bL + 5) || (bA - 5 < cA + cL && cA + cL < bA + bL + 5) ||
                           (cA - 5 < bA && bA + bL < cA + cL + 5);
        const bool touches = std::abs(bX - cX - cT) < 5 || std::abs(bX + bT - cX) < 5;
        if (spans && touches) attach(control);
    }
}

void SmartSplitter::removeAttachedAt(int i) {
    attachedControl.removeAt(i);
    attachedControlBehind.removeAt(i);
    attachedControlMinSizeVisible.removeAt(i);
    attachedControlNormallyVisible.removeAt(i);
    attachedControlShouldCenter.removeAt(i);
    attachedControlShouldMove.removeAt(i);
    attachedControlShouldResize.removeAt(i);
    attachedControlSize.removeAt(i);
}

void SmartSplitter::unAttach(QWidget* control, bool quiet) {
    const int i = indexOfAttached(control);
    if (i < 0) {
        if (!quiet) warningForControlNotAttached(control, QStringLiteral("unAttach"));
        return;
    }
    removeAttachedAt(i);
    if (controlCommonlyHasEmbeddedControls(control))
        for (QWidget* inner : WindowControls::controlsOf(form()))
            if (WindowControls::parentControl(inner) == control) unAttach(inner, true);
}

void SmartSplitter::unAttachAllControls() {
    attachedControl.clear();
    attachedControlBehind.clear();
    attachedControlMinSizeVisible.clear();
    attachedControlNormallyVisible.clear();
    attachedControlShouldCenter.clear();
    attachedControlShouldMove.clear();
    attachedControlShouldResize.clear();
    attachedControlSize.clear();
    minAttachedControl = nullptr;
    maxAttachedControl = nullptr;
}

void SmartSplitter::setAttachedControlShouldResize(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldResize"));
    attachedControlShouldResize[i] = value;
    if (value) attachedControlShouldCenter[i] = false;
}

void SmartSplitter::setAttachedControlShouldMove(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldMove"));
    attachedControlShouldMove[i] = value;
}

void SmartSplitter::setAttachedControlShouldCenter(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldCenter"));
    attachedControlShouldCenter[i] = value;
    if (value) attachedControlShouldResize[i] = false;
    assignLimits();
    adjustAttachedControls(0, false);
}

void SmartSplitter::setAttachedControlNormallyVisible(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0)
        return warningForControlNotAttached(control, QStringLiteral("setAttachedControlNormallyVisible"));
    attachedControlNormallyVisible[i] = value;
}

void SmartSplitter::setAttachedControlMinSizeVisible(QWidget* control, int size) {
    const int i = indexOfAttached(control);
    if (i < 0)
        return warningForControlNotAttached(control, QStringLiteral("setAttachedControlMinSizeVisible"));
    attachedControlMinSizeVisible[i] = size;
}

void SmartSplitter::setMinAttachedControl(QWidget* control, bool onlyIfFarther) {
    initializeSmartSplitter();
    if (!onlyIfFarther) {
        minAttachedControl = control;
    } else if (control) {
        if (!minAttachedControl || coordinateOf(control) < coordinateOf(minAttachedControl))
            minAttachedControl = control;
    }
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxAttachedControl(QWidget* control, bool onlyIfFarther) {
    initializeSmartSplitter();
    if (!onlyIfFarther) {
        maxAttachedControl = control;
    } else if (control) {
        if (!maxAttachedControl || coordinateOf(maxAttachedControl) + sizeOf(maxAttachedControl) <
                                       coordinateOf(control) + sizeOf(control))
            maxAttachedControl = control;
    }
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(QWidget* control) {
    initializeSmartSplitter();
    if (!control) return;
    assignLimits();
    MinLimitOffset = coordinateOf(control) + sizeOf(control) - MinLimit;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(QWidget* control) {
    initializeSmartSplitter();
    if (!control) return;
    assignLimits();
    MaxLimitOffset = MaxLimit + thickness() - coordinateOf(control);
    refreshDebugCanvas(true);
}

bool SmartSplitter::suggestWhetherControlShouldResize(QWidget* control) const {
    const Kind kind = WindowControls::kindOf(control);
    if (auto* other = qobject_cast<SmartSplitter*>(control))
        if ((other->width() < other->height()) == isVertical) return false;
    const Anchors a = WindowControls::anchorsOf(control);
    if (isVertical && hasAnchor(a, Anchor::Left) && hasAnchor(a, Anchor::Right)) return true;
    if (!isVertical && hasAnchor(a, Anchor::Top) && hasAnchor(a, Anchor::Bottom)) return true;
    switch (kind) {
    case Kind::Separator:
    case Kind::Rectangle:
    case Kind::Placard:
    case Kind::ImageWell:
    case Kind::Canvas:
    case Kind::ListBox:
        return true;
    case Kind::TextArea:
        if (isVertical || WindowControls::isMultiLine(control)) return true;
        break;
    case Kind::StaticText:
        if (!isVertical && WindowControls::isMultiLine(control)) return true;
        break;
    case Kind::PopupMenu:
        if (isVertical) return true;
        break;
    case Kind::GroupBox:
    case Kind::PagePanel:
    case Kind::TabPanel:
        return true;
    default:
        break;
    }
    return false;
}

int SmartSplitter::suggestMinSizeControlShouldBeVisible(QWidget* control) const {
    switch (WindowControls::kindOf(control)) {
    case Kind::ListBox:
        return 20;
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::PopupMenu:
        return isVertical ? 18 : 2;
    case Kind::TextArea:
        return isVertical ? 20 : 2;
    case Kind::GroupBox:
    case Kind::PagePanel:
    case Kind::TabPanel:
        return 28;
    default:
        return 2;
    }
}

int SmartSplitter::suggestOffsetSizeForControl(QWidget* control) const {
    switch (WindowControls::kindOf(control)) {
    case Kind::TabPanel:
        return 140;
    case Kind::GroupBox:
    case Kind::PagePanel:
        return 100;
    case Kind::ListBox:
        if (isVertical) return 86;
        return WindowControls::hasHorizontalScrollBar(control) ? 66 : 30;
    case Kind::TextArea:
        if (isVertical) return WindowControls::hasVerticalScrollBar(control) ? 80 : 60;
        return WindowControls::isMultiLine(control) && WindowControls::hasHorizontalScrollBar(control) ? 46
                                                                                                       : 30;
    case Kind::CheckBox:
    case Kind::RadioButton:
        return isVertical ? 60 : 30;
    case Kind::PopupMenu:
    case Kind::StaticText:
        return isVertical ? 40 : 30;
    default:
        return 30;
    }
}

bool SmartSplitter::controlCommonlyHasEmbeddedControls(QWidget* control) const {
    switch (WindowControls::kindOf(control)) {
    case Kind::TabPanel:
    case Kind::PagePanel:
    case Kind::GroupBox:
    case Kind::Canvas:
    case Kind::Rectangle:
    case Kind::TextArea:
    case Kind::ListBox:
        return true;
    default:
        return false;
    }
}

void SmartSplitter::warningForControlNotAttached(QWidget* control, const QString& operation) {
    if (!showWarningsDialogs) return;
    if (control)
        MsgBox(QStringLiteral(
                   "The control '%1' passed to the SmartSplitter '%2' method '%3' has not been attached.")
                   .arg(control->objectName(), objectName(), operation) +
               kTwoLineEnds + QStringLiteral("Control must be attached BEFORE calling this method."));
    else
        MsgBox(QStringLiteral("The control passed to the SmartSplitter '%1' method '%2' is NIL.")
                   .arg(objectName(), operation) +
               kTwoLineEnds + QStringLiteral("Don't go calling this method with nonexistent controls!"));
}

bool SmartSplitter::warningIfNonAttached(const QString& operation) {
    if (!attachedControl.isEmpty()) return false;
    if (showWarningsDialogs)
        MsgBox(QStringLiteral("SmartSplitter '%1' method '%2' WARNING:").arg(objectName(), operation) +
               kTwoLineEnds +
               QStringLiteral(
                   "All controls should be attached BEFORE calling this method.   Call will be ignored."));
    return true;
}
