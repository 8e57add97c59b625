#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// What the windows show while a keyring call is out. Nothing the programs ask the keyring holds
// anything: a read's answer comes to a handler and a write is handed over, so every window takes
// what the operator types as typed. After a moment a note, which takes no keyboard, says what the
// program waits for; it claims no prompt, as the store's client does not say whether the keyring
// shows one. One per program, installed for its lifetime.
//
// The note names the program in its title and its text, and stands over the window the operator
// was in last (the keyring's prompt may have the keyboard meanwhile), else over a window of the
// program, else in the middle of the screen. It stays for as long as the wait lasts: from the
// store's first word that a call has been out a while to its word that none is out any more. The
// program closing its windows meanwhile (a quit that waits for the keyring) does not take it down;
// only the operator can, by closing it, and then only for that wait.
class KeyringWait : public QObject {
    Q_OBJECT
public:
    explicit KeyringWait(QString program = {}); // empty: the application's name
    ~KeyringWait() override;

    // The note's text for `program`.
    static QString noteText(const QString& program);

    // The note while it is up, else nullptr.
    QLabel* note() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNote(bool waiting);
    void show();
    void place();
    const QWidget* over() const;

    QString program_;
    QPointer<QLabel> note_;
    // The program's window the operator was in last.
    QPointer<QWidget> lastActive_;
    bool waiting_ = false;
    bool dismissed_ = false;
};
