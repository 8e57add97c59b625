// The call field: the call analysis display on every change, tuning from a frequency typed into
// it, the call check when it is left with Tab (or a call is put into the form from elsewhere), the
// spoken new-one check, and the information labels with the call panel's drop area.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "common/platform/Notifier.h"
#include "common/records/FileTypes.h"
#include "common/records/RecordsSettings.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/Talk.h"
#include "logbook/maps/WinMap.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaDrop.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/UCSDB.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinCW.h"
#include "logbook/operating/WinCWrunner.h"
#include "logbook/rig/TRCVR_Tune.h"

#include <QMimeData>
#include <QTimer>
#include <QUrl>

using namespace entry;

namespace {

constexpr double kSunElevation = -0.8333333333;

QString unitText(int distancesIn) {
    switch (distancesIn) {
    case 0:
        return QStringLiteral("km  ");
    case 1:
        return QStringLiteral("miles  ");
    case 2:
        return QStringLiteral("nm  ");
    default:
        return {};
    }
}

bool confirmedLetter(QChar c) {
    return c == QLatin1Char('X') || c == QLatin1Char('P') || c == QLatin1Char('L');
}
bool workedLetter(QChar c) {
    return confirmedLetter(c) || c == QLatin1Char('W');
}
// The letter at a position counted from 1; none beyond the end.
QChar letterAt(const QString& s, int position) {
    return position >= 1 && position <= s.size() ? s[position - 1] : QChar();
}

} // namespace

// ---- Call analysis display -------------------------------------------------------------------------

QString WinMain_Entry::ModeSummary(const QString& status) {
    QString out;
    for (int c = 1; c <= 3; ++c) {
        bool x = false, l = false, p = false, w = false;
        for (int b = 0; b < 12; ++b) {
            const QChar ch = letterAt(status, c + 4 * b);
            x |= ch == QLatin1Char('X');
            l |= ch == QLatin1Char('L');
            p |= ch == QLatin1Char('P');
            w |= ch == QLatin1Char('W');
        }
        out += x || (l && p) ? QLatin1Char('X')
               : l           ? QLatin1Char('L')
               : p           ? QLatin1Char('P')
               : w           ? QLatin1Char('W')
                             : QLatin1Char('.');
    }
    return out;
}

