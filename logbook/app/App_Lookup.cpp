// The station data of the current call-sign look-up: into the address book, into the QSO form.
#include "logbook/app/App.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/app/WinMain.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/LookupViews.h"
#include "logbook/online/QRZ.h"
#include "logbook/texts/Localisations.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>

namespace {

// The result list on screen: the drawer's when it is open, else the look-up web window's.
const LookupWindow* currentLookup(const App& app) {
    if (app.WinDrawerIsOpen) return &WinDrawer();
    if (app.WinHtmlIsOpen) return &WinHTML();
    return nullptr;
}

bool sameLabel(const QString& label, const char* l) {
    return label.compare(QLatin1String(l), Qt::CaseInsensitive) == 0;
}

// The number a word begins with: an optional sign, digits with an optional decimal point.
double leadingNumber(const QString& word) {
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch m = number.match(word);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

} // namespace

QString App::QTHWithoutNumbers(const QString& qth) {
    QString out;
    for (const QString& word : qth.split(QLatin1Char(' ')))
        if (leadingNumber(word) == 0) out += word + QLatin1Char(' ');
    return out;
}

void App::AddToAddressBook(bool automatic) {
    const QDate today = QDate::currentDate();
    const LookupWindow* source = currentLookup(*this);
    if (!source) return;
    const bool hamqth = source->HamQTHinfo;
    // First name, last name, call, e-mail, web, address 1, address 2 (city), ZIP, state, country, note.
    QStringList v(11);
    struct Label {
        const char* qrz;
        const char* hamqth;
    };
    static const Label labels[10] = {
        {"Name:", nullptr},   {"Last Name:", "Name:"},    {"Callsign:", "Callsign:"}, {"e-mail:", "e-mail:"},
        {"Web:", "Web:"},     {"Address1:", "Address1:"}, {"Address2:", "City:"},     {"ZIP:", "ZIP:"},
        {"State:", "State:"}, {"Country:", "Country:"},
    };
    for (int row = 0; row < source->rowCount(); ++row) {
        const QString label = source->cell(row, 0);
        for (int i = 0; i < 10; ++i) {
            const char* l = hamqth ? labels[i].hamqth : labels[i].qrz;
            if (l && sameLabel(label, l)) v[i] = source->cell(row, 1);
        }
    }
    const QString group = QStringLiteral("Talvor");
    if (ExternalActions::addressBookGroups().contains(group)) {
        if (ExternalActions::addressBookGroupCompanies(group).contains(v[2])) {
            if (!automatic) MsgBox(Localisations::Msg_ContactExists());
            return;
        }
    } else {
        ExternalActions::AddGroup2AB(group);
    }
    v[10] = QStringLiteral("Contact added by Talvor using ") + (hamqth ? HamQTHDomain : QRZDomain) +
            QStringLiteral(" data - ") + QLocale().toString(today, QLocale::ShortFormat);
    ExternalActions::AddContact2AB(v, group);
}

void App::AddQRZDataToLog() {
    const LookupWindow* source = currentLookup(*this);
    if (!source || !winMain_) return;
    WinMain& w = *winMain_;
    const bool hamqth = source->HamQTHinfo;
    bool found = false;
    QString lookedUp;
    for (int row = 0; row < source->rowCount() && !found; ++row)
        if (sameLabel(source->cell(row, 0), "Callsign:")) {
            found = true;
            lookedUp = source->cell(row, 1);
        }
    const QString call = w.EditCall ? w.EditCall->text() : QString();
    if (!call.isEmpty() && (!found || lookedUp.compare(call, Qt::CaseInsensitive) != 0)) {
        const bool hide = hamqth ? HamQTH::HideWarning : QRZ::HideWarning;
        if (!hide) {
            MsgBox(Localisations::Msg_CallsignsDontMatch());
            return;
        }
    }
    auto set = [](QLineEdit* field, const QString& text) {
        if (field) field->setText(text);
    };
    set(w.EditLocator, QString());
    set(w.EditIota, QString());
    set(w.EditState, QString());
    QString state;
    for (int row = 0; row < source->rowCount(); ++row) {
        const QString label = source->cell(row, 0);
        const QString value = source->cell(row, 1);
        if (sameLabel(label, hamqth ? "Nick:" : "Name:"))
            set(w.EditName, value);
        else if (sameLabel(label, hamqth ? "QTH:" : "Address2:"))
            set(w.EditQTH, QTHWithoutNumbers(value));
        else if (sameLabel(label, "State:") || (hamqth && sameLabel(label, "DOK:"))) {
            set(w.EditState, value);
            state = value;
        } else if (sameLabel(label, "CQ zone:"))
            set(w.EditCQ, value);
        else if (sameLabel(label, "ITU zone:"))
            set(w.EditITU, value);
        else if (sameLabel(label, "County:")) {
            if (w.StaticCounty2) {
                w.StaticCounty2->setText(state + QLatin1Char(',') + value);
                QPalette p = w.StaticCounty2->palette();
                p.setColor(QPalette::WindowText, QColor(16, 16, 255));
                w.StaticCounty2->setPalette(p);
            }
            if (w.StaticCounty1) w.StaticCounty1->setVisible(true);
        } else if (sameLabel(label, "Locator:"))
            set(w.EditLocator, value);
        else if (sameLabel(label, "IOTA:"))
            set(w.EditIota, value);
        else if (sameLabel(label, "QSL via:"))
            set(w.EditManager, value);
    }
}
