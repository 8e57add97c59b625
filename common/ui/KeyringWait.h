#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

// What the windows do while a keyring call is out. Nothing the programs ask the keyring holds
// anything: a read's answer comes to a handler and a write is handed over, so every window takes
// what the operator types as typed. After a moment a note, which takes no keyboard, says what the
// program waits for; it claims no prompt, as the store's client does not say whether the keyring
// shows one. One per program, installed for its lifetime. The hold it installs (the asking
// window's input kept back, the Quit command taken from every window) applies only to the
// waiting calls, which the test programs alone still use.
class KeyringWait : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kNoteText = "Waiting for the keyring to answer.";

    KeyringWait();
    ~KeyringWait() override;

    // The note while it is up, else nullptr.
    QLabel* note() const;
    // Whether the input of `window` waits now.
    bool isHeld(const QWidget* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hold(bool waiting);
    void showNote(bool waiting);

    struct Hold {
        QPointer<QWidget> window;
        bool all = false; // a call from no window: every window's input waits, as at start-up
    };
    QList<Hold> held_; // the innermost call's last
    QList<QPointer<QWidget>> closedMeanwhile_; // by the quit, deleted once the calls have returned
    QPointer<QLabel> note_;
};