QString WinMain_Entry::DateFieldText(const QDate& day) const {
    // The text helpers read the order from the records' settings, which hold the window's own.
    return Stringfunktionen::LogDate(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QString WinMain_Entry::DistanceLine(const QString& locator, const QDateTime& date, int* heading) const {
    // The distance helper reads the unit from the records' settings, which hold the window's own.
    const int dist = Calculations::CalcDist(w().MyLocator, locator);
    const int h = Calculations::CalcHeading(w().MyLocator, locator);
    if (heading) *heading = h;
    return QStringLiteral("Sunrise: ") + Calculations::CalcSunRise(locator, date, kSunElevation) +
           QStringLiteral("  Sunset: ") + Calculations::CalcSunSet(locator, date, kSunElevation) +
           QStringLiteral("  ") + QString::number(dist) + unitText(w().DistancesIn) + QString::number(h) +
           QStringLiteral("deg");
}

void WinMain_Entry::ShowCallAnalysis(const QString& call, const QDateTime& date) {
    // The country of the call, and its counties where it has them.
    const Country k = DXCC::GetDXCC(call, date);
    if (k.ADIF == 291 || k.ADIF == 110 || k.ADIF == 6)
        ShowCountyContextualMenu();
    else
        w().ContextCounty.clear();
    // The map settles on the country.
    w().LastUsedLocator = k.Locator;
    w().CheckMaps();
    w().CntrySet = k;
    // Country, zones and IOTA of the call.
    StaticDXCCInfo1->setText(k.DXCC + QStringLiteral("    ") + k.Cntry + QStringLiteral("    ") + k.Cnt);
    const QString zones = QStringLiteral("CQ: %1   ITU: %2  ").arg(k.Zone).arg(k.ITU);
    StaticDXCCInfo2->setText(zones);
    EditITU->setText(QString::number(k.ITU));
    EditCQ->setText(QString::number(k.Zone));
    EditIota->setText(k.Iota);
    if (k.DXCC != QLatin1String("??")) {
        // A known country: map, heading, distance and its worked status.
        if (theApp().WinMapIsOpen) {
            WinMap::DrawStation(k.Locator);
            WinMap::DrawPath(w().MyLocator, k.Locator);
        }
        setBackground(EditCall, normalBackground());
        int heading = 0;
        const QString line = DistanceLine(k.Locator, date, &heading);
        w().hdg = heading;
        w().hdg2country = heading;
        CanDir->update();
        StaticDXCCInfo2->setText(zones + line);
        StaticStatDXCC->setText(DBModul::GetDXCCInfo(k.DXCC));
        StaticModeInfo->setText(ModeSummary(StaticStatDXCC->text()));
    } else {
        // An unknown country: the warning colour, nothing to show.
        w().hdg2country = -1;
        setBackground(EditCall, kWarning);
        StaticDXCCInfo2->clear();
        StaticStatDXCC->clear();
        StaticModeInfo->clear();
    }
}

// ---- Call field ----------------------------------------------------------------------------------------

void WinMain_Entry::EditCall_TextChange() {
    const QString call = EditCall->text();
    // The moment the call counts for.
    QDateTime d = UtcNow();
    // The CW windows' call fields copy back only when the texts differ, so they settle.
    App& app = theApp();
    WinCW* cw = app.WinCWisOpen ? WinCW::IfOpen() : nullptr;
    if (cw && cw->TextCall->text().compare(call, Qt::CaseInsensitive) != 0) cw->TextCall->setText(call);
    WinCWrunner* runner = app.WinCWrunnerIsOpen ? WinCWrunner::IfOpen() : nullptr;
    if (runner && runner->TextCall->text().compare(call, Qt::CaseInsensitive) != 0) runner->TextCall->setText(call);
    // The stopped clock shows while a call is typed.
    if (!w().QSOedit && PopupDate->currentIndex() == 2)
        setBackground(EditTime, call.isEmpty() ? normalBackground() : kClockStopped);
    // The call analysis, at the date of the date field.
    // The analysis needs the country tables: while the start loads them it waits, and runs once
    // they are in.
    if (!w().EntryWaitsForCountryData() && call.size() >= 2 && ValueOf(call) < 10) {
        if (EditDate->text().size() == 10) {
            const QDate date = dateOfField(EditDate->text());
            // Ten characters that are no calendar date leave today's date.
            if (date.isValid()) d = QDateTime(date, QTime(0, 0), Qt::UTC);
        }
        ShowCallAnalysis(call, d);
    } else {
        setBackground(EditCall, normalBackground());
    }
    // An emptied call clears the form.
    if (call.isEmpty() && !w().QSOedit) {
        ClearForm();
        DBModul::LogQuery();
    }
    // The call to the digital-mode program: an argument list, never a shell.
    if (w().mark(QStringLiteral("cMSendData")))
        ExternalActions::RunScript(QStringLiteral("SetQsoDetails"), {EditCall->text(), EditName->text()});
    // The transceiver's frequency is asked for after a second.
    TimerGetFrequency->setSingleShot(true);
    TimerGetFrequency->start(1000);
}

bool WinMain_Entry::EditCall_KeyDown(const QString& key) {
    if (w().CheckFKeys()) return true;
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == 13 || code == 3) {
        const double f = ValueOf(EditCall->text());
        if (f <= 50) return false;
        // Outside the band plan there is no mode to choose: the form and the radio keep theirs.
        const QString mode = DXCC::QRGtoMode(f);
        const bool sideband = mode == QLatin1String("LSB") || mode == QLatin1String("USB");
        if (!mode.isEmpty()) EditMode->setText(sideband ? QStringLiteral("SSB") : mode);
        TRCVR::Tune(f, mode, TRCVR::TuneFrom::Typed);
        // Emptied now, not after the pause, so a call typed meanwhile stays.
        EditCall->clear();
        return true;
    }
    if (code == 9) {
        EditCallLostFocus();
        if (w().mark(QStringLiteral("LogSpeakcallcheckresults"))) CheckIfNew();
    }
    return false;
}

void WinMain_Entry::EditCall_LostFocus() {
    if (PopupDate->currentIndex() == 3 && !EditCall->text().isEmpty() && !w().QSOedit) {
        TimerClock->stop();
        setBackground(EditTime, kClockStopped);
    }
}

// ---- Calls and spots from other windows ------------------------------------------------------------

void WinMain_Entry::TakeSpot(const QString& call, const QString& qrgText, const QString& modeWord,
                             const QString& iota) {
    for (QLineEdit* f : {EditNote, EditName, EditQTH, EditIota, EditManager, EditState})
        f->clear();
    EditIota->setText(iota);
    EditQRG->setText(qrgText);
    StaticCounty1->setVisible(false);
    StaticCounty2->setText(QString());
    if (EditMode->text() != modeWord) EditMode->setText(modeWord);
    EditCall->setText(call);
    FLdigi::FldigiCommand << QStringLiteral("SendCallsign");
    EditCallLostFocus();
    if (w().mark(QStringLiteral("LogSpeakcallcheckresults"))) CheckIfNew();
    if (EditMode->text() == QLatin1String("PSK")) EditMode->setText(QStringLiteral("PSK31"));
    w().show();
    w().raise();
    w().activateWindow();
    EditNote->setFocus();
    EditNote->setCursorPosition(qMin(99, int(EditNote->text().size())));
}

void WinMain_Entry::TakeCall(const QString& call) {
    EditCall->setText(call);
}

void WinMain_Entry::TakeQRG(const QString& qrgText) {
    EditQRG->setText(qrgText);
}

void WinMain_Entry::TakeMode(const QString& mode, bool keepHeld) {
    if (!keepHeld || EditMode->text().compare(mode, Qt::CaseInsensitive) != 0) EditMode->setText(mode);
}

// ---- Call check ----------------------------------------------------------------------------------------

void WinMain_Entry::CheckUserDB(const QString& call) {
    const App& app = theApp();
    const bool lotw = !call.isEmpty() && app.LoTW_Users.contains(call, Qt::CaseInsensitive);
    const bool eqsl = !call.isEmpty() && app.eQSL_Users.contains(call, Qt::CaseInsensitive);
    StaticLoTWUser->setText(lotw && eqsl ? QStringLiteral("LoTW + eQSL User")
                            : lotw       ? QStringLiteral("LoTW User")
                            : eqsl       ? QStringLiteral("eQSL User")
                                         : QString());
}

QString WinMain_Entry::LookupCall(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() == 3) return parts[1];
    // Counted over everything after the first slash, further slashes included.
    if (parts.size() >= 2)
        return text.mid(text.indexOf(QLatin1Char('/')) + 1).size() > 2 ? parts[1] : parts[0];
    return text;
}

