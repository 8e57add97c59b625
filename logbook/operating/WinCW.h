#pragma once

// The CW keyer window: eight memory buttons, four joker texts with a quick-send button each, a
// keyboard field that keys what is typed, the speed slider that follows the keyer's own speed
// control, the echo of what the keyer sends, a call field mirrored with the main window's, and the
// triangle that opens the contest runner drawer. It keys nothing itself: every text goes to the main
// window's CW interface.

#include "common/ui/ControlArray.h"
#include "common/ui/ToolWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <initializer_list>

class DisclosureTriangle;
class FormLabel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

class WinCW : public ToolWindow<WinCW> {
public:
    static constexpr int kWidth = 780, kHeight = 153;

    // The window, created closed and hidden when there is none; code that reaches it while
    // App::WinCWisOpen is false finds a window without controls.
    static WinCW& instance();
    // The window while it is open, else nullptr.
    static WinCW* IfOpen();
    // Opens the window when it is closed (its controls, settings and speed range) and shows it.
    static WinCW& Open();
    // Forgets the window without storing anything (the application object goes, a test ends).
    static void reset();
    ~WinCW() override;

    // Shows or hides an open window; hidden it keeps its state and still takes speed and echo.
    void Show(bool on);
    bool isOpen() const { return opened_; }

    // ---- What the keyer code writes -----------------------------------------------------------
    // The echo label's text: assigning it shows the text in `StaticCWin`'s label.
    class EchoText : public QString {
    public:
        EchoText& operator=(const QString& text);
        FormLabel* label = nullptr;
    };
    EchoText StaticCWin;
    // The slider as the keyer code sets it from a speed report (after raising `SpeedSetFromTx`).
    class SpeedReport {
    public:
        explicit SpeedReport(WinCW& w)
            : w_(w) {}
        SpeedReport& operator=(int speed);
        operator int() const;

    private:
        WinCW& w_;
        int value_ = 28;
    };
    SpeedReport Slider{*this};
    bool SpeedSetFromTx = false;
    // The joker fields; `TextJoker[n]` is the text of field n (empty while the window is closed).
    class JokerFields : public ControlArray<QLineEdit> {
    public:
        using ControlArray<QLineEdit>::ControlArray;
        QString operator[](int n) const;
        // Fills the fields from index 0 on (0 is no field), as the keyer code's tests give them.
        JokerFields& operator=(std::initializer_list<QString> texts);

    private:
        // The texts while the window has no fields.
        std::array<QString, 5> texts_;
    };
    JokerFields TextJoker{QStringLiteral("TextJoker")};

    // ---- Controls --------------------------------------------------------------------------------
    ControlArray<QToolButton> BevelCW{QStringLiteral("BevelCW")};
    ControlArray<QToolButton> BevelQuick{QStringLiteral("BevelQuick")};
    ControlArray<FormLabel> StaticText1{QStringLiteral("StaticText1")};
    QLineEdit *TextKeyboardMode = nullptr, *TextCall = nullptr;
    QCheckBox* CheckWord = nullptr;
    QTimer* TimerDelete = nullptr;
    QPushButton* PushCancel = nullptr;
    QSlider* SliderSpeed = nullptr;
    FormLabel *StaticCWMin = nullptr, *StaticCWMax = nullptr, *StaticCWSpeed = nullptr, *Label1 = nullptr;
    DisclosureTriangle* DisclosureTriangle1 = nullptr;

    // The word collected in word mode since the last blank.
    QString CWWord;

    // ---- Handlers --------------------------------------------------------------------------------
    void BevelCW_Action(int index);
    void TextJoker_GotFocus(int index);
    bool TextKeyboardMode_KeyDown(const QString& key);
    void TextKeyboardMode_SelChange();
    void TimerDelete_Action();
    void PushCancel_Action();
    void SliderSpeed_ValueChanged();
    void BevelQuick_Action(int index);
    void TextCall_GotFocus();
    bool TextCall_KeyDown(const QString& key);
    void TextCall_TextChange();
    void DisclosureTriangle1_Action();
    bool Event_KeyDown(const QString& key);
    void Event_MouseEnter();
    void Event_EnableMenuItems();
    // Sets the slider's range, its labels and its value by the CW interface in use.
    void WinInit();

    bool menu_FilePreferences_Action();
    bool menu_LogClear_Action();
    bool menu_QSOSaveQSO_Action();
    bool menu_Window_AutoActivate_Action();

    void enableMenuItems() override { Event_EnableMenuItems(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinCW();
    void Build();
    void Event_Open();
    void Event_Close();
    // Keeps the runner drawer at this window's bottom edge.
    void PlaceDrawer();

    bool ControllInit = false;
    bool AutoActivate = false;
    bool opened_ = false;
    QWidget* content_ = nullptr;
    friend class WinCWrunner;
};
