#include "common/ui/KeyState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

KeyState::KeyState() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        setParent(app);
        app->installEventFilter(this);
        if (auto* gui = qobject_cast<QGuiApplication*>(app))
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
                if (s != Qt::ApplicationActive) clear();
            });
    }
}

KeyState& KeyState::instance() {
    static QPointer<KeyState> tracker;
    if (!tracker) tracker = new KeyState();
    return *tracker;
}

bool KeyState::isFunctionKeyDown(int n) const {
    return n >= 1 && n <= 8 && down_[std::size_t(n)];
}

int KeyState::firstFunctionKeyDown() const {
    for (int n = 1; n <= 8; ++n)
        if (down_[std::size_t(n)]) return n;
    return 0;
}

bool KeyState::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int n = key->key() - Qt::Key_F1 + 1;
        // An auto-repeated release is not the key coming up; the same event reaches the filter
        // once per receiver on its way, which changes nothing here.
        if (n >= 1 && n <= 8 && !(type == QEvent::KeyRelease && key->isAutoRepeat()))
            down_[std::size_t(n)] = type == QEvent::KeyPress;
    } else if (type == QEvent::ApplicationDeactivate) {
        clear();
    }
    return QObject::eventFilter(watched, event);
}
