// The General tab: the own call takes the focus, the grid square is checked on leaving it, the
// former-call list's cells and buttons, and the automatic UTC offset.
#include "logbook/settings/WinConfig_Handlers.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/records/RecordsSettings.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/online/QRZ.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Texts.h"
#include "logbook/texts/Localisations.h"

#include <QApplication>
#include <QComboBox>
#include <QTimeZone>

namespace C = WinConfigControls;

void WinConfigHandlers::EditMyCall_Open() {
    if (QWidget* field = w_.findControl(QStringLiteral("EditMyCall"))) field->setFocus();
}

void WinConfigHandlers::EditLocator_LostFocus() {
    // The focus is not forced back: Cancel, Escape and the close box must always work, and Save
    // refuses an invalid square anyway. A refused text is told once; a new text is told again.
    // Leaving the field marks its tab, changed or not (the form keeps one focus handler per field,
    // so the mark is made here rather than by the table).
    w_.markChanged(Group::General);
    const QString text = C::text(w_.findControl(QStringLiteral("EditLocator")));
    if (Calculations::CheckLocatorIsValid(text)) {
        refusedOnce_ = false;
        return;
    }
    const QWidget* next = QApplication::focusWidget();
    if (next && next == w_.findControl(QStringLiteral("PushCancel"))) return;
    if (refusedOnce_ && text == refusedLocator_) return;
    refusedOnce_ = true;
    refusedLocator_ = text;
    Beep();
    MsgBox(Localisations::Msg_Locatorisinvalid());
}

void WinConfigHandlers::ListExCalls_CellAction(int row, int column) {
    auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"));
    if (!list || row < 0 || row >= list->rowCount()) return;
    const QString cell = list->cell(row, column);
    if (column == 0) {
        if (cell != cell.toUpper()) list->setCell(row, 0, cell.toUpper());
    } else if ((column == 1 || column == 2) && !WinConfig::CheckDate(cell)) {
        // The text stays for the operator to mend; Save refuses it until then.
        MsgBox(cell + QStringLiteral(" is not a valid date in row ") + QString::number(row + 1) +
               QStringLiteral("\nDate must be in YYYY-MM-DD!"));
    }
}

