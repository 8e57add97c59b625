// Save: the checks in their fixed order, storing a new QSO, writing edited QSOs back, and the
// refresh of the list and the status labels around them.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "common/platform/Notifier.h"
#include "common/records/Calculations.h"
#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/texts/Localisations.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTime>

using entry::setTextColour;

namespace {

void setBase(QWidget* field, const QColor& colour) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour);
    field->setPalette(p);
    field->setAutoFillBackground(true);
}

// A frequency with one decimal and no digit forced before the point ("#.0"): 7010 gives 7010.0,
// 0.5 gives .5. The log always uses the point.
QString hashPoint0(double v) {
    QString t = QString::number(v, 'f', 1);
    if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
    if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
    return t;
}

QString sqlDate(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// A date in the display order of the setting; empty for an unknown order.
QString displayDate(const QDate& d, const QString& format) {
    const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString yy = QString::number(d.year());
    if (format == QLatin1String("DMY")) return dd + '-' + mm + '-' + yy;
    if (format == QLatin1String("MDY")) return mm + '-' + dd + '-' + yy;
    if (format == QLatin1String("YDM")) return yy + '-' + dd + '-' + mm;
    if (format == QLatin1String("YMD")) return yy + '-' + mm + '-' + dd;
    return {};
}

// The text of a label up to its first blank.
QString firstWord(const QString& t) {
    const qsizetype i = t.indexOf(QLatin1Char(' '));
    return i < 0 ? t : t.left(i);
}

} // namespace

// ---- Entry and checks ------------------------------------------------------------------------------

WinMain& WinMain_Save::w() {
    return static_cast<WinMain&>(*this);
}
const WinMain& WinMain_Save::w() const {
    return static_cast<const WinMain&>(*this);
}

void WinMain_Save::PushSaveQSO_Action() {
    // One Save at a time: a press that arrives while one runs (another window, a queued key) would
    // store the form twice or write into an edit that is ending.
    if (SaveRunning) {
        Beep();
        return;
    }
    // A QSO saved before the country tables are in would be stored with the unknown country: it is
    // saved once they are in, as the form then stands (what is typed meanwhile goes into it).
    if (w().EntryWaitsForCountryData()) {
        w().SaveAfterCountryData = true;
        return;
    }
    if (DXCC::DXCCLoading()) {
        Beep();
        return;
    }
    SaveRunning = true;
    const auto done = qScopeGuard([this] { SaveRunning = false; });
    LastSaveStored = false;
    LastSaveFailed = false;

    const bool several = w().QSOedit && EditIDs.size() > 1;
    if (!several) {
        auto refuse = [](QWidget* field) {
            field->setFocus();
            Beep();
        };
        QWidget* refused =
            SaveRefusal({EditCall->text(), EditDate->text(), EditTime->text(), EditMode->text(),
                         EditRSTTX->text(), EditRSTRX->text(), EditQSL->text(), EditLW->text(),
                         EditLocator->text(), ComboPower->currentText()});
        if (refused && refused != ComboPower) return refuse(refused);
        if (!w().CheckPower()) {
            Beep();
            MsgBox(Localisations::Msg_Power_wrong());
            ComboPower->setFocus();
            return;
        }
    }

    // A log checked or upgraded at its opening (after a crash, say) with none open before it: the
    // QSO is taken as the form stands now and stored into it once it is open, after those saved
    // before it; the form is free for the next one at once.
    if (!w().QSOedit && !DBModul::DBase() && (w().LogChecking || w().LogUpgrading)) {
        HoldNewQSO();
        return;
    }
    SetLogQueryByViewMode();
    if (!w().QSOedit) {
        SaveNewQSO();
    } else {
        if (several)
            SaveEditedQSOs();
        else
            SaveEditedQSO();
        // A write that failed keeps the edit open, so the operator can try again or cancel.
        if (!LastSaveFailed) EndEditMode();
    }
    RefreshStatusLabels();
}

