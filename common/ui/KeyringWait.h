#pragma once

#include <QObject>
#include <QPointer>

class QLabel;

// What the windows show while a keyring call is out. Nothing the programs ask the keyring holds
// anything: a read's answer comes to a handler and a write is handed over, so every window takes
// what the operator types as typed. After a moment a note, which takes no keyboard, says what the
// program waits for; it claims no prompt, as the store's client does not say whether the keyring
// shows one. One per program, installed for its lifetime.
class KeyringWait : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kNoteText = "Waiting for the keyring to answer.";

    KeyringWait();
    ~KeyringWait() override;

    // The note while it is up, else nullptr.
    QLabel* note() const;

private:
    void showNote(bool waiting);

    QPointer<QLabel> note_;
};
