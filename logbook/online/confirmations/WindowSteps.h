#pragma once

#include "common/ui/FormControls.h"
#include "logbook/app/SingleWindow.h"

#include <QColor>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

// The form's content widget in the confirmation windows' background and the design's 12 points
// (screen pixels of its 72-dpi platform), as `window`'s central widget.
inline QWidget* MakeFormContent(QMainWindow* window, const QString& objectName) {
    auto* content = new QWidget(window);
    content->setObjectName(objectName);
    setBackgroundColour(content, QColor(0xF3, 0xFF, 0xE7));
    window->setCentralWidget(content);
    QFont font = content->font();
    font.setPixelSize(12);
    content->setFont(font);
    return content;
}

// The height the menu bar adds above a window's design size.
inline int MenuBarHeight(const QMainWindow* window) {
    return window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0;
}

// Calls `place` whenever `content` is resized: the forms that lay their controls out by hand.
inline void PlaceOnResize(QWidget* content, std::function<void()> place) {
    struct Placer : QObject {
        std::function<void()> f;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) f();
            return false;
        }
    };
    auto* placer = new Placer;
    placer->setParent(content);
    placer->f = std::move(place);
    content->installEventFilter(placer);
}
