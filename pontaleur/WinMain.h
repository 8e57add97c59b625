#pragma once

#include "common/ui/FormControls.h"
#include "pontaleur/KeyerFrames.h"
#include "common/ui/MenuTarget.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class FormBuilder;
class LocalLink;
class QCheckBox;
class QComboBox;
class QSerialPort;
class QTextEdit;
class QTimer;
class QToolButton;

namespace pontaleur {

class KeyerSequencer;

// The keyer router's one window and its shared state: the keyer's serial port with the frame
// reader, the link check, the three local links and the command handler. The sources are split by
// topic: WinMain_Form (controls), WinMain_Frame (open, close, ports, menus), WinMain_Links,
// WinMain_Commands, WinMain_Framing, WinMain_Control, WinMain_Modes, WinMain_WinKey.
class WinMain final : public QMainWindow, public MenuTarget {
    Q_OBJECT
public:
    explicit WinMain(QWidget* parent = nullptr);
    ~WinMain() override;

    // The program's window while it exists (the settings windows and the menu reach it).
    static WinMain* instance();

    // ---- Controls (WinMain_Form) ----------------------------------------------------------
    LocalLink* IPCTalvor = nullptr;
    QTextEdit* EditIn = nullptr;
    QSerialPort* microKeyer = nullptr;
    QComboBox* PopPort = nullptr;
    QTimer* TimerMicroHam = nullptr;
    LocalLink* IPCMavrette = nullptr;
    LocalLink* IPCFerrick7000 = nullptr;
    FormLabel* StaticTalvor = nullptr;
    FormLabel* StaticMavrette = nullptr;
    FormLabel* StaticFerrick7K = nullptr;
    FormLabel* StaticMicroKeyer = nullptr;
    QCheckBox* CheckShowAll = nullptr;
    FormLabel* StaticText1 = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QToolButton* BevelButton2 = nullptr;
    QToolButton* BevelButton3 = nullptr;
    QToolButton* BevelButton4 = nullptr;
    FormBuilder* form = nullptr;

    // ---- Shared state -----------------------------------------------------------------------
    qint32 ProductType = 0;
    KeyerReader reader;
    std::array<quint8, 17>& bininfo = reader.bininfo;
    int& bytes = reader.bytes;
    QByteArray& ControlWord = reader.ControlWord;
    std::array<int, 56> Xinit{};
    bool WinKeyBufferIsFull = false;
    QByteArray CWtoSend;
    bool KeepAlive = false;
    qint32 MinPoti = 0;

    // Where the system keeps the stable names of serial ports (tests use a folder of their own).
    QString SerialByIdFolder = QStringLiteral("/dev/serial/by-id");
    // The link check's period after its first action (tests shorten it).
    int KeepAlivePeriodMs = 5000;
    // What quitting does once the window's close steps ran (tests count instead).
    std::function<void()> quitProgram;

    // ---- Frame (WinMain_Frame) --------------------------------------------------------------
    // The stored bounds, restored before the window is first shown (a move on a shown window that
    // the window manager has not framed yet places its contents, not its frame, at the corner).
    void RestoreBounds();
    void Event_Open();
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();
    // Closes the window the way quitting does: the close steps run, then the program quits.
    void Quit();
    bool _WindowHide_Action();
    bool _FileReadCOMports_Action();
    void FillPortList();
    void BevelButton1_Action();
    void BevelButton2_Action();
    void BevelButton3_Action();
    void BevelButton4_Action();
    // Appends to the log area, which keeps its newest lines within its limit.
    void AppendLog(const QString& text);
    void EditIn_TextChange();

    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;

    // ---- Local links (WinMain_Links) --------------------------------------------------------
    void ConnectLinks();
    void IPCTalvor_Connected();
    void IPCTalvor_Error();
    void IPCTalvor_DataAvailable(const QByteArray& message);
    void IPCMavrette_Connected();
    void IPCMavrette_Error();
    void IPCMavrette_DataAvailable(const QByteArray& message);
    void IPCFerrick7000_Connected();
    void IPCFerrick7000_Error();
    void IPCFerrick7000_DataAvailable(const QByteArray& message);

    // ---- Commands (WinMain_Commands) --------------------------------------------------------
    void AnalyseCmd(const QByteArray& message);
    void ReadPrefs();

    // ---- Serial port and framing (WinMain_Framing) ------------------------------------------
    void PopPort_Change();
    int CheckForPort(const QString& name) const;
    // The entry of a stored port: by its name, else the entry of the same device (a port stored
    // by its path before it was listed under its stable name).
    int RowOfStoredPort(const QString& name) const;
    void microKeyer_DataAvailable();
    // The reader's work on bytes from the keyer, in order.
    void ReadKeyerBytes(const QByteArray& data);
    void SendTRX(const QByteArray& text);
    void SendControl(int value, bool flag);
    // A whole control message as one write: opening byte, body (flag set), closing byte.
    void SendControlMessage(int command, const QByteArray& body);
    void PTTon();
    void PTToff();
    // Every write to the keyer goes through it, in order with the waits.
    KeyerSequencer* sequencer = nullptr;

    // ---- Control channel (WinMain_Control) --------------------------------------------------
    void AnalyseControl();
    void InitTRXPort(int baud, int bits, int parity, int stop, int handshake);
    void SetRevers(bool inverted);
    void DisplayTextEvent(int line, const QString& text, int value);
    void TimerMicroHam_Action();

    // ---- FSK and modes (WinMain_Modes) ------------------------------------------------------
    void InitCW();
    void InitPhone();
    void InitPSK();
    void InitFSK();
    void SendRTTY(const QByteArray& text);

    // ---- WinKey (WinMain_WinKey) ------------------------------------------------------------
    void SendCW(const QByteArray& text);
    void GetCWInfo(quint8 b);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void setLamp(FormLabel* label, bool green);
    void linkLost(LocalLink* link, FormLabel* label, const char* name);
    void relayRadioByte(quint8 c);
    void keyerPortError();
    void modeSwitch(int mode);
    bool closing_ = false;
    // The port stored at the last close, offered even when the platform does not list it.
    QString storedPort_;
};

} // namespace pontaleur
