#pragma once

#include <QToolButton>

#include <functional>

// A bevel button that tells a short press from a long one, as the front-panel keys of a radio do
// (a tap and a hold). It shows itself held while the mouse button is down and, on the release
// (wherever the pointer is by then), raises shortPush for a press of at most 30 ticks of 1/60 s
// and longPush for a longer one. It raises no clicked(): its owner binds only the two pushes.
//
// Its pressed look (`value`, the checked state) is the owner's to set, for a state the button
// shows; a press does not change it.
class RadioBevel final : public QToolButton {
    Q_OBJECT
public:
    explicit RadioBevel(QWidget* parent = nullptr);

    // The tick count (1/60 s) of the last press; 0 before the first.
    qint64 tick = 0;
    // Whether the button is held now.
    bool held() const { return held_; }

    // The tick counter the buttons read: by default the program clock (Clock, which a test can fix
    // and move on) in sixtieths of a second.
    static std::function<qint64()>& tickSource();
    static qint64 ticks();
    // Presses longer than this many ticks are long.
    static constexpr qint64 kShortTicks = 30;

    // The press and the release, as the mouse gives them (tests drive them directly too).
    void press();
    void release();

signals:
    void shortPush();
    void longPush();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    bool held_ = false;
};