void WinConfigHandlers::ListExCalls_LostFocus() {
    if (auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"))) list->setListIndex(-1);
    ExCallsRule(w_);
}

void WinConfigHandlers::PushAddExCall_Action() {
    auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"));
    if (!list) return;
    const QString date = WinConfigTexts::P_YYYY_MM_DD();
    const QStringList row{QStringLiteral("Call"), date, date};
    if (const int at = list->listIndex(); at >= 0)
        list->insertRow(at, row);
    else
        list->addRow(row);
}

void WinConfigHandlers::PushDeleteExCall_Action() {
    auto* list = w_.control<FormList>(QStringLiteral("ListExCalls"));
    if (!list) return;
    const int at = list->listIndex();
    if (at < 0) return;
    list->removeRow(at);
    w_.markChanged(Group::General);
    ExCallsRule(w_);
}

void WinConfigHandlers::ExCallsRule(WinConfig& w) {
    const auto* list = w.control<FormList>(QStringLiteral("ListExCalls"));
    if (QWidget* del = w.findControl(QStringLiteral("PushDeleteExCall")))
        del->setEnabled(list && list->listIndex() >= 0);
}

void WinConfigHandlers::CheckAutoUTC_Action() {
    AutoUtcRule(w_);
}

int WinConfigHandlers::systemUtcOffsetHours() {
    return QTimeZone::systemTimeZone().offsetFromUtc(Clock::nowUtc()) / 3600;
}

void WinConfigHandlers::AutoUtcRule(WinConfig& w) {
    QWidget* utc = w.findControl(QStringLiteral("PopupUTC"));
    if (!utc) return;
    const bool automatic = C::checked(w.findControl(QStringLiteral("CheckAutoUTC")));
    utc->setEnabled(!automatic);
    // The pop-up lists -12 to +12 hours; a zone beyond them shows the nearest entry.
    if (automatic) C::setIndex(utc, std::clamp(systemUtcOffsetHours() + 12, 0, 24));
}

// ---- LoTW/eQSL and Maps/QRZ tabs ------------------------------------------------------------------

namespace {

enum MailAccess { AccessData = 0, MailAccount = 1, Tqsl = 2 };

void enable(WinConfig& w, const char* name, bool on, int index = -1) {
    if (QWidget* c = w.findControl(QLatin1String(name), index)) c->setEnabled(on);
}

void show(WinConfig& w, const char* name, bool on, int index = -1) {
    if (QWidget* c = w.findControl(QLatin1String(name), index)) c->setVisible(on);
}

// The Google Earth distance of a slider position: four ranges of ten steps, each ten times
// coarser than the one before.
int distanceOf(int p) {
    if (p <= 10) return p;
    if (p <= 20) return (p - 10) * 10;
    if (p <= 30) return (p - 20) * 100;
    return (p - 30) * 1000;
}

} // namespace

void WinConfigHandlers::PopMail_Change() {
    // The mail program's accounts are listed afresh each time (never twice over); a stored
    // position the list lacks selects nothing and is kept for saving.
    if (C::index(w_.findControl(QStringLiteral("PopMail"))) == MailAccount) {
        auto* accounts = w_.control<QComboBox>(QStringLiteral("PopMailAccount"));
        if (accounts) {
            accounts->clear();
            QString names = ExternalActions::ReadMailAccounts();
            names.remove(QLatin1Char('"'));
            if (!names.isEmpty()) accounts->addItems(names.split(QLatin1Char(',')));
            const plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
            setPopupStoredIndex(accounts, prefs.root->GetInteger(QStringLiteral("MailAccountIndex"), 0));
        }
    }
    MailRule(w_);
}

void WinConfigHandlers::MailRule(WinConfig& w) {
    const int access = C::index(w.findControl(QStringLiteral("PopMail")));
    if (access < AccessData || access > Tqsl) return;
    const bool fields = access == AccessData;
    for (const char* name :
         {"EditMailAddres", "EditMailServer", "EditMailPort", "EditMailUser", "EditMailPassword", "CheckSSL"})
        show(w, name, fields);
    // Each label goes with its field, the password's included.
    for (int i = 1; i <= 6; ++i)
        show(w, "StaticMail", fields, i);
    show(w, "PopMailAccount", access == MailAccount);
}

void WinConfigHandlers::AccountsRule(WinConfig& w) {
    const bool note = C::checked(w.findControl(QStringLiteral("CheckeQSLNote")));
    enable(w, "StaticText68", !note);
    enable(w, "EditeQSLComment", !note);
    // With a QRZ log-in the look-ups show their result in the window.
    QWidget* qrz = w.findControl(QStringLiteral("PopQRZ"));
    const bool login = !C::text(w.findControl(QStringLiteral("EditQRZUser"))).isEmpty() &&
                       !C::text(w.findControl(QStringLiteral("EditQRZPassWord"))).isEmpty();
    if (qrz) {
        if (login) C::setIndex(qrz, 1);
        qrz->setEnabled(!login);
    }
    MapLabelsRule(w);
}

void WinConfigHandlers::MapLabelsRule(WinConfig& w) {
    // The apply step reads the number at the start of the distance, tilt and azimuth labels: they
    // always show their slider's value.
    static const char* const units[] = {"km", "miles", "nm"};
    const int unit = RecordsSettings::current().DistancesIn;
    const QString unitText = QLatin1String(unit >= 0 && unit <= 2 ? units[unit] : units[0]);
    auto value = [&w](const char* slider) { return C::value(w.findControl(QLatin1String(slider))); };
    auto label = [&w](const char* name, const QString& text) {
        C::setText(w.findControl(QLatin1String(name)), text);
    };
    label("StaticDistanceCall", QString::number(distanceOf(value("SliderDistanceCall"))) + unitText);
    label("StaticDistance", QString::number(distanceOf(value("SliderDistance"))) + unitText);
    label("StaticTilt", QString::number(value("SliderTilt") * 10) + QStringLiteral("deg"));
    label("StaticAzimuth", QString::number(value("SliderAzimuth") * 10) + QStringLiteral("deg"));
    label("StaticSpeed", QString::number(value("SliderSpeed") / 10.0, 'f', 1));
    label("StaticZoom", QString::number(value("SliderZoom")));
}

void WinConfigHandlers::StaticQrzInfo_Open() {
    // Written once: the account as the service's last reply gave it.
    QString line = QRZ::SubExp;
    if (!QRZ::Count.isEmpty()) line += QStringLiteral(" (") + QRZ::Count + QStringLiteral(" calls)");
    C::setText(w_.findControl(QStringLiteral("StaticQrzInfo")), line);
}