QWidget* WinMain_Save::SaveRefusal(const SaveFields& f) const {
    if (f.call.contains(QLatin1Char('%'))) return EditCall;
    if (!w().CheckDate(f.date)) return EditDate;
    if (!w().CheckTime(f.time)) return EditTime;
    if (!WinMain::CheckRST(f.rstTX, f.mode)) return EditRSTTX;
    if (!WinMain::CheckRST(f.rstRX, f.mode)) return EditRSTRX;
    if (!WinMain::CheckQSL(f.qsl)) return EditQSL;
    if (!WinMain::CheckLotWQSL(f.lotw)) return EditLW;
    QString loc = f.locator;
    if (loc.size() == 4) loc += QLatin1String("LL");
    if (!f.locator.isEmpty() && !Calculations::CheckLocatorIsValid(loc)) return EditLocator;
    if (!WinMain::PowerIsValid(f.power)) return ComboPower;
    return nullptr;
}

QString WinMain_Save::SavedQSORefusal(const QSO& q) const {
    // Each text against the form's field it is typed in; the rest come from pop-ups and labels,
    // and none is longer than a text field of the form takes.
    const QLineEdit* power = ComboPower->lineEdit();
    const struct {
        QString QSO::*text;
        const QLineEdit* field;
        const char* word;
    } fields[] = {
        {&QSO::Callsign, EditCall, "call"},
        {&QSO::DateTime, nullptr, "date"},
        {&QSO::QRG, EditQRG, "frequency"},
        {&QSO::Mode, EditMode, "mode"},
        {&QSO::rstTX, EditRSTTX, "sent report"},
        {&QSO::rstRX, EditRSTRX, "received report"},
        {&QSO::QSL, EditQSL, "QSL"},
        {&QSO::LotWQSL, EditLW, "LoTW QSL"},
        {&QSO::eQSL, EditeQSL, "eQSL"},
        {&QSO::State, EditState, "state"},
        {&QSO::note, EditNote, "note"},
        {&QSO::Manager, EditManager, "manager"},
        {&QSO::Locator, EditLocator, "locator"},
        {&QSO::Iota, EditIota, "IOTA"},
        {&QSO::Name, EditName, "name"},
        {&QSO::QTH, EditQTH, "QTH"},
        {&QSO::Power, power, "power"},
        {&QSO::Band, nullptr, "band"},
        {&QSO::QSLInDate, nullptr, "QSL date"},
        {&QSO::QSLOutDate, nullptr, "QSL date"},
        {&QSO::County, nullptr, "county"},
        {&QSO::QSLmsg, nullptr, "QSL message"},
        {&QSO::SatMode, nullptr, "satellite"},
        {&QSO::SatName, nullptr, "satellite"},
        {&QSO::SatRxBand, nullptr, "satellite"},
        {&QSO::Prefix, nullptr, "prefix"},
        {&QSO::Clublog, nullptr, "Club Log"},
        {&QSO::ClAdif, nullptr, "Club Log"},
    };
    constexpr int kWidestField = 32767; // a text field's own bound
    for (const auto& f : fields) {
        const int most = f.field ? f.field->maxLength() : kWidestField;
        if ((q.*f.text).size() > most)
            return QStringLiteral("the %1 is longer than %2 characters").arg(QLatin1String(f.word)).arg(most);
    }
    // Save takes no QSO without a call.
    if (q.Callsign.trimmed().size() <= 2) return QStringLiteral("it has no call");
    // The form's date and time, as it shows them, from the QSO's "yyyy-MM-dd hh:mm:ss".
    const QDate date = QDate::fromString(q.DateTime.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(q.DateTime.mid(11), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid() || q.DateTime.size() != 19 || q.DateTime[10] != QLatin1Char(' '))
        return QStringLiteral("its date and time do not read");
    const QWidget* refused =
        SaveRefusal({q.Callsign, displayDate(date, w().DateFormat), time.toString(QStringLiteral("hhmm")),
                     q.Mode, q.rstTX, q.rstRX, q.QSL, q.LotWQSL, q.Locator, q.Power});
    if (!refused) return {};
    const char* word = "power";
    if (refused == EditDate || refused == EditTime) word = "date";
    for (const auto& f : fields)
        if (f.field && f.field == refused) word = f.word;
    return QStringLiteral("its %1 does not pass the Save's check").arg(QLatin1String(word));
}

bool WinMain_Save::menu_QSOSaveQSO_Action() {
    PushSaveQSO->click();
    return true;
}

// ---- The record from the form -----------------------------------------------------------------------

QSO WinMain_Save::FormToQSO(int seconds, bool trimManagerAndPower) {
    QSO q;
    q.Callsign = EditCall->text();
    const QDate date = QDate::fromString(Stringfunktionen::MakeSQLDateFromLogDate(EditDate->text()),
                                         QStringLiteral("yyyy-MM-dd"));
    const QString t = EditTime->text();
    const int hour = int(WinMain::ValueOf(t.left(2)));
    const int minute = int(WinMain::ValueOf(t.right(2)));
    q.DateTime = sqlDate(date) + QStringLiteral(" %1:%2:%3")
                                     .arg(hour, 2, 10, QLatin1Char('0'))
                                     .arg(minute, 2, 10, QLatin1Char('0'))
                                     .arg(std::clamp(seconds, 0, 59), 2, 10, QLatin1Char('0'));
    // The frequency field shows and stores one decimal with the point.
    EditQRG->setText(
        hashPoint0(WinMain::ValueOf(EditQRG->text())).replace(QLatin1Char(','), QLatin1Char('.')));
    q.QRG = EditQRG->text();
    q.Mode = EditMode->text();
    q.Band = DXCC::QRGtomBand(WinMain::ValueOf(q.QRG));
    q.rstTX = EditRSTTX->text();
    q.rstRX = EditRSTRX->text();
    q.QSL = EditQSL->text();
    q.LotWQSL = EditLW->text();
    q.eQSL = EditeQSL->text();
    q.State = EditState->text();
    q.note = EditNote->text();
    q.Manager = trimManagerAndPower ? EditManager->text().trimmed() : EditManager->text();
    q.Locator = EditLocator->text();
    q.Iota = EditIota->text();
    const QString county = StaticCounty2->text();
    q.County = county.startsWith(QLatin1String("Select ")) ? QString() : county;
    q.Power = trimManagerAndPower ? ComboPower->currentText().trimmed() : ComboPower->currentText();
    if (PopSatName->currentIndex() > 0) {
        const QString s = PopSatName->currentText();
        const qsizetype tab = s.indexOf(QLatin1Char('\t'));
        q.SatName = tab < 0 ? s : s.left(tab);
        q.SatMode = PopSatMode->currentText();
        q.SatRxBand = PopSatRxBand->currentText();
    }
    q.Name = EditName->text().trimmed();
    q.QTH = EditQTH->text().trimmed();
    q.SetPrefix();
    // The country is resolved again from the call and the QSO's date, so a QSO is never stored
    // with the country of a call analysed earlier (a search call, a spot, another date). The zones
    // are the operator's where the fields hold them.
    Country c = DXCC::GetDXCC(q.Callsign, date.isValid() ? date : w().UtcNow().date());
    if (!EditCQ->text().trimmed().isEmpty()) c.Zone = qint32(WinMain::ValueOf(EditCQ->text()));
    if (!EditITU->text().trimmed().isEmpty()) c.ITU = qint32(WinMain::ValueOf(EditITU->text()));
    w().CntrySet = c;
    q.dxcc = std::make_shared<Country>(c);
    return q;
}

// ---- New QSO ------------------------------------------------------------------------------------------

void WinMain_Save::SaveNewQSO() {
    if (EditCall->text().size() <= 2) return;
    if (!DBModul::DBase()) {
        Beep();
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        LastSaveFailed = true;
        return;
    }
    const QSO q = NewQSOOfForm();
    // A QSO that did not reach the log stays in the form; the store has said why.
    if (!DBModul::SaveQSOtoLog(q)) {
        LastSaveFailed = true;
        return;
    }
    LastSaveStored = true;
    if (DBModul::RealTimeUpload()) DBModul::Clublog()->NewFileUploadInit();
    // The save has refreshed its country's cached status with the QSO.
    DBModul::LogQuery();
    UpdateBandMap(q);
    FormAfterNewQSO(q);
}

void WinMain_Save::HoldNewQSO() {
    if (EditCall->text().size() <= 2) return;
    const QSO q = NewQSOOfForm();
    w().HeldSaves.append(q);
    // Kept on the disk at once, as a stored QSO is: a kill before the log opens loses none.
    w().WriteHeldSaves();
    FormAfterNewQSO(q);
}

QSO WinMain_Save::NewQSOOfForm() {
    QSO q = FormToQSO(0, true);
    // The digital-mode window's receive frequency for its own modes.
    const bool digi = q.Mode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0 ||
                      q.Mode.contains(QLatin1String("PSK"), Qt::CaseInsensitive);
    if (theApp().WinRTTYisOpen && digi && RTTYReceiveQRG && WinMain::ValueOf(RTTYReceiveQRG()) > 1800) {
        QString r = hashPoint0(WinMain::ValueOf(RTTYReceiveQRG()));
        r.replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char('\'')).remove(QLatin1Char(' '));
        q.QRG = r;
        q.Band = DXCC::QRGtomBand(WinMain::ValueOf(q.QRG));
    }
    return q;
}