namespace {

// One hint from the QSL-manager database or the spot database into its label and choice list.
void showHint(QLabel* label, QLabel* source, QStringList& choices, const QString& fromDatabase,
              const QStringList& fromSpots) {
    label->clear();
    source->hide();
    choices.clear();
    if (!fromDatabase.isEmpty()) {
        label->setText(fromDatabase);
        setTextColour(label, Qt::black);
        source->setText(QStringLiteral("Tolvik database:"));
        source->show();
        return;
    }
    if (fromSpots.isEmpty()) return;
    if (fromSpots.size() == 1) {
        label->setText(fromSpots.front());
        setTextColour(label, Qt::black);
    } else {
        // The search answers by rising count: the most spotted first in the menu.
        for (qsizetype i = fromSpots.size() - 1; i >= 0; --i)
            choices << fromSpots[i];
        label->setText(QStringLiteral("Select"));
        setTextColour(label, kChoiceWaiting);
    }
    source->setText(QStringLiteral("DX spot database:"));
    source->show();
}

} // namespace

void WinMain_Entry::EditCallLostFocus() {
    const QString call = EditCall->text();
    // The user lists and the media attachments of the call.
    CheckUserDB(call);
    StaticData->setText(DBModul::MediaDataAvailable(call) ? QStringLiteral("Data") : QString());
    // A call outside an edit: its earlier QSOs and what is known of it.
    if (!call.isEmpty() && !w().QSOedit) {
        // The clock stops at the call in the stop-on-call date mode.
        if (PopupDate->currentIndex() == 3) {
            TimerClock->stop();
            setBackground(EditTime, kClockStopped);
        }
        auto counter = [this](int n) {
            StaticQSOCounter->setText(n == 0   ? QStringLiteral(" No QSO found")
                                      : n == 1 ? QStringLiteral("1 QSO found")
                                               : QString::number(n) + QStringLiteral(" QSOs found"));
        };
        if (call.contains(QLatin1Char('%'))) {
            // A pattern: the QSOs it matches.
            const int n = DBModul::LogCallQuery(call);
            StaticCall->setText(call);
            StaticStatCall->clear();
            StaticCallModeInfo->clear();
            counter(n);
        } else {
            // A call: its country's and its own worked status and its QSOs.
            if (w().CntrySet.DXCC != QLatin1String("??"))
                StaticStatDXCC->setText(DBModul::GetDXCCInfoString(w().CntrySet.DXCC));
            StaticCall->setText(call);
            StaticStatCall->setText(DBModul::GetCallInfoString(call));
            StaticCallModeInfo->setText(ModeSummary(StaticStatCall->text()));
            counter(DBModul::LogCallQuery(call));
            // The QSL-manager database.
            QSO q;
            q.Callsign = call;
            q = UCSDB::Query(q);
            LabelUCSDB->setText(q.note);
            setTextColour(LabelUCSDB, q.id == 1 ? QColor(0, 176, 0) : QColor(224, 0, 0));
            // IOTA and manager hints, from the spots where the database has none.
            showHint(StaticIota, StaticIOTAInfo, w().ContextIOTA, q.Iota,
                     q.Iota.isEmpty() ? DXSpots::SearchForIotaInfoInSpots(call) : QStringList());
            showHint(StaticManager, StaticDastrel, w().ContextManager, q.Manager,
                     q.Manager.isEmpty() ? DXSpots::SearchForQSLInfoInSpots(call) : QStringList());
        }
    }
    // The automatic look-ups, online only.
    if (!w().networkAvailable || !w().networkAvailable()) return;
    const App& app = theApp();
    const bool qrzLogin = !QRZ::UserName.isEmpty() && !QRZ::Password.isEmpty();
    if (w().mark(QStringLiteral("MapsAutoStationGoogleMaps"))) {
        w().StnGMKeepFocus = false;
        const QString loc = EditLocator->text();
        if (Calculations::CheckLocatorIsValid(loc.size() == 4 ? loc + QStringLiteral("LL") : loc)) {
            theApp().ShowLocatorInGoogleMaps(loc, 0, 0);
        } else if (qrzLogin) {
            // The map of the station QRZ answers with goes into the map window only where the
            // settings send it there (else to the browser): the window is opened, or brought into
            // sight when it is open, at each call for it, and never opened to stay empty.
            if (!app.WinDrawerIsOpen && app.GMViewWhere == 1) Windows::Show(QStringLiteral("WinGMLocatorView"));
            QRZ::GetStationData(call);
        }
    }
    if (w().mark(QStringLiteral("QSOAutoqrzcomlookup"))) {
        const QString lookup = LookupCall(call);
        w().QRZInfoKeepFocus = false;
        if (qrzLogin) {
            // Opened, or brought into sight, at each call (its look-up may fail and fill nothing).
            if (!app.WinDrawerIsOpen) Windows::Show(QStringLiteral("WinHTML"));
            QRZ::GetStationData(lookup);
        } else {
            if (w().QRZmode == 0)
                ExternalActions::openUrl(w().QRZStationPage(lookup).toString(QUrl::FullyEncoded));
            else if (w().QRZmode == 1)
                w().RequestQRZStationPage(lookup);
        }
    }
    if (w().mark(QStringLiteral("QSLAutoqrzcomQSLLookup"))) {
        if (w().QRZmode == 0) {
            ExternalActions::openUrl(w().QRZQSLPage(LookupCall(call)).toString(QUrl::FullyEncoded));
        } else if (w().QRZmode == 1) {
            w().QRZQSLKeepFocus = false;
            w().RequestQRZQSLPage(LookupCall(call));
        }
    }
    if (w().mark(QStringLiteral("QSOMenu_AutoQTHcomLookup"))) {
        QString source = call;
        const QList<int> sel = ListLog->selectedRows();
        if (call.isEmpty() && sel.size() == 1)
            source = ListLog->cell(sel.front(), DBModul::LogColumn::callsign);
        const QString lookup = LookupCall(source);
        // At what the operator typed: the look-up window opens and fills without the keyboard.
        w().QRZInfoKeepFocus = false;
        if (!HamQTH::UserName.isEmpty() && !HamQTH::Password.isEmpty()) {
            if (!app.WinDrawerIsOpen) Windows::Show(QStringLiteral("WinHTML"));
            HamQTH::GetStationData(lookup);
        }
    }
}

