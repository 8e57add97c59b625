// WinRTTY_Setup: setting the window, the modem, the keyer router and the transceiver up for the
// form's mode and the configured interfaces.
#include "logbook/operating/WinRTTY.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"
#include "logbook/app/MainWindow.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The number at the start of an answer; 0 when it starts with none.
double leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

} // namespace

void WinRTTY::RTTYInit() const {
    asked(QStringLiteral("WinRTTY.RTTYInit"));
    // The callers hold the program's one window.
    auto* self = const_cast<WinRTTY*>(this);
    if (self->opened_) self->RTTYInitNow();
}

bool WinRTTY::routerConnected() const {
    return MainWindow::RouterConnected();
}

void WinRTTY::SendRouter(const QByteArray& text) {
    // Framed by the link: the length byte, then the text; dropped while the router is away.
    if (routerConnected()) MainWindow::SendToRouter(text);
}

void WinRTTY::RTTYInitNow() {
    using RTTYCalc::Mode;
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    plistDict& d = *prefs.root;
    const Mode m = mode();
    BeveRTTY->setCheckable(true);
    BevelPSK->setCheckable(true);
    BeveRTTY->setChecked(false);
    BevelPSK->setChecked(false);
    for (int n = 1; n <= 8; ++n) {
        RTTYText[std::size_t(n)] = d.GetString(QStringLiteral("RTTYText%1").arg(n), QString());
        PSKText[std::size_t(n)] = d.GetString(QStringLiteral("PSKText%1").arg(n), QString());
        const QString fallback = QStringLiteral("F%1").arg(n);
        if (m == Mode::PSK) {
            BevelMacro(n)->setText(d.GetString(QStringLiteral("PSKBevelText%1").arg(n), fallback));
            BevelMacro(n)->setToolTip(PSKText[std::size_t(n)]);
        } else if (m == Mode::RTTY) {
            BevelMacro(n)->setText(d.GetString(QStringLiteral("RTTYBevelText%1").arg(n), fallback));
            BevelMacro(n)->setToolTip(RTTYText[std::size_t(n)]);
        }
    }
    RTTYInterface = d.GetInteger(QStringLiteral("RTTYInterface"), 0);
    RTTYTones = d.GetInteger(QStringLiteral("RTTYTones"), 0);
    RTTYPTTMode = d.GetInteger(QStringLiteral("RTTYPTT"), 0);
    PSKInterface = d.GetInteger(QStringLiteral("PSKInterface"), 0);
    PSKPTTMode = d.GetInteger(QStringLiteral("PSKPTT"), 0);

    StopPoll();
    TimerSendRTTY->stop();
    ++flushGeneration_;
    fskEnding_ = false;
    RTTYTextToSend.clear();
    RTTYWaitForSpace.clear();
    EditRTTY->clear();
    EditRTTYTX->clear();
    MainWindow::ClearDigitalText();
    PTTshouldBeOn = RXtoGo = false;

    if (m != Mode::RTTY) RTTYInterface = 0;
    if (m == Mode::RTTY) PSKInterface = 0;
    if (RTTYInterface == 4 || PSKInterface == 2)
        TimerK3SendRTTY->start();
    else
        TimerK3SendRTTY->stop();

    const bool cocoa = (RTTYInterface >= 1 && RTTYInterface <= 3) || PSKInterface == 1;
    if (cocoa) {
        Script(QStringLiteral("GetScriptVersion"), {}, [this](const QString& a) {
            CMScriptVersion = int(leadingNumber(a));
            if (CMScriptVersion > 2)
                Script(QStringLiteral("GetcMVersion"), {},
                       [this](const QString& v) { CMVersion = leadingNumber(v); });
        });
        Script(QStringLiteral("FlushCocoa"), {QStringLiteral("WIDERTTY")});
        Script(QStringLiteral("FlushRxBuffer"), {QStringLiteral("WIDERTTY")});
        Script(QStringLiteral("FlushCocoa"), {QStringLiteral("BPSK")});
        Script(QStringLiteral("FlushRxBuffer"), {QStringLiteral("BPSK")});
        Script(QStringLiteral("ShowMainWindow"),
               {BevelCmWindow->isChecked() ? QStringLiteral("On") : QStringLiteral("Off")});
    }
    if (m == Mode::RTTY) {
        SetUpRTTY();
    } else if (m == Mode::PSK && PSKInterface == 1) {
        SetUpPSK();
    } else if (m == Mode::PSK && PSKInterface == 2) {
        GroupRX->hide();
        GroupBoxCM->hide();
    }
    DrawTones();
}

