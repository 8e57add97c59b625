#include "common/ui/RadioBevel.h"

#include "common/platform/Clock.h"

#include <QMouseEvent>

RadioBevel::RadioBevel(QWidget* parent)
    : QToolButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

std::function<qint64()>& RadioBevel::tickSource() {
    static std::function<qint64()> source;
    return source;
}

qint64 RadioBevel::ticks() {
    if (tickSource()) return tickSource()();
    return Clock::nowUtc().toMSecsSinceEpoch() * 60 / 1000;
}

void RadioBevel::press() {
    held_ = true;
    setDown(true);
    tick = ticks();
}

void RadioBevel::release() {
    if (!held_) return;
    held_ = false;
    setDown(false);
    if (ticks() - tick > kShortTicks)
        emit longPush();
    else
        emit shortPush();
}

void RadioBevel::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    press();
}

void RadioBevel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    release();
}

void RadioBevel::mouseMoveEvent(QMouseEvent* e) {
    // Held is held wherever the pointer goes; the toolkit's own tracking would draw it up.
    e->accept();
}