// ---- Spoken new-one check --------------------------------------------------------------------------------

void WinMain_Entry::CheckIfNew() {
    QString p = firstWord(StaticDXCCInfo1->text());
    if (p == QLatin1String("DXCC")) p.clear();
    const int c = DXCC::ModeToxMode(EditMode->text());
    const int b = DXCC::QRGtoxBand(ValueOf(EditQRG->text()));
    if (p.isEmpty() || b <= 0) return;
    const QString s = StaticStatDXCC->text();
    const QString m = StaticModeInfo->text();
    const QString n = DXCC::xToMode(c);
    const QString band = DXCC::XtoMband(b);
    QString number = band;
    while (!number.isEmpty() && !number.back().isDigit())
        number.chop(1);
    QString bandWords = number;
    if ((b >= 12 && b <= 18) || b == 24)
        bandWords += QStringLiteral(" centimeters");
    else if ((b >= 1 && b <= 11) || (b >= 19 && b <= 21) || b == 23)
        bandWords += QStringLiteral(" meters");
    else
        bandWords += QStringLiteral(" kilometers");

    bool anyWorked = false, anyConfirmed = false, bandWorked = false, bandConfirmed = false;
    for (const QChar ch : s) {
        anyWorked |= workedLetter(ch);
        anyConfirmed |= confirmedLetter(ch);
    }
    for (int i = 1; i <= 3; ++i) {
        const QChar ch = letterAt(s, 4 * (b - 1) + i);
        bandWorked |= workedLetter(ch);
        bandConfirmed |= confirmedLetter(ch);
    }
    const bool modeWorked = workedLetter(letterAt(m, c)), modeConfirmed = confirmedLetter(letterAt(m, c));
    const QChar slot = letterAt(s, 4 * (b - 1) + c);

    QString text;
    if (!anyWorked)
        text = QStringLiteral("  never worked before, any band, any mode");
    else if (!anyConfirmed)
        text = QStringLiteral("  not confirmed yet, any band, any mode");
    else if (!bandWorked && !modeWorked)
        text = QStringLiteral(" never worked on ") + bandWords +
               QStringLiteral(", and also never worked in ") + n;
    else if (!modeWorked)
        text = QStringLiteral(" never worked in ") + n;
    else if (!bandWorked)
        text = QStringLiteral(" never worked on ") + bandWords;
    else if (!bandConfirmed && !modeConfirmed)
        text = QStringLiteral(" not confirmed yet on ") + bandWords +
               QStringLiteral(", and also not confirmed yet in ") + n;
    else if (!modeConfirmed)
        text = QStringLiteral(" not confirmed yet in ") + n;
    else if (!bandConfirmed)
        text = QStringLiteral("  not confirmed yet on ") + bandWords;
    else if (!workedLetter(slot))
        text = QStringLiteral(" new on ") + bandWords + QStringLiteral(", in ") + n;
    else if (!confirmedLetter(slot))
        text = QStringLiteral(" on ") + bandWords + QStringLiteral(", in ") + n +
               QStringLiteral(" not confirmed yet");
    if (!text.isEmpty()) Talk::Announce(p, text);
}

