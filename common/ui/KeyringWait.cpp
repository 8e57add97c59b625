#include "common/ui/KeyringWait.h"

#include "common/platform/CredentialStore.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

KeyringWait::KeyringWait() {
    CredentialStore::setWaitNote([this](bool waiting) { showNote(waiting); });
}

KeyringWait::~KeyringWait() {
    CredentialStore::setWaitNote({});
    delete note_;
}

QLabel* KeyringWait::note() const {
    return note_ && note_->isVisible() ? note_.data() : nullptr;
}

void KeyringWait::showNote(bool waiting) {
    if (!waiting) {
        if (note_) note_->hide();
        return;
    }
    if (!note_) {
        note_ = new QLabel(QString::fromLatin1(kNoteText));
        note_->setObjectName(QStringLiteral("KeyringNote"));
        note_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        note_->setMargin(12);
    }
    note_->adjustSize();
    if (QWidget* over = QApplication::activeWindow()) note_->move(over->geometry().center() - note_->rect().center());
    note_->show();
    note_->repaint();
}
