#pragma once

// The main window's rig and keyer part: setting up the connections of transceivers 1 and 2 (a
// serial port, the keyer router or an SdrDx program over UDP or TCP) from the settings, their
// polling, the TRX buttons, the WinKeyer link and CW sending on the chosen interface. The ports,
// the framing of what the transceivers send and the active-transceiver choice are the rig
// module's (TransceiverPorts); this part holds that object and forwards the window's names for
// it. WinMain inherits this part.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class WinMain;
class QObject;
class QSerialPort;
class QUdpSocket;
class QTcpSocket;
class ReplyFramer;
class TransceiverPorts;

class WinMain_RigPorts {
public:
    // The transceiver connections of this window.
    TransceiverPorts& ports() { return *ports_; }
    const TransceiverPorts& ports() const { return *ports_; }

    // ---- Port set-up --------------------------------------------------------------------------------
    void TXPortInit();
    void TXPortInit2();
    // The index of a serial port in the system's list, or -1. The list holds the ports the system
    // reports and, on Linux, a configured full path to a character device (a pseudo-terminal, a
    // /dev/serial/by-id link), which the system's list does not show.
    int CheckForPort(const QString& name);
    // The port of that index in the list the last CheckForPort filled (empty when none).
    QString PortAt(int index) const { return portList_.value(index); }
    // The value of a text of binary digits; a character other than "1" counts as 0.
    static int bin2x(const QString& bits);

    // ---- CAT write path and the active transceiver ----------------------------------------------------
    // Commands to transceiver 1 and 2 (the ports object writes them).
    void TRXWrite(const QByteArray& command);
    void TRXWrite2(const QByteArray& command);
    // Exchanges the form's frequency and mode with those shown for the other transceiver.
    void SwapTRX();
    // The TRX buttons: a press changes the choice of the active transceiver.
    void BevelTRX1_Action();
    void BevelTRX2_Action();

    // ---- SdrDx links -----------------------------------------------------------------------------------
    // A command to the SdrDx program of transceiver 1 or 2 (the ports object sends it).
    void SdrDxSend(int trx, const QByteArray& command);
    void UDPSdrRX1_DataAvailable();
    void UDPSdrRX2_DataAvailable();
    void UDPSdrTX1_DataAvailable();
    void UDPSdrTX2_DataAvailable();
    void UDPSdrRX1_Error();
    void UDPSdrRX2_Error();
    void UDPSdrTX1_Error();
    void UDPSdrTX2_Error();
    void TCPSdrDx1_Connected();
    void TCPSdrDx2_Connected();
    void TCPSdrDx1_Error();
    void TCPSdrDx2_Error();
    void TCPSdrDx1_DataAvailable();
    void TCPSdrDx2_DataAvailable();

    // ---- Reply framing ---------------------------------------------------------------------------------
    void tx_DataAvailable();
    void tx2_DataAvailable();
    // One byte of the transceiver's reply, relayed by the keyer router.
    void TrxInfoFromMK(const QByteArray& oneByte);

    // ---- Polling ---------------------------------------------------------------------------------------
    void TimerYaesu_Action();
    void TimerYaesu2_Action();

    // ---- WinKeyer and CW -------------------------------------------------------------------------------
    void InitWinKeyer();
    void WinKeyer_DataAvailable();
    void InitCW();
    // Ends the CW interface (WinKeyer closed, the router's keyer back on its speed pot).
    void DeInitCW();
    void SendCW(const QString& text);
    void SendCWMem(int n);
    void CancelCW();
    void SetCWSpeed(int speed);
    void SendCWnext6();
    void InitMK2WinKeyer();
    void TimerK3askKY_Action();
    // A held function key sent a memory of the digital-mode window.
    bool CheckFKeys();

    // Connects the ports, sockets, timers and buttons to the handlers above (once, at creation).
    void wireRigPorts();

private:
    // Declared before the names that refer into it, so it is made first.
    std::unique_ptr<TransceiverPorts> ports_;

public:
    // The window's names for the ports object's ports and reply buffers.
    QSerialPort *&tx, *&tx2, *&WinKeyer;
    QUdpSocket *&UDPSdrTX1, *&UDPSdrRX1, *&UDPSdrTX2, *&UDPSdrRX2;
    QTcpSocket *&TCPSdrDx1, *&TCPSdrDx2;
    ReplyFramer &serin, &serin2, &TX2serin;

    QByteArray MK_TRX_Init_String;
    double TrxQRG = 0, TrxQRG2 = 0;
    // What transceivers 1 and 2 last reported since their ports opened, also while a logged QSO is
    // edited and the form does not follow them, or what the program last set them to when that
    // came later (many radios report no frequency or mode they were set to): the frequency (0 until
    // known) and the mode (empty until known).
    struct TrxReport {
        double kHz = 0;
        QString qrgText, mode;
    };
    TrxReport LastReport1, LastReport2;
    // Transceiver 1's session start is scheduled (it follows the port's opening by a moment) and
    // has not run yet.
    bool SessionStartPending() const { return startsPending_ > 0; }
    QString qrg2;
    // The CW queue: keyable text accepted and not yet handed to the keyer.
    QByteArray CWtoSend;
    // The route CW is keyed through, as the settings store it ("CWInterface").
    enum CWRoute : int { CWNone = 0, CWWinKeyer = 1, CWK3 = 2, CWRouter = 3 };
    int CW_Interface = CWNone;
    std::array<QString, 9> CW_Text;
    bool WinKeyerJustReseted = false;
    int CW_Interface_Org = 0, CWSpeed = 0, MinPoti = 0;

protected:
    WinMain_RigPorts();
    ~WinMain_RigPorts();

private:
    WinMain& w();
    void switchOffTRX1();
    void switchOffTRX2();
    void arrangeTRXButtons();
    // Opens a transceiver's serial port with its settings keys (suffix "" or "2"); false when it
    // did not open.
    bool openTRXPort(QSerialPort* port, int index, const QString& suffix);
    // Points a port at entry `index` of the list CheckForPort filled.
    void selectPort(QSerialPort* port, int index);
    void openSdrLink(int trx);
    void portLost(QSerialPort* port);
    // The TRX buttons show the ports object's choice, and pass on a change made to them.
    void bindTRXButtons();
    void sdrDatagrams(QUdpSocket* s, int trx, bool commandSocket);
    void sdrUdpError(QUdpSocket* s, int trx, bool commandSocket);
    void sdrTcpError(QTcpSocket* s, int trx);
    void pollTRX(int trx);
    void writeKeyer(const QByteArray& bytes);
    // The keyer's initialisation, step by step.
    enum class KeyerStep { Wake, ReadPot, Open, Setup };
    void keyerInitStep(KeyerStep step, int generation);
    void sendToRouter(const QByteArray& text);

    QStringList portList_;
    // Watches the TRX buttons for a show or hide; gone with this part, before the buttons.
    std::unique_ptr<QObject> buttonWatch_;
    // Counts re-initialisations, so a delayed step of an earlier one is dropped.
    int trx1Generation_ = 0;
    int startsPending_ = 0;
    int keyerGeneration_ = 0;
};
