#pragma once

// The digital-mode window: RTTY and PSK through the modem program (fldigi, through ModemBridge),
// FSK keyed through the keyer router, or the Elecraft K3's own encoder and decoder. It shows the
// received text and the tone marks, sends typed text, quick texts and macros, keys the
// transmitter by the chosen PTT route and shows the receive frequency that QSO saving reads.
//
// Every wait is a timer continuation; no handler runs a nested event loop.

#include "common/ui/ControlArray.h"
#include "common/ui/ToolWindow.h"
#include "logbook/app/AskedHook.h"
#include "logbook/operating/WinRTTY_Calc.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class FormCanvas;
class FormLabel;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTextEdit;
class QTimer;
class QToolButton;
class SmartSplitter;
class MainWindowFace;

class WinRTTY : public ToolWindow<WinRTTY> {
public:
    static constexpr int kWidth = 751, kHeight = 416;

    // The window, created closed and hidden when there is none; code that reaches it while
    // App::WinRTTYisOpen is false finds a window without controls.
    static WinRTTY& instance();
    static WinRTTY* IfOpen();
    // Opens the window when it is closed and shows it (the Digi menu's "Show Controls").
    static WinRTTY& Open();
    // Forgets the window without storing anything (the application object goes, a test ends).
    static void reset();
    ~WinRTTY() override;
    bool isOpen() const { return opened_; }
    // Whether the window is open as the application object tells it (App::WinRTTYisOpen): from its
    // opening until its close begins, shown or hidden.
    static bool Opened();

    // ---- Public members -----------------------------------------------------------------------
    int RTTYInterface = 0, PSKInterface = 0;
    bool ErstesZeichen = false, RXtoGo = false;

    // The quit stops the window's modem poll and FSK sender by assigning false; a transmission
    // under way is released then (its PTT, the K3's transmit).
    class PollSwitch {
    public:
        explicit PollSwitch(WinRTTY& w)
            : w_(w) {}
        PollSwitch& operator=(bool on);
        operator bool() const;

    private:
        WinRTTY& w_;
    };
    PollSwitch pollActive{*this};

    // ---- Public operations --------------------------------------------------------------------
    // These keep the callers' const access: the window is the program's one instance.
    void RTTYInit() const;
    void AddText(const QString& text, const QColor& colour);
    void CancelTX() const;
    // Ends whatever is being sent on every interface and returns each to receive (the log was
    // switched); the window stays open.
    void EndTransmission();
    void Transmit();
    void Receive();
    void SendMemory(int n) const;
    void CalculateRX_QRG();
    // A K3 text-buffer reply ("TB" … ";"), from the transceiver module's K3 reply handling.
    void TB(const QByteArray& reply);
    void TB(const QString& reply);

    // What the window was asked from outside ("WinRTTY.SendMemory 3"), logged at debug level.
    static AskedHook asked;

    // While the K3 panel is open (App.WinK3IsOpen) its poll timer `WinK3.TimerK3` is switched
    // off for the text buffer and on again after; a test may put its own switch here.
    static std::function<void(bool on)> K3PanelTimer;

    // ---- Controls -------------------------------------------------------------------------------
    QTextEdit *EditRTTY = nullptr, *EditRTTYTX = nullptr;
    SmartSplitter* SmartSplitter1 = nullptr;
    QGroupBox *GroupRX = nullptr, *GroupBoxCM = nullptr, *GroupBox2 = nullptr;
    FormCanvas *CanSpectrum = nullptr, *CanTones = nullptr, *CanSpectrum2 = nullptr, *CanTones2 = nullptr;
    FormLabel *StaticLowerEnd = nullptr, *StaticRXFreq = nullptr, *StaticRXQRG = nullptr,
              *StaticUpperEnd = nullptr;
    QComboBox *PopFilter = nullptr, *PopSpectrum = nullptr, *PopDB = nullptr, *PopPSKMode = nullptr;
    QToolButton *BevelRestore = nullptr, *BevelTxLock = nullptr, *BevelTXRev = nullptr, *BevelRXRev = nullptr;
    QToolButton *BeveRTTY = nullptr, *BevelPSK = nullptr, *BevelCmWindow = nullptr, *BevelCMConfig = nullptr,
                *BevelCmControls = nullptr, *BevelCMSpectrum = nullptr;
    QToolButton *BevelTX = nullptr, *BevelRX = nullptr;
    ControlArray<QToolButton> BevelMacro{QStringLiteral("BevelMacro")};
    ControlArray<QToolButton> BevelQuick{QStringLiteral("BevelQuick")};
    ControlArray<QLineEdit> TextJoker{QStringLiteral("TextJoker")};
    QTimer *TimerCocoaPoll = nullptr, *TimerSendRTTY = nullptr, *TimerK3SendRTTY = nullptr;