void WinMain_Save::FormAfterNewQSO(const QSO& q) {
    w().ClearForm();
    w().LastQrg = w().LastLoggedQRG = q.QRG;
    w().LastCall = q.Callsign;
    w().LastRST = q.rstTX;
    w().LastNote = q.note;
    w().LastManager = q.Manager;
    w().LastLocator = q.Locator;
    const int mode = PopupDate->currentIndex();
    if (mode == 2 || mode == 3) {
        TimerClock->setInterval(5);
        TimerClock->start();
        setBase(EditTime, theApp().EditFieldBGColour);
    }
}

// Spots of the call less than 5 kHz from the QSO take the worked colour on the master band map.
void WinMain_Save::UpdateBandMap(const QSO& q) {
    if (WinBandMap::Exists()) WinBandMap::Get().UpdateBandMap(q);
}

// ---- Edited QSOs ----------------------------------------------------------------------------------------

void WinMain_Save::SaveEditedQSO() {
    for (QWidget* c :
         std::initializer_list<QWidget*>{EditCall, EditQRG, EditMode, PopupMode, EditRSTTX, EditRSTRX,
                                         ComboPower, PopSatName, PopSatMode, PopSatRxBand})
        c->setEnabled(true);
    // The row whose edit began, by its id: the list may have been refilled meanwhile.
    const qint64 id = EditIDs.isEmpty() ? qint64(w().IDtoEdit) : EditIDs.first();
    const std::optional<QString> stored = DBModul::QSODateTime(id);
    if (EditCall->text().size() > 2) {
        if (!stored) {
            Beep();
            MsgBox(Localisations::Msg_QSObeingeditedisnolongerinlog());
            LastSaveFailed = true;
            return;
        }
        const QString dt = *stored;
        QSO q = FormToQSO(int(WinMain::ValueOf(dt.right(2))), false);
        if (!DBModul::UpdateQSOinLog(id, q)) {
            LastSaveFailed = true;
            return;
        }
        LastSaveStored = true;
    }
    w().ClearForm();
    if (!w().EditSearch) DBModul::LogQuery();
    ComboPower->setCurrentIndex(w().LastUsedPowerIndex);
    ComboPower->setEditText(w().LastUsedPower);
}

