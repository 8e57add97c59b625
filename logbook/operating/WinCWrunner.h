#pragma once

// The contest runner: the CW keyer window's drawer, which runs a contest exchange with the Return
// key alone. Three messages (CQ, exchange, thank-you), a call field mirrored with the main window's,
// and a three-state cycle: each Return sends the message that fits and moves on; the thank-you is
// followed by saving the QSO through the main window.

#include "common/ui/ControlArray.h"
#include "common/ui/ToolWindow.h"

#include <QMainWindow>

class FormLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class WinCW;

class WinCWrunner : public ToolWindow<WinCWrunner> {
public:
    static constexpr int kWidth = 750, kHeight = 153;

    // The drawer while it is open, else nullptr; asking never opens it.
    static WinCWrunner* IfOpen();
    // Opens the drawer of `owner` (its settings, the focus in the call field) and shows it.
    static WinCWrunner& Open(WinCW& owner);
    // Forgets the drawer without storing anything.
    static void reset();
    // Closes it as its window or the operator does: the texts and the flag are stored.
    void Close();
    ~WinCWrunner() override;

    ControlArray<QToolButton> BevelQuick{QStringLiteral("BevelQuick")};
    ControlArray<QLineEdit> TextJoker{QStringLiteral("TextJoker")};
    QPushButton *PushLogQSO = nullptr, *PushCancel = nullptr;
    QLineEdit* TextCall = nullptr;
    FormLabel *Label1 = nullptr, *Label2 = nullptr;

    // The Return-key cycle: 1 CQ, 2 exchange, 3 thank-you and save; 0 until the drawer is open.
    int ESMmode = 0;
    bool exchangeSent = false;
    bool AutoActivate = false;

    void SetESM();
    void SendText(int n);
    void SendESM();

    void TextJoker_GotFocus(int index);
    void BevelQuick_Action(int index);
    void PushCancel_Action();
    void PushLogQSO_Action();
    void TextCall_GotFocus();
    bool TextCall_KeyDown(const QString& key);
    void TextCall_TextChange();
    bool Event_KeyDown(int key);
    void Event_EnableMenuItems();

    void enableMenuItems() override { Event_EnableMenuItems(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit WinCWrunner(WinCW& owner);
    void Build();
    void Event_Open();
    void Event_Close();
    bool opened_ = false;
};
