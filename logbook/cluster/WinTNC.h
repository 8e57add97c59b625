#pragma once

// The packet-radio DX-cluster terminal: a TNC in terminal mode on a serial port, five channel tabs
// ("Monitor" and "Channel 1" to "Channel 4"), each with an area for typed lines above a splitter
// and an area for received text below it, the TNC command dialog, and the analysis of every
// received line (DX spots, WWV/WCY bulletins, announcements). There is one window; it needs an
// open log.

#include "common/ui/ControlArray.h"
#include "common/ui/ToolWindow.h"
#include "common/ui/OutputArea.h"
#include "logbook/cluster/RepeatHistory.h"
#include "logbook/cluster/SpotWindowBuilder.h"
#include "logbook/cluster/TncReader.h"

#include <QColor>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStringList>

#include <array>
#include <deque>

class FormBuilder;
class FormTabPanel;
class QElapsedTimer;
class QSerialPort;
class SmartSplitter;
class WinTNCCmd;
struct SpotEnvironment;
struct SpotOptions;

class WinTNC : public ToolWindow<WinTNC> {
    Q_OBJECT
public:
    // Opens the window (or brings it to the front); null when it could not open (no log, no port).
    // `byItself`: the program reopens it on its own, so it comes up without the keyboard.
    static WinTNC* Show(bool byItself = false);
    // The open window, or null; asking never opens it.
    static WinTNC* IfOpen();
    // Channel areas keep their newest lines, the Monitor its newest characters.
    static constexpr int kChannelLines = 5000;
    static constexpr int kMonitorCharacters = 10000;
    // The TNC's speeds by the index the settings store.
    static constexpr std::array<int, 14> kBaud = {300,  600,   1200,  1800,  2400,  3600,  4800,
                                                  7200, 9600, 14400, 19200, 28800, 38400, 57600};

    ~WinTNC() override;

    // ---- Properties ------------------------------------------------------------------------------
    int index = 0;
    bool ShowDX = false, ShowAnn = false, ShowWWV = false, ShowTalk = false;
    RepeatHistory DxMsgHistory, WWVmsgHistory, AnnMsgHistory;
    qint32 volume = 0;
    std::array<bool, 13> ShowBand{};
    std::array<bool, 8> ShowCont{};
    std::array<bool, 8> ShowDXCont{};
    std::array<bool, 4> ShowMode{};
    bool TNCOkay = false;
    QStringList AnnCalls;
    bool IotaNotCfd = false, IotaNotWkd = false, NeverCfd = false, NeverWkd = false, ModeNotCfd = false,
         ModeNotWkd = false, BandModeNotCfd = false, BandModeNotWkd = false, BandNotCfd = false,
         BandNotWkd = false, FromList = false, NewOnesOnly = false, LoTWonly = false;
    QColor red{0, 0, 0}, yellow{0, 0, 0}, blue{0, 0, 0}, green{0, 0, 0}, magenta{0, 0, 0}, lightred{0, 0, 0},
        darkgreen{0, 0, 0};

    // ---- Controls --------------------------------------------------------------------------------
    FormTabPanel* TabChannel = nullptr;
    ControlArray<QPlainTextEdit> EditOut{QStringLiteral("EditOut")};
    ControlArray<SmartSplitter> Splitter{QStringLiteral("Splitter")};
    ControlArray<OutputArea> EditIn{QStringLiteral("EditIn")};
    QSerialPort* TNC = nullptr;

    // ---- Opening and closing ---------------------------------------------------------------------
    bool Event_Open();
    void Event_Close();
    // The TNC's start-up; false (after the beep and message) when the window has to close.
    bool TNCIni();
    // The seven spot colours from the colour scheme (opening, and the colour editor's save).
    void CopySpotColours();

    // ---- Channels and typing ---------------------------------------------------------------------
    void TabChannel_Change();
    // Return, Enter and Escape in an output area; true when the key is consumed.
    bool EditOut_KeyDown(int n, int key);
    // Opens the command dialog: window-modal when `modal`.
    WinTNCCmd* ShowCommandDialog(bool modal);
    // Writes bytes to the TNC (nothing while the port is closed).
    void Send(const QByteArray& bytes);
    // An ESC command: ESC, the text, CR, in one write.
    void SendCommand(const QByteArray& text);

    // ---- Reading ---------------------------------------------------------------------------------
    void TNC_DataAvailable();
    void ReadTNC();
    // A reading turn is running: the windows a line needs are built outside it.
    bool inReadTurn() const { return reading_; }
    void CheckForDX(const QByteArray& line);
    void CheckForAnn(const QByteArray& line);
    void CheckForWWV(const QByteArray& line);
    SpotOptions spotOptions() const;
    SpotEnvironment spotEnvironment() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinTNC();
    void buildForm();
    void portError();
    void storeBounds();
    // The lines read, each handed to the three analyses in turn while the turn's time lasts; the
    // rest, and a line waiting for the spot window to be built, wait for the next turn.
    void routeLines(const QElapsedTimer& turn);
    bool reachesSpotWindow(const QByteArray& line) const;
    void readSoon();
    FormBuilder* form_ = nullptr;
    TncReader reader_;
    std::deque<QByteArray> lines_;
    bool reading_ = false;
    bool readScheduled_ = false;
    SpotWindowBuilder windows_{this, [this] { readSoon(); }};
    bool opened_ = false;
    bool closing_ = false;
};

// The TNC command dialog: one command, sent with the TNC's command prefix.
class WinTNCCmd : public QWidget {
    Q_OBJECT
public:
    explicit WinTNCCmd(WinTNC* tnc);
    class QLineEdit* Editout = nullptr;
    class QPushButton* PushSend = nullptr;
    void PushSend_Action();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinTNC* tnc_;
};
