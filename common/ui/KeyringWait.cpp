#include "common/ui/KeyringWait.h"

#include "common/platform/CredentialStore.h"
#include "common/ui/QuietShow.h"
#include "common/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

KeyringWait::KeyringWait(QString program)
    : program_(program.isEmpty() ? QCoreApplication::applicationName() : std::move(program)) {
    if (QWidget* active = QApplication::activeWindow()) lastActive_ = active;
    if (qApp) qApp->installEventFilter(this);
    CredentialStore::setWaitNote([this](bool waiting) { showNote(waiting); });
}

KeyringWait::~KeyringWait() {
    CredentialStore::setWaitNote({});
    if (qApp) qApp->removeEventFilter(this);
    delete note_;
}

QString KeyringWait::noteText(const QString& program) {
    return QStringLiteral("%1 is waiting for the keyring to answer.").arg(program);
}

QLabel* KeyringWait::note() const {
    return note_ && note_->isVisible() ? note_.data() : nullptr;
}

bool KeyringWait::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w != note_) lastActive_ = w;
    } else if (event->type() == QEvent::Close && watched == note_ && waiting_) {
        if (event->spontaneous()) {
            // The operator closed it: not again in this wait.
            dismissed_ = true;
        } else {
            // The program closes all its windows (a quit that waits for the keyring): the close goes
            // on, as one refused would stop the closing of the others, and the note comes back at
            // once, where it stood, for as long as the wait lasts.
            QTimer::singleShot(0, note_, [this] {
                if (waiting_ && !dismissed_ && note_ && !note_->isVisible()) QuietShow::ShowWithoutKeyboard(note_);
            });
        }
    }
    return false;
}

void KeyringWait::showNote(bool waiting) {
    waiting_ = waiting;
    if (!waiting) {
        dismissed_ = false;
        if (note_) note_->hide();
        return;
    }
    show();
}

void KeyringWait::show() {
    if (!note_) {
        note_ = new QLabel(noteText(program_));
        note_->setObjectName(QStringLiteral("KeyringNote"));
        note_->setWindowTitle(program_);
        note_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // The program's end does not wait for it, nor does its closing count as the last window's.
        note_->setAttribute(Qt::WA_QuitOnClose, false);
        note_->setMargin(12);
    }
    if (note_->isVisible()) return;
    note_->adjustSize();
    place();
    QuietShow::ShowWithoutKeyboard(note_);
    note_->repaint();
}

const QWidget* KeyringWait::over() const {
    const QWidget* active = QApplication::activeWindow();
    if (active && active != note_) return active;
    if (lastActive_) return lastActive_;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != note_ && w->isVisible() && w->windowType() == Qt::Window) return w;
    return nullptr;
}

void KeyringWait::place() {
    const QWidget* at = over();
    const QScreen* screen = at && at->screen() ? at->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect window = at ? at->frameGeometry() : area;
    const QSize size = note_->size().grownBy(WindowPlacement::FrameOf(note_));
    QPoint p = window.center() - QPoint(size.width() / 2, size.height() / 2);
    p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    note_->move(p);
}
