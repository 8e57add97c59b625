#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

// What the windows do while a keyring call is out. A read goes on without holding anything (its
// answer comes to a handler): every window takes what the operator types as typed. A call that
// waits for its answer (a save's write the operator asked for; a keyring showing its own prompt may
// keep it waiting half a minute) holds the window it came from: no clicks, keys, shortcuts or
// closing until the answer is there, so a save cannot start twice or its window go away under it,
// while every other window stays usable; the Quit command alone is taken from every window (the
// call then gives up within the quit's bound). After a moment a note, which takes no keyboard, says
// what the program waits for; it claims no prompt, as the store's client does not say whether the
// keyring shows one. One per program, installed for its lifetime.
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
