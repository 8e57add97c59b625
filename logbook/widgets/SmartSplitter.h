#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class CanvasSmartSplitterDebugger;
class QPainter;

// A thin bar that paints its grip and that the user drags to move and resize the controls attached
// to it, within limits and optionally in proportion to the window. A window places it like any
// control of its form and gives it its settings (the public fields below) before it is shown.
//
// Opening runs when the bar is first shown, or earlier at the first operation that needs it: it
// takes the orientation from the bar's shape (taller than wide: a vertical bar, moving left and
// right), raises `Open`, where the window attaches its controls (or, when it attaches none, the
// bar attaches the controls beside it), and derives the limits. Closing runs when the bar's window
// has been closed; it detaches everything and raises `Close`.
//
// Positions, limits and control places are window coordinates (the form's content widget), also
// for controls inside containers. The bar moves controls through the anchoring of their container,
// so a window resize keeps the layout the bar made; a window calls `behave` from its resize
// handling, which runs after the anchoring.
//
// Control kinds decide the flags that attaching suggests; the form engine names a control's kind
// in its dynamic property "formKind" (see WindowControls::kindOf), else the Qt class tells it.
class SmartSplitter : public QWidget {
    Q_OBJECT
public:
    explicit SmartSplitter(QWidget* parent = nullptr);
    ~SmartSplitter() override;

    // Public operations, in the order windows know them.
    virtual void attachNearbyControls();
    virtual void attach(QWidget* control);
    virtual void setMaxLimit(int limit);
    virtual void setMinLimit(int limit);
    virtual void setMaxLimitOffset(int offset);
    virtual void setMinLimitOffset(int offset);
    virtual void resetPosition();
    virtual void setPosition(int position);
    virtual void moveDistance(int distance, bool relayout);
    virtual void setMaxAttachedControl(QWidget* control, bool onlyIfFarther);
    virtual void setMinAttachedControl(QWidget* control, bool onlyIfFarther);
    virtual void setAttachedControlMinSizeVisible(QWidget* control, int size);
    virtual void setAttachedControlShouldResize(QWidget* control, bool value);
    virtual void setAttachedControlShouldMove(QWidget* control, bool value);
    virtual void behave();
    virtual void unAttach(QWidget* control, bool quiet);
    // The value is a number in a variant; a double is what the bar keeps.
    virtual void setProportion(const QVariant& value);
    virtual void setAttachedControlShouldCenter(QWidget* control, bool value);
    virtual void unAttachAllControls();
    // Sets `MinLimitOffset` so that the bar stops at the control's far edge.
    virtual void setMinLimitOffset(QWidget* control);
    virtual double proportion();
    virtual int position();
    virtual void setDebug(bool on);
    virtual void setConceal(bool concealed);
    // Sets `MaxLimitOffset` so that the bar's far edge stops at the control's near edge.
    virtual void setMaxLimitOffset(QWidget* control);
    virtual void setHandleType(int type);
    virtual void setAttachedControlNormallyVisible(QWidget* control, bool value);

    // Settings the window gives in its layout (all start 0 or false).
    bool handleLarge = false;
    int MaxLimit = 0;
    int MinLimit = 0;
    int MaxLimitOffset = 0;
    int MinLimitOffset = 0;
    bool StayProportional = false;
    bool handleDimple = false;
    int handleCount = 0;
    bool doNotAttachEmbeddedControls = false;
    bool StopAtMinOffset = false;
    bool StopAtMaxOffset = false;
    bool showWarningsDialogs = false;
    bool DisableLiveDrag = false;

signals:
    void Open();
    void Close();
    // x and y relative to the bar.
    void MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    void MouseEnter();
    void Paint(QPainter& g);
    // The signed distance the bar moved, negative towards the min side (left or up).
    void Moved(int distance);

protected:
    int mouseDownX = 0;
    int mouseDownY = 0;
    int positionAtOpen = 0;
    int windowSizeAtOpen = 0;
    int windowSizeLast = 0;
    double proportionValue = 0;
    double proportionAtOpen = 0;
    int positionAtMouseDown = 0;
    bool mouseDownTriggered = false;
    bool SwapOrientation = false;
    bool minLimitOffsetPropSet = false;
    bool minLimitPropSet = false;

    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    friend struct SmartSplitterInspector; // lets the tests read the state below

    bool isVertical = false;
    QColor colorLight;
    QColor colorDark;
    QList<QPointer<QWidget>> attachedControl;
    QList<int> attachedControlMinSizeVisible;
    QPointer<QWidget> maxAttachedControl;
    QPointer<QWidget> minAttachedControl;
    QList<bool> attachedControlShouldResize;
    QList<bool> attachedControlShouldMove;
    QList<bool> attachedControlBehind;
    bool atMinLimit = false;
    bool atMaxLimit = false;
    QList<bool> attachedControlShouldCenter;
    QColor colorMediumDisabled;
    QColor colorLightDisabled;
    QColor colorMedium;
    double dimplePixelValue[6][6] = {}; // [column][row], 1 to 5 used
    QColor colorDarkDisabled;
    double dimplePixelValueDisabled[6][6] = {};
    bool conceal = false;
    bool Debug = false;
    bool maxLimitOffsetPropSet = false;
    bool maxLimitPropSet = false;
    int HandleType = 0;
    bool backgroundDark = false;
    QList<int> attachedControlSize;
    bool initializedSmartSplitter = false;
    QList<bool> attachedControlNormallyVisible;
    QPointer<CanvasSmartSplitterDebugger> debugCanvas;
    int proportionMin = 0;
    int proportionMax = 0;
    bool initializingSmartSplitter = false;

    // Opening and closing.
    void initializeSmartSplitter();
    void closeSmartSplitter();
    bool closePending_ = false;

    // Attaching.
    bool suggestWhetherControlShouldResize(QWidget* control) const;
    int suggestMinSizeControlShouldBeVisible(QWidget* control) const;
    int suggestOffsetSizeForControl(QWidget* control) const;
    bool controlCommonlyHasEmbeddedControls(QWidget* control) const;
    void warningForControlNotAttached(QWidget* control, const QString& operation);
    bool warningIfNonAttached(const QString& operation);
    int indexOfAttached(const QWidget* control) const;
    void removeAttachedAt(int index);

    // Moving.
    // A layout for the window's size (behave) holds for that size only: the places it gives, the
    // limit it snaps onto and the proportion it keeps are not the operator's, so a later size
    // lays out from the operator's last move again. Every other move lasts.
    bool lasting_ = true;
    void layout(bool lasting);
    void place(QWidget* control, const QRect& rect) const;
    void adjustAttachedControls(int distance, bool relayout);
    void assignLimits();
    // The bar's place at `position` between `proportionMin` and `proportionMax`; with an empty
    // range the place it had.
    double placeInRange(int position) const;

    // Drawing.
    void assignCursor();
    void drawHandle(QPainter& g);
    void drawBar(QPainter& g, int x, int y);
    void drawDimple(QPainter& g, int x, int y);
    bool dimmed() const;
    bool texturedBackground() const;

    // The debug overlay.
    void refreshDebugCanvas(bool clear);

    // Geometry in window coordinates: the bar's and a control's coordinate (left of a vertical bar,
    // top of a horizontal one) and size along the bar's direction of movement.
    QWidget* form() const;
    int windowSize() const;
    int coordinateOf(const QWidget* control) const;
    int sizeOf(const QWidget* control) const;
    int thickness() const;
};
