#pragma once

// The main window's rig and keyer ports: the two transceivers' serial ports and what they
// received, the CW interface and its memories, and the operations the frame and the application
// object call on them. WinMain inherits this part.

#include "logbook/app/AskedHook.h"

#include <QByteArray>
#include <QString>

#include <array>

class WinMain;

class WinMain_RigPorts {
public:
    // Opening and closing the ports and the CW interface.
    void InitCW();
    // Ends the CW interface (WinKeyer reset and port closed, the router's keyer speed 0).
    void DeInitCW();
    void TXPortInit();
    void TXPortInit2();
    // One byte of the transceiver's reply, relayed by the keyer router.
    void TrxInfoFromMK(const QByteArray& oneByte);
    void SendCWMem(int n);
    void CancelCW();
    // Exchanges the form's frequency and mode with those shown for the other transceiver.
    void SwapTRX();
    // A held function key sent a memory of the digital-mode window.
    bool CheckFKeys();

    QByteArray serin, serin2, TX2serin;
    QByteArray MK_TRX_Init_String;
    double TrxQRG = 0, TrxQRG2 = 0;
    QString qrg2, CWtoSend;
    int CW_Interface = 0;
    std::array<QString, 9> CW_Text;
    bool WinKeyerJustReseted = false, WinKeyBufferIsFull = false;
    int CW_Interface_Org = 0, CWSpeed = 0, MinPoti = 0;

    // While the ports are a stand-in: what they were asked ("TXPortInit", "SendCWMem 3").
    static AskedHook asked;

protected:
    WinMain_RigPorts() = default;
    ~WinMain_RigPorts() = default;

private:
    WinMain& w();
};
