#pragma once

// A main window with the country data file built for the program, a fixture log of its own and the
// form's stand-ins recording.

#include "logbook/app/tests/WinMainTestSupport.h"

#include "common/platform/Clock.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/EntrySpeech.h"
#include "logbook/db/tests/DbTestSupport.h"

#include <QLabel>
#include <QTimeZone>

class WinMainEntryTest : public WinMainTest {
protected:
    RecordingSpeech speech;

    // WinMainEntryTestSupport.cpp sets the window up, through its controls and the hooks.
    void SetUp() override;
    void TearDown() override;

    // A new log file in the temporary folder, made the program's log.
    void makeLog() { ASSERT_TRUE(DBModul::CreateDBFile(xdg.path(QStringLiteral("Fixture"))).has_value()); }

    // Logs one QSO; the status cache is left alone unless asked.
    void logQSO(const QString& call, const QString& band, const QString& mode, const QString& qsl = "W",
                const QString& lotw = "W", const QString& extra = {}, bool updateCache = true) {
        QSO q = dbtest::statusQso(call, band, mode, qsl, lotw);
        if (extra.startsWith(QLatin1String("loc:"))) q.Locator = extra.mid(4);
        if (extra.startsWith(QLatin1String("iota:"))) q.Iota = extra.mid(5);
        if (extra.startsWith(QLatin1String("sat:"))) q.SatName = extra.mid(4);
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
        if (updateCache) DBModul::UpdateDX(q.dxcc->DXCC);
    }

    // The form valid for a new QSO but for the call: a date and time typed, 20 m CW, reports,
    // QSLs wanted, power.
    void fillFormButCall();

    // The window shown and active, so focus changes reach its fields.
    void showActive();
    // For a test that types a QSO as the operator does: the date and time typed, no earlier QSOs
    // shown, the window shown and active.
    void showForTyping();
    // Before the operator types the next call: the window active, the form valid but for the call
    // (fillFormButCall), the call and locator empty, the keyboard in the call field. False when
    // the window did not become active.
    bool readyForACall();

    // Typed into the shown window, one key at a time.
    void typeCall(const QString& call);

    // After a QSO typed at the form: one row for the call, stored as `stored` says (time,
    // frequency, reports, power, CQ zone), with `beeps` refusals heard on the way.
    void expectStoredAsTyped(const QString& call, const std::string& stored, int beeps);

    static QString bg(QWidget* field) { return field->palette().color(QPalette::Base).name(); }
    static QString fg(QLabel* label) { return label->palette().color(QPalette::WindowText).name(); }
    QStringList entryCalls(const QString& prefix) const { return askedCalls().filter(prefix); }

    // The first cell of a select on the log ("<none>" without a row), the log disconnected again.
    static QString text(const QString& sql, const DBModul::Values& v = {}) {
        const auto rs = DBModul::Query(sql, v);
        if (DBModul::DBase()) DBModul::DBase()->Close();
        return rs && !rs->empty() ? rs->text(0, 0) : QStringLiteral("<none>");
    }
    // The window as the program's main window in front, the menu bar's items going to it; a quit
    // ends nothing.
    void adoptInFront() {
        app->quitProgram = [] {};
        app->quitWaitMs = 0;
        app->AdoptMainWindow(w.get());
        bar->setFrontWindowProvider([this] { return static_cast<QWidget*>(&window()); });
    }
};
