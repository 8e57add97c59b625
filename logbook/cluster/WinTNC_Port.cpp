// How the packet-radio terminal comes up and goes down: the settings it reads when it opens, the
// TNC's start-up on its serial port, what it sends and stores when it closes, and a lost port.
#include "logbook/cluster/WinTNC.h"

#include "common/platform/Clock.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "logbook/cluster/SpotOutput.h"
#include "logbook/db/DBModul.h"
#include "logbook/texts/Localisations.h"

#include <QSerialPort>

namespace {

// Opens the terminal from its stored settings and starts the TNC, then undoes both in Event_Close.
// Event_Open restores the window before it calls TNCIni, and TNCIni sets TNCOkay once the port is
// open and the start-up commands are sent. That flag decides whether Event_Close still talks to
// the TNC; portError clears it when the port is lost. Commands pass through SendCommand to Send,
// which drops them while the port is closed.
QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}


// Pads to two digits, 7 giving "07", but does not shorten: a year has to be reduced first.
QString two(int v) {
    return QString::asprintf("%02d", v);
}

} // namespace

bool WinTNC::Event_Open() {
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        // Refused before it restored anything: it stores nothing either.
        closing_ = true;
        deleteLater();
        return false;
    }
    // From here IfOpen returns this window and resizeEvent adjusts the splitters, even while the
    // settings are still being restored.
    opened_ = true;
    App* app = App::instance();
    if (app) {
        QWidget* content = centralWidget();
        QPalette p = content->palette();
        if (app->WinBGColour.isValid()) p.setColor(QPalette::Window, app->WinBGColour);
        content->setPalette(p);
        for (int n = 0; n <= 4; ++n) {
            for (QWidget* area : {static_cast<QWidget*>(EditIn(n)), static_cast<QWidget*>(EditOut(n))}) {
                const bool in = area == EditIn(n);
                const QColor base = in ? app->ClusterColour : app->EditFieldBGColour;
                const QColor text = in ? app->ClusterTextColour : app->EditTextColour;
                QPalette e = area->palette();
                // Each colour falls back on its own when the scheme has none, so one unset colour
                // does not discard the other.
                e.setColor(QPalette::Base, base.isValid() ? base : (in ? QColor(206, 220, 185) : QColor(207, 213, 255)));
                e.setColor(QPalette::Text, text.isValid() ? text : QColor(0, 0, 0));
                area->setPalette(e);
            }
        }
    }
    CopySpotColours();

    plist prefs(prefsFile());
    plistDict& r = *prefs.root;
    r.GetWindow(QStringLiteral("WinTNC"), this);
    for (int n = 0; n <= 4; ++n) {
        QFont f = EditIn(n)->font();
        // A missing entry gives 12; a stored value below 6, such as 0 or -1, is raised to 6.
        f.setPixelSize(qMax(6, r.GetInteger(QStringLiteral("WinTNCFontSize_%1").arg(n), 12)));
        EditIn(n)->setFont(f);
    }
    SpotOutput::ReadSettings(r, *this);

    // Comes after the restore because close() stores bounds and font sizes: a failed start then
    // writes back what was just read, not the form's defaults.
    if (!TNCIni()) {
        close();
        return false;
    }
    return true;
}