namespace {

// The active transceiver's rig type, for the mode setting.
int activeRigType() {
    return MainWindow::Trx1Active() ? TRCVR::TRXType : TRCVR::TRXType2;
}

bool setsMode(int type) {
    return TRCVR::SetsDataModes(type);
}

} // namespace

void WinRTTY::SetUpRTTY() {
    BeveRTTY->setChecked(true);
    GroupRX->setVisible(RTTYInterface != 4);
    GroupBoxCM->setVisible(RTTYInterface != 4);
    if (RTTYInterface == 2 && !routerConnected())
        ExternalActions::RunScript(QStringLiteral("StartPontaleur"), {});
    if (setsMode(activeRigType())) TRCVR::SetMode(QStringLiteral("RTTY"));
    BevelRXRev->show();
    BevelTXRev->setVisible(RTTYInterface != 3 && RTTYInterface != 4);
    if (RTTYInterface >= 1 && RTTYInterface <= 3) {
        Script(QStringLiteral("InitCocoaModem"), {QStringLiteral("WIDERTTY")});
        Script(QStringLiteral("ShowControlWindow"), {QStringLiteral("Off")});
        RestoreRttyTones();
        SetRevers();
        TimerCocoaPoll->start();
    }
    if (routerConnected()) {
        if (RTTYInterface == 1) SendRouter(QByteArrayLiteral("InitPSK,"));
        if (RTTYInterface == 2) SendRouter(QByteArrayLiteral("InitFskPort,"));
    }
    BevelCmControls->show();
    BevelCMSpectrum->show();
    BevelRestore->show();
    PopPSKMode->hide();
    MakePictures(true);
    if (RTTYInterface == 1) {
        BevelTxLock->setEnabled(true);
        BevelTxLock->setChecked(false);
    } else if (RTTYInterface >= 2 && RTTYInterface <= 4) {
        BevelTxLock->setChecked(true);
        BevelTxLock->setEnabled(false);
    }
}

void WinRTTY::SetUpPSK() {
    BevelPSK->setChecked(true);
    GroupRX->show();
    GroupBoxCM->show();
    if (setsMode(activeRigType())) TRCVR::SetMode(QStringLiteral("PSK"));
    for (QWidget* c : {static_cast<QWidget*>(BevelCmControls), static_cast<QWidget*>(BevelCMSpectrum),
                       static_cast<QWidget*>(BevelRestore), static_cast<QWidget*>(BevelRXRev),
                       static_cast<QWidget*>(BevelTXRev)})
        c->hide();
    PopPSKMode->show();
    BevelTxLock->setEnabled(true);
    Script(QStringLiteral("InitCocoaModem"), {QStringLiteral("BPSK")});
    TimerCocoaPoll->start();
    Script(QStringLiteral("SetPSKMode"), {PopPSKMode->currentText()});
    MakePictures(false);
    tones.toneRX = tones.toneTX = 1000;
    Script(QStringLiteral("SetBPSKRxTones"), {1000});
    Script(QStringLiteral("SetBPSKTxTones"), {1000});
    if (routerConnected()) SendRouter(QByteArrayLiteral("InitPSK,"));
}

void WinRTTY::MakePictures(bool rtty) {
    const QColor blue(22, 13, 130);
    pic = QImage(186, 54, QImage::Format_ARGB32);
    pic.fill(blue);
    picTones = QImage(186, 54, QImage::Format_ARGB32);
    picTones.fill(Qt::transparent);
    pic2 = QImage(90, 30, QImage::Format_ARGB32);
    pic2.fill(blue);
    picTones2 = QImage(90, 30, QImage::Format_ARGB32);
    picTones2.fill(Qt::transparent);
    QPainter p(&picTones2);
    p.setPen(QColor(250, 20, 250));
    if (rtty) {
        p.drawLine(13, 0, 13, 29);
        p.drawLine(77, 0, 77, 29);
    } else {
        p.drawLine(45, 0, 45, 29);
    }
    p.end();
    CanSpectrum->update();
    CanTones2->update();
}
