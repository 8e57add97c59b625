// The scripting interface's events: read the QSO being entered, key the transmitter, fill the form
// field by field and save it.
#include "logbook/app/App.h"

#include "common/records/DXCC.h"
#include "logbook/app/ScriptingInterface.h"
#include "logbook/app/WinMain.h"
#include "logbook/rig/TRCVR.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

QString App::TranslateMode(const QString& mode) {
    const QString m = mode.toUpper();
    static const std::pair<const char*, const char*> codes[] = {
        {"RTTY", "RTTY"},  {"CW", "CW"},       {"QP31", "QPSK31"}, {"BP31", "PSK31"},
        {"BP63", "PSK63"}, {"QP63", "QPSK63"}, {"HELL", "HELL"},
    };
    for (const auto& [code, field] : codes)
        if (m.contains(QLatin1String(code))) return QString::fromLatin1(field);
    return m;
}

double App::LeadingNumber(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QString App::FrequencyFieldText(double hertz) {
    // "#.0": no grouping, no leading zero, one decimal, a point whatever the locale.
    QString s = QString::number(hertz / 1000.0, 'f', 1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

bool App::Event_HandleAppleEvent(const QString& eventID, const QVariant& param, QVariant* reply,
                                 bool* saved) {
    auto is = [&eventID](const char* id) {
        return eventID.compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
    };
    auto answer = [reply](const QVariant& v) {
        if (reply) *reply = v;
    };
    if (saved) *saved = false;
    WinMain* w = mainWindowReady_ ? winMain_ : nullptr;
    auto text = [](QLineEdit* f) { return f ? f->text() : QString(); };
    auto set = [](QLineEdit* field, const QString& value) {
        if (field) field->setText(value);
    };
    const QString p = param.toString();

    if (is("GHdg")) {
        answer(w ? w->hdg : 0);
        return true;
    }
    if (is("GH2S")) {
        answer(w ? w->hdg2station : 0);
        return true;
    }
    if (is("GH2C")) {
        answer(w ? w->hdg2country : 0);
        return true;
    }
    if (is("Gqrg")) {
        answer(LeadingNumber(w ? text(w->EditQRG) : QString()));
        return true;
    }
    if (is("GCal")) {
        answer(w ? text(w->EditCall) : QString());
        return true;
    }
    // Not handled when nothing keyed or released the transmitter (no route, no PTT command).
    if (is("txon")) return TRCVR::PTTSwitch(true);
    if (is("txof")) return TRCVR::PTTSwitch(false);
    if (is("GMde")) {
        answer(w ? text(w->EditMode) : QString());
        return true;
    }
    if (is("GBnd")) {
        answer(DXCC::QRGtomBand(LeadingNumber(w ? text(w->EditQRG) : QString())));
        return true;
    }

    // The setters only fill a new QSO; a logged QSO being edited is left alone.
    if (!w || w->QSOedit) return false;
    if (is("call")) {
        set(w->EditCall, p.trimmed().toUpper());
        w->EditCallLostFocus();
        if (w->EditNote) w->EditNote->setFocus();
        return true;
    }
    if (is("mode")) {
        set(w->EditMode, TranslateMode(p));
        return true;
    }
    if (is("snte") || is("note")) {
        set(w->EditNote, p.trimmed());
        return true;
    }
    if (is("txrs")) {
        set(w->EditRSTTX, p.trimmed());
        return true;
    }
    if (is("rxrs")) {
        set(w->EditRSTRX, p.trimmed());
        return true;
    }
    if (is("pwer")) {
        if (w->ComboPower) w->ComboPower->setCurrentText(p.trimmed());
        return true;
    }
    if (is("freq")) {
        set(w->EditQRG, FrequencyFieldText(param.toDouble()));
        return true;
    }
    if (is("smgr")) {
        set(w->EditManager, p.trimmed().toUpper());
        return true;
    }
    if (is("snme")) {
        set(w->EditName, p.trimmed());
        return true;
    }
    if (is("sqth")) {
        set(w->EditQTH, p.trimmed());
        return true;
    }
    if (is("sita")) {
        set(w->EditIota, p.trimmed().toUpper());
        return true;
    }
    if (is("sloc")) {
        set(w->EditLocator, p.trimmed().toUpper());
        return true;
    }
    if (is("sqsl")) {
        const QString letter = p.trimmed().toUpper();
        static const QStringList letters{"N", "B", "W", "S", "R", "X", "-"};
        if (!letters.contains(letter)) return false;
        set(w->EditQSL, letter);
        return true;
    }
    if (is("save")) {
        w->LastSaveStored = false;
        if (w->PushSaveQSO)
            w->PushSaveQSO->click();
        else
            w->PushSaveQSO_Action();
        if (saved) *saved = w->LastSaveStored;
        return true;
    }
    return false;
}

bool App::RegisterScripting(const QString& service) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    if (!scripting_) scripting_ = std::make_unique<ScriptingInterface>(*this);
    if (!bus.registerObject(QString::fromLatin1(ScriptingInterface::objectPath), scripting_.get(),
                            QDBusConnection::ExportScriptableSlots))
        return false;
    if (!bus.registerService(service)) {
        bus.unregisterObject(QString::fromLatin1(ScriptingInterface::objectPath));
        return false;
    }
    scriptingService_ = service;
    return true;
}

void App::UnregisterScripting() {
    if (scriptingService_.isEmpty()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(scriptingService_);
    bus.unregisterObject(QString::fromLatin1(ScriptingInterface::objectPath));
    scriptingService_.clear();
}
