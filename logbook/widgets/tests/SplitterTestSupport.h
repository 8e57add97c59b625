#pragma once

#include "common/ui/Anchoring.h"
#include "logbook/widgets/SmartSplitter.h"
#include "logbook/widgets/WindowControls.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

// Reads the splitter's inner state that the tests check.
struct SmartSplitterInspector {
    SmartSplitter& s;
    bool isVertical() const { return s.isVertical; }
    bool atMinLimit() const { return s.atMinLimit; }
    bool atMaxLimit() const { return s.atMaxLimit; }
    int proportionMin() const { return s.proportionMin; }
    int proportionMax() const { return s.proportionMax; }
    double proportionValue() const { return s.proportionValue; }
    bool initialized() const { return s.initializedSmartSplitter; }
    bool minLimitOffsetPropSet() const { return s.minLimitOffsetPropSet; }
    bool maxLimitOffsetPropSet() const { return s.maxLimitOffsetPropSet; }
    bool maxLimitPropSet() const { return s.maxLimitPropSet; }
    bool debug() const { return s.Debug; }
    bool backgroundDark() const { return s.backgroundDark; }
    QWidget* minAttachedControl() const { return s.minAttachedControl; }
    QWidget* maxAttachedControl() const { return s.maxAttachedControl; }
    QList<QWidget*> attached() const {
        QList<QWidget*> out;
        for (const auto& c : s.attachedControl)
            out << c.data();
        return out;
    }
    int count() const { return int(s.attachedControl.size()); }
    int at(QWidget* c) const {
        const int i = s.indexOfAttached(c);
        EXPECT_GE(i, 0) << c->objectName().toStdString() << " is not attached";
        return i;
    }
    bool behind(QWidget* c) const { return s.attachedControlBehind[at(c)]; }
    bool moves(QWidget* c) const { return s.attachedControlShouldMove[at(c)]; }
    bool resizes(QWidget* c) const { return s.attachedControlShouldResize[at(c)]; }
    bool centres(QWidget* c) const { return s.attachedControlShouldCenter[at(c)]; }
    int minSizeVisible(QWidget* c) const { return s.attachedControlMinSizeVisible[at(c)]; }
    bool normallyVisible(QWidget* c) const { return s.attachedControlNormallyVisible[at(c)]; }
    // The grip's design-time state, to check a layout's values do not last.
    double dimple(int column, int row) const { return s.dimplePixelValue[column][row]; }
    double dimpleDisabled(int column, int row) const { return s.dimplePixelValueDisabled[column][row]; }
};

// A plain window of a given size whose controls are anchored like a form's: each test builds the
// controls it needs, at window coordinates.
struct TestForm {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Anchoring* anchoring;

    explicit TestForm(QSize size = QSize(400, 300)) {
        window->resize(size);
        anchoring = new Anchoring(window.get(), size);
    }

    // A control of type T on the window, or inside `parent` (at window coordinates all the same).
    template <class T>
    T* add(const QString& name, const QRect& rect, Anchors anchors = Anchor::Left | Anchor::Top,
           QWidget* parent = nullptr) {
        auto* c = new T(parent ? parent : window.get());
        c->setObjectName(name);
        if (parent) {
            c->setGeometry(rect.translated(-WindowControls::windowRect(parent).topLeft()));
        } else {
            anchoring->add(c, rect, anchors);
        }
        return c;
    }

    void showActive() {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
};

// The window's handler of the bar's Open event that attaches `controls` in order.
inline void attachAtOpen(SmartSplitter* bar, const QList<QWidget*>& controls) {
    QObject::connect(bar, &SmartSplitter::Open, [bar, controls] {
        for (QWidget* c : controls)
            bar->attach(c);
    });
}

inline QRect at(const QWidget* c) {
    return WindowControls::windowRect(c);
}

// A drag of a bar with the mouse: pressed at a point of the bar, then moved by distances from the
// press point in window pixels, the way a user's pointer moves while the bar follows it.
class Drag {
public:
    Drag(SmartSplitter* bar, QPoint pressAt)
        : bar_(bar)
        , press_(pressAt + at(bar).topLeft())
        , local_(pressAt) {
        QTest::mousePress(bar_, Qt::LeftButton, {}, pressAt);
    }
    // Local points of (0, 0) mean the bar's centre to QTest: tests press away from the corner.
    void by(int dx, int dy) {
        local_ = press_ + QPoint(dx, dy) - at(bar_).topLeft();
        QTest::mouseMove(bar_, local_);
    }
    void release() { QTest::mouseRelease(bar_, Qt::LeftButton, {}, local_); }

private:
    SmartSplitter* bar_;
    QPoint press_, local_;
};