    // ---- State the tests and the other parts read ------------------------------------------------
    QString RTTYTextToSend, RTTYWaitForSpace;
    bool PTTshouldBeOn = false, letters = false;
    int RTTYTones = 0, RTTYPTTMode = 0, PSKPTTMode = 0;
    RTTYCalc::Tones tones;
    bool RXRev = false, TXRev = false, AutoActivate = false;
    std::array<QString, 9> RTTYText, PSKText;
    std::array<int, 27> bd{};
    QString SentText2K3;
    int SentxText2K3 = 0, IdleTime = 0;
    double CMVersion = 0;
    int CMScriptVersion = 0;
    QImage pic, picTones, pic2, picTones2;
    std::array<QRgb, 256> m_wfColorTable{};
    // The PTT route that keyed the transmitter and has not released it (0 none).
    int keyedRoute = 0;

    // ---- Handlers ---------------------------------------------------------------------------------
    bool EditRTTYTX_KeyDown(const QString& key);
    void EditRTTYTX_SelChange();
    void EditRTTY_SelChange();
    bool EditRTTY_KeyDown(const QString& key);
    bool TextJoker_KeyDown(int index, const QString& key);
    void TextJoker_GotFocus(int index);
    void BevelQuick_Action(int index);
    void BevelMacro_Action(int index);
    void BevelTX_Action() { Transmit(); }
    void BevelRX_Action() { Receive(); }
    void BevelTxLock_Action();
    void BevelRXRev_Action();
    void BevelTXRev_Action();
    void BevelRestore_Action();
    void PopPSKMode_Change();
    void PopFilter_Change();
    void PopSpectrum_Change();
    void PopDB_Change();
    void BeveRTTY_Action();
    void BevelPSK_Action();
    void BevelCmControls_Action();
    void BevelCMSpectrum_Action();
    void BevelCmWindow_Action();
    void BevelCMConfig_Action();
    void TimerCocoaPoll_Action();
    void TimerSendRTTY_Action();
    void TimerK3SendRTTY_Action();
    bool CanSpectrum_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers);
    bool Event_KeyDown(const QString& key);
    void Event_MouseEnter();
    void Event_EnableMenuItems();

    bool menu_WindowResetPosition_Action();
    bool menu_WindowsClose_Action();
    bool menu_FilePreferences_Action();
    bool menu_DigiMenu_Transmit_Action();
    bool menu_DigiMenuReceive_Action();
    bool menu_Window_AutoActivate_Action();
    bool menu_LogClear_Action();

    void enableMenuItems() override { Event_EnableMenuItems(); }

    // ---- Engine -------------------------------------------------------------------------------
    void StartTx();
    void PTTSwitch(bool on);
    static int baudot(const QString& character);
    static bool CheckIfBaudot(const QString& character);
    // `modifiers` stands for the keyboard's state at the call.
    void AdjustRxFrequency(const QString& key, Qt::KeyboardModifiers modifiers);
    void AdjustRxFrequency(const QString& key);
    bool CheckFKeys();
    void FlushSpectrum(const QString& modeWord);
    void SetRevers();
    void MakeColorsTable(int db);
    void MakeSpectrum(const QString& spectrum);
    void DrawTones();
    // Runs a modem script; the answer, if wanted, comes later on the event loop.
    void Script(const QString& name, const QVariantList& params = {},
                std::function<void(const QString&)> answer = {});
    // The mode of the main window's mode field.
    RTTYCalc::Mode mode() const;
    RTTYCalc::Span span() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinRTTY();
    void Build();
    void Event_Open();
    void Event_CancelClose();
    void Event_Close();
    void RTTYInitNow();
    void SetUpRTTY();
    void SetUpPSK();
    void MakePictures(bool rtty);
    void SendMemoryNow(int n);
    void CancelNow();
    void HandOver(const QString& word);
    void SendRouter(const QByteArray& text);
    bool routerConnected() const;
    void EndFskTransmission();
    // After an RTTY transmission through the modem: its buffers emptied, then polled again.
    void ResumeRttyReceive();
    // The RTTY tone pair of the settings, for receiving and sending, told to the modem.
    void RestoreRttyTones();
    void ReleaseForClose();
    void SetK3PanelTimer(bool on);
    void StopPoll();
    void PaintCanvas(FormCanvas* canvas, const QImage& image, QPainter& p);
    MainWindowFace* mainWin() const;
    QString editMode() const;

    bool opened_ = false;
    bool closing_ = false;
    QWidget* content_ = nullptr;
    // A poll tick's steps chain on the modem's answers; a tick that finds the last one still
    // running is skipped. Stopping the poll makes answers of the running one stale.
    bool pollBusy_ = false;
    quint64 pollGeneration_ = 0;
    quint64 flushGeneration_ = 0;
    // The FSK sender's end wait runs.
    bool fskEnding_ = false;
};