void WinMain_Save::SaveEditedQSOs() {
    const std::pair<const char*, QWidget*> columns[] = {
        {"cq", EditCQ},           {"itu", EditITU},     {"qsl", EditQSL},   {"lotwqsl", EditLW},
        {"eqsl", EditeQSL},       {"state", EditState}, {"note", EditNote}, {"locator", EditLocator},
        {"manager", EditManager}, {"iota", EditIota},   {"name", EditName}, {"qth", EditQTH},
        {"power", ComboPower}};
    auto text = [](QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
        return static_cast<QComboBox*>(w)->currentText().trimmed();
    };
    bool statusChanges = false;
    for (const qint64 id : std::as_const(EditIDs)) {
        for (const auto& [column, field] : columns) {
            const QString value = text(field);
            if (value.isEmpty()) continue;
            if (!DBModul::UpdateField(QLatin1String(column), id, value)) LastSaveFailed = true;
            const QLatin1String c(column);
            statusChanges |= c == QLatin1String("qsl") || c == QLatin1String("lotwqsl");
        }
    }
    // A change of a confirmation changes the countries' worked and confirmed status.
    if (statusChanges)
        for (const QString& key : std::as_const(EditKeys))
            DBModul::UpdateDX(key);
    LastSaveStored = !LastSaveFailed;
    if (DBModul::RealTimeUpload()) DBModul::Clublog()->NewFileUploadInit();
    // The form keeps its values when a write failed, so nothing typed is lost.
    if (LastSaveFailed) {
        Beep();
        MsgBox(Localisations::Msg_NoteveryselectedQSOchanged_());
        return;
    }
    // Enabled only now: while the edit stays open its fields that are not written stay disabled.
    for (QWidget* c :
         std::initializer_list<QWidget*>{EditCall, EditQRG, EditMode, PopupMode, EditRSTTX, EditRSTRX,
                                         ComboPower, PopSatName, PopSatMode, PopSatRxBand})
        c->setEnabled(true);
    w().ClearForm();
    if (!w().EditSearch) DBModul::LogQuery();
}