bool WinTNC::TNCIni() {
    // The clock's wall time moved back by the offset, taken once for both commands.
    const QDateTime local = Clock::now();
    // The local digits are labelled UTC as they stand, so Qt applies no zone shift of its own.
    // With an offset of 120 minutes, 00:30 becomes 22:30 on the day before, so the date follows
    // too.
    const QDateTime utc =
        QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-qint64(MainWindow::UTCOffset()) * 60);
    plist prefs(prefsFile());
    const QString port = prefs.root->GetString(QStringLiteral("TNCPort"), QString());
    auto fail = [this](const QString& message) {
        Beep();
        MsgBox(message);
        TNCOkay = false;
        return false;
    };
    if (port.isEmpty() || port.compare(QLatin1String("No TNC"), Qt::CaseInsensitive) == 0)
        return fail(Localisations::Msg_NoTNCPortSelected());
    WinMain_RigPorts* rig = MainWindow::Get<WinMain_RigPorts>();
    const int at = rig ? rig->CheckForPort(port) : -1;
    if (at < 0) return fail(Localisations::Msg_CannotfindportforTNC() + u' ' + port);
    int speed = prefs.root->GetInteger(QStringLiteral("TNCBaud"), 5);
    // Outside 0 to 13 the index would run past kBaud; entry 5 is 3600 baud.
    if (speed < 0 || speed >= int(kBaud.size())) speed = 5;
    TNC->setPortName(rig->PortAt(at));
    // portError names the port from this property.
    TNC->setProperty("location", rig->PortAt(at));
    TNC->setBaudRate(kBaud[size_t(speed)]);
    TNC->setDataBits(QSerialPort::Data8);
    TNC->setParity(QSerialPort::NoParity);
    TNC->setStopBits(QSerialPort::OneStop);
    TNC->setFlowControl(QSerialPort::NoFlowControl);
    if (!TNC->open(QIODevice::ReadWrite)) {
        qCDebug(lcCluster) << "cannot open the TNC port" << TNC->portName() << TNC->errorString();
        return fail(Localisations::Msg_CannotopenTNCPort());
    }
    // A pseudo-terminal or an adapter without modem lines refuses this; that is no failure.
    TNC->setDataTerminalReady(false);
    TNC->clearError();
    SendCommand("I " + MainWindow::MyCall().toLatin1());
    const QDate d = utc.date();
    const QTime t = utc.time();
    // The day goes out as dd.mm.yy and the time below as hh:mm:ss, both under the same K command.
    SendCommand(("K " + two(d.day()) + u'.' + two(d.month()) + u'.' + two(d.year() % 100)).toLatin1());
    SendCommand(("K " + two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second())).toLatin1());
    SendCommand("Y 4");
    SendCommand("M UISC");
    TNCOkay = true;
    return true;
}

void WinTNC::Send(const QByteArray& bytes) {
    // write() only buffers the bytes; they leave as the event loop runs, which is why Event_Close
    // flushes and waits.
    if (TNC && TNC->isOpen()) TNC->write(bytes);
}

void WinTNC::SendCommand(const QByteArray& text) {
    Send('\x1b' + text + '\r');
}

void WinTNC::Event_Close() {
    if (TNCOkay) {
        SendCommand("S 0");
        SendCommand("M N");
    }
    storeBounds();
    // The two commands above may still be in the buffer, and closing the port could lose them. The
    // wait blocks the window for up to 500 ms.
    if (TNCOkay && TNC->isOpen()) {
        TNC->flush();
        TNC->waitForBytesWritten(500);
        TNC->close();
    }
    TNCOkay = false;
}

void WinTNC::storeBounds() {
    // The file is read again, so settings saved while the terminal was open are kept and just this
    // window's entries change.
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    plistDict& r = *prefs.root;
    r.SetWindow(QStringLiteral("WinTNC"), this);
    for (int n = 0; n <= 4; ++n)
        r.SetInteger(QStringLiteral("WinTNCFontSize_%1").arg(n), EditIn(n)->font().pixelSize());
    prefs.Save();
}

void WinTNC::portError() {
    // A failed open signals an error as well, but the port is not open then and TNCIni gives the
    // message. After close() below, a further error is ignored the same way.
    if (closing_ || !TNC->isOpen()) return;
    const QString name = TNC->property("location").toString();
    qCDebug(lcCluster) << "the TNC port was lost" << name << TNC->errorString();
    TNC->close();
    // The window stays open with its text; Event_Close will now store the bounds without sending
    // anything.
    TNCOkay = false;
    setWindowTitle(Localisations::Title_Disconnected());
    Notice(Localisations::Msg_TNCPortlost() + name);
}
