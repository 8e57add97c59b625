// The main window's three local links and the dispatcher of the commands that arrive over them.
#include "logbook/app/WinMain.h"

#include "logbook/db/DBModul_Check.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/TRCVR.h"

#include <QFile>
#include <QPointer>

namespace {

// A readable SQLite file: the least a country data file must be before the old tables are given up.
bool countryFileLoadable(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

void WinMain::setLinkLabel(QLabel* label, bool up) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, up ? QColor(0, 170, 0) : QColor(255, 0, 0));
    label->setPalette(p);
}

void WinMain::recoverLink(LocalLink* link, QLabel* label) {
    setLinkLabel(label, false);
    // While the program quits the links go down for good.
    if (theApp().appquitt) return;
    // At start-up a peer that is not running is waited for only after the first paint; a link
    // that is up again by then (connecting, connected or listening) stays as it is, and a window
    // closed before its first paint (which runs what waited for it) listens for no one.
    AfterFirstPaint([this, link = QPointer<LocalLink>(link)] {
        if (link && link->state() == LocalLink::State::Closed && !closed_ && !theApp().appquitt)
            link->recoverByListening();
    });
}

void WinMain_Frame::IPCRouter_Connected() {
    w().setLinkLabel(StaticPontaleur, true);
    // The router opens transceiver 1's port only when transceiver 1 goes through it.
    if (TRCVR::UseMKforTRX && !w().MK_TRX_Init_String.isEmpty()) SendToRouter(w().MK_TRX_Init_String);
    // The router needs a moment to open the port before the start sequence; a timer instead of
    // a nested wait keeps the other links and timers running meanwhile.
    QPointer<WinMain> self(&w());
    QTimer::singleShot(250, &w(), [self] {
        if (!self || !self->IPCRouter->isConnected()) return;
        TRCVR::TXInit();
        if (self->CW_Interface_Org == 3) self->InitCW();
    });
}

void WinMain_Frame::IPCMavrette_Connected() {
    w().setLinkLabel(StaticMavrette, true);
}
void WinMain_Frame::IPCCartelle_Connected() {
    w().setLinkLabel(StaticCartelle, true);
}

void WinMain_Frame::IPCRouter_Error() {
    w().recoverLink(IPCRouter, StaticPontaleur);
}
void WinMain_Frame::IPCMavrette_Error() {
    w().recoverLink(IPCMavrette, StaticMavrette);
}
void WinMain_Frame::IPCCartelle_Error() {
    w().recoverLink(IPCCartelle, StaticCartelle);
}

void WinMain_Frame::IPCRouter_Message(const QByteArray& m) {
    if (m.left(4).compare("TRX:", Qt::CaseInsensitive) == 0) {
        // A relayed transceiver byte; a message that lost its byte carries nothing.
        if (m.size() > 4) w().TrxInfoFromMK(m.right(1));
        return;
    }
    AnalyseCmd(m);
}

void WinMain_Frame::IPCMavrette_Message(const QByteArray& m) {
    AnalyseCmd(m);
}
void WinMain_Frame::IPCCartelle_Message(const QByteArray& m) {
    AnalyseCmd(m);
}

bool WinMain_Frame::SendToRouter(const QByteArray& text) {
    return IPCRouter->send(text);
}

void WinMain_Frame::AnalyseCmd(const QByteArray& text) {
    // A peer's message: what it makes the program say must not take the operator's keys.
    const Notifier::Unattended unattended;
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) return;
    const QString name = QString::fromLatin1(text.left(comma));
    const QByteArray argument = text.mid(comma + 1);
    const QString arg = QString::fromLatin1(argument);
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    App& app = theApp();

    if (is("CWEcho")) {
        if (w().CW_Interface == 3 && app.WinCWisOpen) {
            WinCW& cw = WinCW::instance();
            cw.StaticCWin = cw.StaticCWin.right(100) + arg;
        }
    } else if (is("CWSpeed")) {
        if (w().CW_Interface == 3 && !argument.isEmpty()) {
            w().CWSpeed = static_cast<unsigned char>(argument.at(0));
            if (app.WinCWisOpen) {
                WinCW& cw = WinCW::instance();
                cw.SpeedSetFromTx = true;
                cw.Slider = w().CWSpeed;
            }
        }
    } else if (is("CheckCall") || is("LogCall")) {
        // A logged QSO being edited is not overwritten from outside.
        if (w().QSOedit) return;
        w().show();
        w().raise();
        w().activateWindow();
        EditCall->setText(arg.toUpper());
        w().EditCallLostFocus();
        if (mark("LogSpeakcallcheckresults")) w().CheckIfNew();
        if (is("LogCall")) w().PushSaveQSO_Action();
    } else if (is("AddToMap")) {
        const QString call = arg.toUpper();
        const double f = w().TrxQRG > 0 ? w().TrxQRG : BandMapEntry::LeadingNumber(EditQRG->text());
        const int band = DXCC::QRGtoxBand(f);
        // Nothing to place: no call, or no band for the frequency.
        if (call.trimmed().isEmpty() || band < 0) return;
        DxSpot s;
        s.callsign = call;
        s.qrg = f;
        s.xband = band;
        s.datetime = BandMapEntry::EntryTime(now(), w().UTCOffset);
        s.spotcolor = BandMapEntry::GreyAddedByHand();
        // Reaching the master band map opens it.
        BandMapEntryList& dx = WinBandMap::Get().dx;
        std::vector<double>& sorts = WinBandMap::Get().SortArray;
        if (BandMapEntry::Enter(dx, sorts, s, BandMapEntry::Fullspot::Replace))
            BandMapEntry::SortByFrequency(dx, sorts);
        WinBandMap::Get().DrawSpots();
    } else if (is("ReloadDXCCList")) {
        // A load that fails empties the country tables; a file that cannot be a country data file
        // is not loaded at all, so the logbook keeps the countries it has.
        if (!countryFileLoadable(Paths::dataFile(QStringLiteral("DXCC.rsd")))) {
            Beep();
            MsgBox(Localisations::Msg_DXCCdatabasenotreloaded_());
            return;
        }
        DXCC::DXCCInit();
        DBModul::CheckDxccChanges();
        PopLogDXCC->clear();
        PopLogDXCC->addItem(QStringLiteral("All"));
        // In the order the filter shows whenever it opens.
        PopLogDXCC->addItems(DXCC::SortedKeys());
        PopLogDXCC->setCurrentIndex(-1);
        Beep();
        MsgBox(Localisations::Msg_DXCCdatabasereloaded());
    }
}
