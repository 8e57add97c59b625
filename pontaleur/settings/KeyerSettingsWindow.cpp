#include "pontaleur/settings/KeyerSettingsWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace pontaleur {

KeyerSettingsWindow::KeyerSettingsWindow(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

void KeyerSettingsWindow::PushCancel_Action() {
    close();
}

bool KeyerSettingsWindow::_WindowHide_Action() {
    hide();
    return true;
}

// The router's "Hide" reaches this window while it is in front.
bool KeyerSettingsWindow::menuAction(const QString& name, int) {
    if (name == QLatin1String("WindowHide")) return _WindowHide_Action();
    return false;
}

bool KeyerSettingsWindow::hasMenuHandler(const QString& name) const {
    return name == QLatin1String("WindowHide");
}

void KeyerSettingsWindow::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        Event_Close();
    }
    event->accept();
}

void KeyerSettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && PushCancel) {
        PushCancel->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QWidget::keyPressEvent(event);
}

} // namespace pontaleur