// ---- Information labels and drop area
// ----------------------------------------------------------------------

void WinMain_Entry::StaticCall_MouseDown() {
    const QString call = StaticCall->text();
    if (call.size() <= 1) return;
    DBModul::SetLogListQuery(DBModul::PreviousQSOsQuery(call));
    StaticEdit->setText(QStringLiteral("Prev. QSOs"));
    setTextColour(StaticEdit, theApp().EditColour);
    StaticEdit->show();
    DBModul::LogQuery();
}

void WinMain_Entry::StaticDXCCInfo1_MouseDown() {
    const QString key = firstWord(StaticDXCCInfo1->text());
    DBModul::SetLogListQuery(DBModul::CountryQSOsQuery(key));
    StaticEdit->setText(QStringLiteral("DXCC Search"));
    setTextColour(StaticEdit, theApp().EditColour);
    StaticEdit->show();
    DBModul::LogQuery();
}

void WinMain_Entry::StaticData_MouseDown() {
    if (StaticData->text() == QLatin1String("Data")) DBModul::FillMediaBox(StaticCall->text());
}

void WinMain_Entry::Rect_DropObject(int index, const QMimeData* data) {
    if (index != 1 || !data) return;
    const QString call = StaticCall->text();
    const QList<QUrl> urls = data->urls();
    // Taken in turn off the window's thread, for the call the panel showed at the drop: the file
    // is opened here (a pipe or a device refused at once), copied, told by its bytes and stored
    // while the operator goes on; each drop is told when it is done.
    MediaDrop& drops = MediaDrop::of(&w());
    if (!urls.isEmpty() && urls.front().isLocalFile()) {
        const QString file = urls.front().toLocalFile();
        drops.dropFile(call, file, FileTypes::pPdf.matches(file) ? QStringLiteral("PDF") : QString());
        return;
    }
    if (data->hasText() && !data->text().isEmpty()) drops.dropText(call, data->text());
}
