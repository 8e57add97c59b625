#pragma once

// The appearance window as other windows reach it: the text area whose size (and, for a terminal or
// the DX spot window, highlight style) it edits, and its opening. The text windows set `edit` and
// call Read() from their Properties command; the one window then works on that text area until it
// closes or the next Properties command hands it another one.

#include <QDialog>
#include <QPointer>
#include <QWidget>

class FormBuilder;
class QComboBox;
class QLabel;
class QPushButton;
class WinAnnDx;
class WinTerminal;

namespace WinAppearance {

// A text area: a QTextEdit or a QPlainTextEdit.
extern QPointer<QWidget> edit;
// Opens the window when none is open, fills it from `edit` and brings it to the front.
void Read();

// The window itself: 400 x 200, not modal, destroyed when it closes.
class Window final : public QDialog {
public:
    Window();
    ~Window() override;

    // Loads the style pop-ups from the window that owns the target; a new target starts the
    // size pop-up and the size to go back to afresh.
    void Read();
    void PopFontSize_Change();
    void PushOkay_Action();
    void PushCancel_Action();
    void PushDefault_Action();

    // The target and its size before this window's first pick (0: no pick yet).
    QWidget* target() const { return target_.data(); }
    int orgsize = 0;

    QComboBox* PopFontSize = nullptr;
    QComboBox* PopFontStyle = nullptr;
    QComboBox* PopTableStyle = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText21 = nullptr;
    QPushButton* PushOkay = nullptr;
    QPushButton* PushCancel = nullptr;
    QPushButton* PushDefault = nullptr;

protected:
    // Escape presses Cancel.
    void reject() override;
    // The close box closes with no step of its own.
    void closeEvent(QCloseEvent* e) override;

private:
    // The owners the dialog may write into: the DX spot window while it is open, a telnet window.
    WinAnnDx* dxWindow() const;
    WinTerminal* terminal() const;
    // The target's size, and the DX spot window's lists when it is the owner.
    void applySize(int size);

    QPointer<QWidget> target_;
    FormBuilder* form_ = nullptr;
    bool closing_ = false;
};

// The open window, or null.
Window* Dialog();

} // namespace WinAppearance
