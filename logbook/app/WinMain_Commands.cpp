// The main window's commands that act on the QSO form, the selected log row or the last logged QSO
// without changing the log: the cluster announcement, the map commands, the two check marks and the
// addition to the spot database.
#include "logbook/app/WinMain.h"

#include "common/platform/Notifier.h"
#include "common/records/Calculations.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/online/QRZ.h"
#include "logbook/texts/Localisations.h"

#include <cmath>

namespace {

// Text for one line to the cluster node: control characters (CR, LF and the others) are dropped.
QString lineSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Separator_Line &&
            c.category() != QChar::Separator_Paragraph)
            out += c;
    return out;
}

double degrees(double radians) {
    return radians * 180 / M_PI;
}

// The selected row when exactly one row is selected, else -1.
int singleSelection(const LogListView* list) {
    const QList<int> sel = list->selectedRows();
    return sel.size() == 1 ? sel.front() : -1;
}

struct Station {
    QString call, locator;
};

Station stationOf(WinMain& w) {
    const int row = singleSelection(w.ListLog);
    Station s;
    s.call = !w.EditCall->text().isEmpty() ? w.EditCall->text()
             : row >= 0                    ? w.ListLog->cell(row, DBModul::LogColumn::callsign)
                                           : QString();
    s.locator = !w.EditLocator->text().isEmpty() ? w.EditLocator->text()
                : row >= 0                       ? w.ListLog->cell(row, DBModul::LogColumn::locator)
                                                 : QString();
    return s;
}

bool qrzCredentials() {
    return !QRZ::UserName.isEmpty() && !QRZ::Password.isEmpty();
}

} // namespace

QByteArray WinMain_LogFile::AnnounceLine(const QString& lastQrg, const QString& lastLoggedQrg,
                                         const QString& call, const QString& manager) {
    const QString qrg = BandMapEntry::LeadingNumber(lastQrg) > 100 ? lastQrg : lastLoggedQrg;
    QString line =
        QStringLiteral("dx ") + lineSafe(qrg) + QLatin1Char(' ') + lineSafe(call) + QLatin1Char(' ');
    const QString via = lineSafe(manager);
    if (!via.isEmpty()) line += QStringLiteral(" via ") + via;
    return line.toLatin1() + "\r\n";
}

bool WinMain_LogFile::menu_ClusterCommandAnnlastloggedQSO_Action() {
    const QByteArray line = AnnounceLine(w().LastQrg, w().LastLoggedQRG, w().LastCall, w().LastManager);
    if (!theApp().WinTerminalIsOpen) return true;
    if (WinTerminal::TCPConnected()) {
        WinTerminal::TCPWrite(line);
    } else {
        Beep();
        MsgBox(Localisations::Msg_Notconnected());
    }
    return true;
}

bool WinMain_LogFile::menu_MapsDXCCinGoogleEarth_Action() {
    theApp().ShowInGoogleEarth(degrees(Calculations::GetLat(w().LastUsedLocator)),
                               degrees(Calculations::GetLong(w().LastUsedLocator)), true);
    return true;
}

bool WinMain_LogFile::menu_MapsDXCCinGoogleMaps_Action() {
    theApp().ShowInGoogleMaps(degrees(Calculations::GetLat(w().LastUsedLocator)),
                              degrees(Calculations::GetLong(w().LastUsedLocator)));
    return true;
}

bool WinMain_LogFile::menu_MapsCallinGoogleEarth_Action() {
    Station s = stationOf(w());
    if (s.locator.size() == 4) s.locator += QStringLiteral("LL");
    if (Calculations::CheckLocatorIsValid(s.locator)) {
        theApp().ShowInGoogleEarth(degrees(Calculations::GetLat(s.locator)),
                                   degrees(Calculations::GetLong(s.locator)), false);
    } else if (qrzCredentials()) {
        w().ShowQRZLocator = true;
        QRZ::GetStationData(s.call);
    }
    return true;
}

bool WinMain_LogFile::menu_MapsCallinGoogleMaps_Action() {
    const Station s = stationOf(w());
    const QString tested = s.locator.size() == 4 ? s.locator + QStringLiteral("LL") : s.locator;
    w().StnGMKeepFocus = true;
    if (Calculations::CheckLocatorIsValid(tested)) {
        theApp().ShowLocatorInGoogleMaps(s.locator, 0, 0);
    } else if (qrzCredentials()) {
        if (!theApp().WinDrawerIsOpen) {
            Windows::Show(QStringLiteral("WinGMLocatorView"));
            DoEventsOnce();
        }
        QRZ::GetStationData(s.call);
    }
    return true;
}

bool WinMain_LogFile::menu_MapsAutoStationGoogleMaps_Action() {
    w().setMark(QStringLiteral("MapsAutoStationGoogleMaps"),
                !w().mark(QStringLiteral("MapsAutoStationGoogleMaps")));
    return true;
}

bool WinMain_LogFile::menu_LogSpeakcallcheckresults_Action() {
    w().setMark(QStringLiteral("LogSpeakcallcheckresults"),
                !w().mark(QStringLiteral("LogSpeakcallcheckresults")));
    return true;
}

bool WinMain_LogFile::menu_QSOAddCalltoDXspotDB_Action() {
    const QString when = BandMapEntry::EntryTime(w().now(), w().UTCOffset);
    QString call, manager, iota;
    if (!EditCall->text().isEmpty() && (!EditIota->text().isEmpty() || !EditManager->text().isEmpty())) {
        call = EditCall->text().trimmed();
        iota = EditIota->text().trimmed();
        manager = EditManager->text().trimmed();
    } else if (const int row = singleSelection(ListLog); row >= 0) {
        if (!ListLog->cell(row, DBModul::LogColumn::manager).isEmpty() ||
            !ListLog->cell(row, DBModul::LogColumn::iota).isEmpty()) {
            call = ListLog->cell(row, DBModul::LogColumn::callsign);
            manager = ListLog->cell(row, DBModul::LogColumn::manager);
            iota = ListLog->cell(row, DBModul::LogColumn::iota);
        }
        ListLog->clearListSelection();
    }
    if (call.isEmpty()) return true;
    DXSpots::DxSpotRecord r;
    r.dxcall = call;
    r.datetime = when;
    r.manager = manager;
    r.iota = iota;
    r.spot = QStringLiteral("Added by operator");
    DXSpots::SaveDX(r);
    return true;
}
