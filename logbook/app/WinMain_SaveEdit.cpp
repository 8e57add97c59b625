// Edit mode of the QSO form, its cancel, the zone toggles and the deletion of QSOs.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "logbook/app/MenuBar1.h"

#include "common/platform/Notifier.h"
#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QsoRow.h"
#include "logbook/texts/Localisations.h"

#include <utility>

using entry::setTextColour;
namespace LogColumn = DBModul::LogColumn;

namespace {

bool confirmed(const QString& text) {
    return Notifier::current().question(text, {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1) == 0;
}

} // namespace

// ---- Edit mode ------------------------------------------------------------------------------------------

bool WinMain_Save::menu_QSOEditQSO_Action() {
    const QList<int> rows = ListLog->selectedRows();
    const bool several = rows.size() >= 2;
    if (several) {
        if (!confirmed(Localisations::Msg_DoYouWantEditMutipleQSOs())) return true;
        StaticCounty1->hide();
        StaticCounty2->hide();
        for (QWidget* c :
             std::initializer_list<QWidget*>{EditDate, EditTime, EditCall, EditQRG, EditMode, PopupMode,
                                             EditRSTRX, EditRSTTX, PopSatMode, PopSatName, PopSatRxBand})
            c->setEnabled(false);
    }
    if (rows.isEmpty()) return true;
    KeepFormBeforeEdit();
    const int row = rows.first();
    // The rows are fixed now by their ids, whatever happens to the list before the save.
    EditIDs.clear();
    EditKeys.clear();
    for (const int r : rows) {
        EditIDs << qint64(WinMain::ValueOf(ListLog->cell(r, LogColumn::id)));
        const QString key = ListLog->cell(r, LogColumn::dxcc);
        if (!key.isEmpty() && !EditKeys.contains(key)) EditKeys << key;
    }
    w().LastUsedPowerIndex = ComboPower->currentIndex();
    w().LastUsedPower = ComboPower->currentText();
    w().QSOedit = true;
    // The File, Log, QSL and Window titles go grey while the edit lasts.
    MenuBar1::instance()->requestEnablingPass();
    if (StaticEdit->text().compare(QLatin1String("Search mode"), Qt::CaseInsensitive) == 0)
        w().EditSearch = true;
    StaticEdit->setText(QStringLiteral("Edit mode"));
    setTextColour(StaticEdit, theApp().EditColour);
    StaticEdit->show();
    PushCancel->show();
    PopupDate->hide();
    RectLogSearch->setEnabled(false);
    PopLog->setEnabled(false);
    ListLog->setEnabled(false);
    if (several) {
        for (QLineEdit* e : {EditCQ, EditITU, EditQSL, EditLW, EditeQSL, EditState, EditNote, EditLocator,
                             EditManager, EditIota, EditName, EditQTH})
            e->clear();
        ComboPower->setCurrentIndex(-1);
        ComboPower->setEditText(QString());
        return true;
    }

    EditDate->setEnabled(true);
    EditTime->setEnabled(true);
    w().IDtoEdit = int(EditIDs.first());
    QSOToForm(ListLog->listModel()->RowForForm(row));
    EditCall->setFocus();
    EditCall->setCursorPosition(int(EditCall->text().size()));
    return true;
}

void WinMain_Save::QSOToForm(const LogListModel::FormRow& row) {
    const QSO& q = row.qso;
    EditDate->setText(Stringfunktionen::LogDate(q.DateTime));
    EditTime->setText(row.time);
    EditCall->setText(q.Callsign);
    EditQRG->setText(q.QRG);
    EditMode->setText(q.Mode);
    EditRSTTX->setText(q.rstTX);
    EditRSTRX->setText(q.rstRX);
    EditQSL->setText(q.QSL);
    EditLW->setText(q.LotWQSL);
    EditeQSL->setText(q.eQSL);
    EditState->setText(q.State);
    EditNote->setText(q.note);
    EditLocator->setText(q.Locator);
    EditManager->setText(q.Manager);
    EditIota->setText(q.Iota);
    EditName->setText(q.Name);
    EditQTH->setText(q.QTH);
    // The stored zones, not the country's defaults that the call analysis wrote: saving a change of
    // another field must not reset zones the operator once corrected.
    if (!row.cq.isEmpty()) EditCQ->setText(row.cq);
    if (!row.itu.isEmpty()) EditITU->setText(row.itu);
    StaticCounty2->setText(q.County);
    StaticCounty1->setVisible(!q.County.isEmpty());

    // Satellite
    const QString sat = q.SatName;
    PopSatName->setCurrentIndex(0);
    if (!sat.isEmpty()) {
        for (int i = 1; i < PopSatName->count(); ++i)
            if (PopSatName->itemText(i).startsWith(sat, Qt::CaseInsensitive)) {
                PopSatName->setCurrentIndex(i);
                break;
            }
        PopSatMode->setCurrentIndex(-1);
        for (int i = 0; i < PopSatMode->count(); ++i)
            if (PopSatMode->itemText(i).compare(q.SatMode, Qt::CaseInsensitive) == 0) {
                PopSatMode->setCurrentIndex(i);
                break;
            }
        const int b = DXCC::mBandtox(q.SatRxBand);
        int r = -1;
        if (b >= 1 && b <= 10)
            r = b - 1;
        else if (b >= 11 && b <= 18)
            r = b;
        else if (b >= 19 && b <= 21)
            r = b + 1;
        PopSatRxBand->setCurrentIndex(r < PopSatRxBand->count() ? r : -1);
    }

    // Power
    const QString power = q.Power;
    if (WinMain::ValueOf(power) > 0 && power.compare(QLatin1String("2xQRP"), Qt::CaseInsensitive) != 0) {
        ComboPower->setCurrentIndex(-1);
        ComboPower->setEditText(power);
    } else {
        ComboPower->setCurrentIndex(ComboPower->findText(QStringLiteral("Unknown")));
        for (int i = 0; !power.isEmpty() && i < ComboPower->count(); ++i)
            if (ComboPower->itemText(i).compare(power, Qt::CaseInsensitive) == 0) {
                ComboPower->setCurrentIndex(i);
                break;
            }
    }
}

void WinMain_Save::KeepFormBeforeEdit() {
    if (BeforeEdit.kept) return;
    BeforeEdit = {true,
                  EditQRG->text(),
                  EditMode->text(),
                  EditRSTTX->text(),
                  EditRSTRX->text(),
                  EditQSL->text(),
                  EditLW->text(),
                  EditeQSL->text(),
                  EditDate->text(),
                  EditTime->text(),
                  PopSatName->currentIndex(),
                  PopSatMode->currentIndex(),
                  PopSatRxBand->currentIndex()};
}

void WinMain_Save::GiveBackFormBeforeEdit() {
    if (!BeforeEdit.kept) return;
    const FormBeforeEdit kept = std::exchange(BeforeEdit, {});
    EditQRG->setText(kept.qrg);
    // The mode first: a mode sets the reports to its own default, the kept reports go over it.
    EditMode->setText(kept.mode);
    EditRSTTX->setText(kept.rstTX);
    EditRSTRX->setText(kept.rstRX);
    EditQSL->setText(kept.qsl);
    EditLW->setText(kept.lotw);
    EditeQSL->setText(kept.eqsl);
    // A clock mode writes the date and time itself; "Post QSO" takes them as typed.
    if (PopupDate->currentIndex() == 0) {
        EditDate->setText(kept.date);
        EditTime->setText(kept.time);
    }
    PopSatName->setCurrentIndex(kept.satName);
    PopSatMode->setCurrentIndex(kept.satMode);
    PopSatRxBand->setCurrentIndex(kept.satRxBand);
}

// ---- Cancel ----------------------------------------------------------------------------------------------

void WinMain_Save::PushCancel_Action() {
    const QDateTime utc = w().UtcNow();
    const int mode = PopupDate->currentIndex();
    if (mode >= 1) {
        if (mode == 3) {
            QPalette p = EditTime->palette();
            p.setColor(QPalette::Base, theApp().EditFieldBGColour);
            EditTime->setPalette(p);
        }
        TimerClock->setInterval(1000);
        TimerClock->setSingleShot(false);
        TimerClock->start();
        EditDate->setEnabled(false);
        EditTime->setEnabled(false);
        const QDate d = utc.date();
        const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
        const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
        const QString yy = QString::number(d.year());
        QString text;
        if (w().DateFormat == QLatin1String("DMY")) text = dd + '-' + mm + '-' + yy;
        if (w().DateFormat == QLatin1String("MDY")) text = mm + '-' + dd + '-' + yy;
        if (w().DateFormat == QLatin1String("YDM")) text = yy + '-' + dd + '-' + mm;
        if (w().DateFormat == QLatin1String("YMD")) text = yy + '-' + mm + '-' + dd;
        if (!text.isEmpty()) EditDate->setText(text);
        EditTime->setText(utc.toString(QStringLiteral("HHmm")));
    } else {
        EditDate->setEnabled(true);
        EditTime->setEnabled(true);
    }
    StaticEdit->setText(QStringLiteral("Logging Mode"));
    setTextColour(StaticEdit, theApp().LoggingColour);
    PushCancel->hide();
    PopupDate->show();
    if (w().QSOedit) {
        w().QSOedit = false;
        MenuBar1::instance()->requestEnablingPass();
        ComboPower->setCurrentIndex(w().LastUsedPowerIndex);
        ComboPower->setEditText(w().LastUsedPower);
        for (QWidget* c :
             std::initializer_list<QWidget*>{EditCall, EditQRG, EditMode, PopupMode, EditRSTRX, EditRSTTX,
                                             ComboPower, PopSatMode, PopSatName, PopSatRxBand})
            c->setEnabled(true);
        StaticCounty2->show();
    }
    ListLog->setEnabled(true);
    ListLog->clearListSelection();
    w().ClearForm();
    if (!w().EditSearch) DBModul::LogQuery();
    RectLogSearch->setEnabled(true);
    PopLog->setEnabled(true);
    w().EditSearch = false;
    ReselectRow(w().IDtoEdit);
    EditIDs.clear();
    EditKeys.clear();
}

// ---- Zone toggles ----------------------------------------------------------------------------------------

bool WinMain_Save::RecalculateDXCC(bool withZones) {
    const QList<int> rows = ListLog->selectedRows();
    if (rows.isEmpty()) return true;
    if (!confirmed(withZones ? Localisations::Msg_Recalc_DXCC_With()
                             : Localisations::Msg_Recalc_DXCC_WithOut()))
        return true;
    // The ids first: each recalculation may refill the list.
    QList<qint64> ids;
    for (const int r : rows)
        ids << qint64(WinMain::ValueOf(ListLog->cell(r, LogColumn::id)));
    for (const qint64 id : std::as_const(ids))
        DBModul::UpdateDXCC(id, withZones);
    DBModul::LogQuery();
    return true;
}

// ---- Deletion --------------------------------------------------------------------------------------------

bool WinMain_Save::menu_QSODelete_Action() {
    const QList<int> rows = ListLog->selectedRows();
    if (rows.size() == 1) {
        const qint64 id = qint64(WinMain::ValueOf(ListLog->cell(rows.first(), LogColumn::id)));
        if (id >= 0) DBModul::DeleteQSO(id);
    } else if (!rows.isEmpty()) {
        std::vector<qint64> ids;
        QStringList keys;
        for (const int r : rows) {
            ids.push_back(qint64(WinMain::ValueOf(ListLog->cell(r, LogColumn::id))));
            const QString key = ListLog->cell(r, LogColumn::dxcc);
            if (!keys.contains(key)) keys << key;
        }
        const QString question = Localisations::Msg_Doyouwantdelete() + QLatin1Char(' ') +
                                 QString::number(ids.size()) + QLatin1Char(' ') + Localisations::Word_QSOs() +
                                 QLatin1Char('?');
        if (confirmed(question)) DBModul::DeleteQSOs(ids, keys);
    }
    EditCall->setFocus();
    RefreshStatusLabels();
    return false;
}