// ---- Refresh --------------------------------------------------------------------------------------------

void WinMain_Save::SetLogQueryByViewMode() {
    const DBModul::Statement s = DBModul::ViewModeQuery(PopLog->currentIndex(), w().UtcNow().date().year());
    if (!s.isEmpty()) DBModul::SetLogListQuery(s);
}

void WinMain_Save::EndEditMode() {
    const int mode = PopupDate->currentIndex();
    if (mode >= 1) {
        if (mode == 3) setBase(EditTime, theApp().EditFieldBGColour);
        TimerClock->setSingleShot(false);
        TimerClock->setInterval(1000);
        TimerClock->start();
        EditDate->setEnabled(false);
        EditTime->setEnabled(false);
        const QString d = displayDate(w().UtcNow().date(), w().DateFormat);
        if (!d.isEmpty()) EditDate->setText(d);
    } else {
        TimerClock->stop();
    }
    w().QSOedit = false;
    // The titles the edit greyed are offered again at once, not only when a menu next opens.
    MenuBar1::instance()->requestEnablingPass();
    if (!w().EditSearch) {
        StaticEdit->setText(QStringLiteral("Logging Mode"));
        setTextColour(StaticEdit, theApp().LoggingColour);
    }
    PushCancel->hide();
    PopupDate->show();
    ListLog->setEnabled(true);
    ListLog->clearListSelection();
    w().EditSearch = false;
    if (mode >= 1) {
        EditQSL->setText(w().EditQSLDefaultText);
        EditLW->setText(QStringLiteral("W"));
        EditeQSL->setText(QStringLiteral("W"));
    }
    ReselectRow(w().IDtoEdit);
    RectLogSearch->setEnabled(true);
    PopLog->setEnabled(true);
    EditIDs.clear();
    EditKeys.clear();
}

void WinMain_Save::RefreshStatusLabels() {
    // Each mark is the open log's: without a log, or without a call or country shown, there is none
    // (never the marks another log gave).
    const bool open = DBModul::DBase() != nullptr;
    const QString key = firstWord(StaticDXCCInfo1->text());
    const QString call = StaticCall->text();
    StaticStatDXCC->setText(open && !key.isEmpty() ? DBModul::GetDXCCInfoString(key) : QString());
    StaticModeInfo->setText(StaticStatDXCC->text().isEmpty() ? QString()
                                                             : w().ModeSummary(StaticStatDXCC->text()));
    StaticStatCall->setText(open && !call.isEmpty() ? DBModul::GetCallInfoString(call) : QString());
    StaticCallModeInfo->setText(StaticStatCall->text().isEmpty() ? QString()
                                                                 : w().ModeSummary(StaticStatCall->text()));
    StaticData->setText(open && call.size() > 1 && DBModul::MediaDataAvailable(call) ? QStringLiteral("Data")
                                                                                     : QString());
    StaticQSOCounter->clear();
}

bool WinMain_Save::ReselectRow(qint64 id) {
    LogListModel* m = ListLog->listModel();
    m->Flush();
    const int r = m->RowOfId(id, [](const QString& t) { return qint64(WinMain::ValueOf(t)); });
    if (r < 0) return false;
    ListLog->selectListRow(r);
    ListLog->setScrollPosition(std::max(0, r - 5));
    return true;
}
