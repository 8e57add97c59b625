// The splitter's opening and closing, and its view of the window's geometry.
#include "logbook/widgets/SmartSplitter.h"

#include "logbook/widgets/Greys.h"

#include "logbook/widgets/CanvasSmartSplitterDebugger.h"
#include "logbook/widgets/WindowControls.h"

#include <QEvent>
#include <QTimer>

namespace {

// Grey levels of a large dimple in percent, rows top to bottom; -1 is a pixel left undrawn.
constexpr int kDimple[5][5] = {{-1, 49, 9, 48, -1},
                               {48, 2, 22, 29, 56},
                               {11, 37, 64, 75, 65},
                               {57, 64, 100, 100, 83},
                               {-1, 75, 96, 84, -1}};
constexpr int kDimpleDisabled[5][5] = {{-1, 62, 42, 62, -1},
                                       {61, 38, 48, 51, 65},
                                       {44, 57, 71, 76, 72},
                                       {67, 70, 88, 89, 80},
                                       {-1, 77, 87, 81, -1}};

} // namespace

SmartSplitter::SmartSplitter(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

SmartSplitter::~SmartSplitter() = default;

void SmartSplitter::initializeSmartSplitter() {
    if (initializedSmartSplitter || initializingSmartSplitter) return;
    initializingSmartSplitter = true;
    isVertical = width() < height();
    maxLimitPropSet = MaxLimit != 0;
    minLimitPropSet = MinLimit != 0;
    maxLimitOffsetPropSet = MaxLimitOffset != 0;
    minLimitOffsetPropSet = MinLimitOffset != 0;
    if (Debug) setDebug(true);
    if (SwapOrientation) isVertical = !isVertical;
    positionAtOpen = coordinateOf(this);
    windowSizeAtOpen = windowSize();
    windowSizeLast = windowSizeAtOpen;
    setAttribute(Qt::WA_MacShowFocusRect, false);
    showWarningsDialogs = false;
    MaxLimitOffset = qMax(MaxLimitOffset, 0);
    MinLimitOffset = qMax(MinLimitOffset, 0);
    atMaxLimit = false;
    atMinLimit = false;
    doNotAttachEmbeddedControls = false;
    if (!minLimitPropSet) MinLimit = 9999;
    backgroundDark = texturedBackground();
    colorLight = greyLevel(backgroundDark ? 0.58 : 0.75);
    colorLightDisabled = greyLevel(backgroundDark ? 0.63 : 0.87);
    colorMedium = greyLevel(backgroundDark ? 0.5 : 0.62);
    colorMediumDisabled = greyLevel(backgroundDark ? 0.55 : 0.82);
    colorDark = greyLevel(backgroundDark ? 0.42 : 0.55);
    colorDarkDisabled = greyLevel(backgroundDark ? 0.5 : 0.7);
    assignCursor();
    if (!maxLimitPropSet) MaxLimit = windowSize() - thickness();
    setHandleType(HandleType);
    const double f = backgroundDark ? 1.0 : 1.1;
    for (int k = 1; k <= 25; ++k) {
        const int y = (k - 1) / 5 + 1, x = (k - 1) % 5 + 1;
        dimplePixelValue[x][y] = kDimple[y - 1][x - 1] / 100.0 * f;
        dimplePixelValueDisabled[x][y] = kDimpleDisabled[y - 1][x - 1] / 100.0 * f;
    }
    unAttachAllControls();
    if (QWidget* top = window(); top != this) top->installEventFilter(this);
    emit Open();
    if (attachedControl.isEmpty()) attachNearbyControls();
    assignLimits();
    proportionValue = placeInRange(coordinateOf(this));
    proportionAtOpen = proportionValue;
    initializedSmartSplitter = true;
    initializingSmartSplitter = false;
}

void SmartSplitter::closeSmartSplitter() {
    unAttachAllControls();
    debugCanvas = nullptr;
    emit Close();
}

void SmartSplitter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    initializeSmartSplitter();
}

void SmartSplitter::changeEvent(QEvent* event) {
    // Normal or dimmed follows the enabled state and the window's activation.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ActivationChange) update();
    QWidget::changeEvent(event);
}

bool SmartSplitter::eventFilter(QObject* watched, QEvent* event) {
    // The window has closed when a close it accepted hides it, which follows at once; a refused
    // close is followed by no hide.
    if (watched == window() && initializedSmartSplitter) {
        if (event->type() == QEvent::Close) {
            closePending_ = true;
            QTimer::singleShot(0, this, [this] { closePending_ = false; });
        } else if (event->type() == QEvent::Hide && closePending_) {
            closePending_ = false;
            closeSmartSplitter();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool SmartSplitter::texturedBackground() const {
    // A dark background is a textured window frame with the bar outside a tab panel; Linux windows
    // have no textured frame.
    return false;
}

double SmartSplitter::placeInRange(int position) const {
    if (proportionMax == proportionMin) return proportionValue;
    return (position - proportionMin) / double(proportionMax - proportionMin);
}

QWidget* SmartSplitter::form() const {
    return WindowControls::formOf(this);
}

int SmartSplitter::windowSize() const {
    const QWidget* f = form();
    if (f == this) return 0;
    return isVertical ? f->width() : f->height();
}

int SmartSplitter::coordinateOf(const QWidget* control) const {
    const QRect r = WindowControls::windowRect(control);
    return isVertical ? r.left() : r.top();
}

int SmartSplitter::sizeOf(const QWidget* control) const {
    const QRect r = WindowControls::windowRect(control);
    return isVertical ? r.width() : r.height();
}

int SmartSplitter::thickness() const {
    return sizeOf(this);
}
