// The logbook window as a new user meets it, on the real window: the first log's ADIF export, the menu
// titles around an edit, command keys in the fields, the form's date after a restart, the status
// displays after another log is opened, and a later start's request to come to the front.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/platform/ProgramQuit.h"

#include "logbook/app/MenuBar1.h"
#include "testing/WindowDriver.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The worked and confirmed letters of a status text, whatever stands between them.
QString marks(const QString& status) {
    QString out;
    for (const QChar c : status)
        if (c.isLetter()) out += c;
    return out;
}

} // namespace

class WinMainFirstUseTest : public WinMainEntryTest {
protected:
    void SetUp() override {
        WinMainEntryTest::SetUp();
        adoptInFront();
    }
    void TearDown() override {
        app->AdoptMainWindow(nullptr);
        WinMainEntryTest::TearDown();
    }

    // A log with QSOs of DL1ABC, not left open, and the settings that start the window on it.
    QString logWithQSOs(const QString& name, const QString& qsl) {
        EXPECT_TRUE(DBModul::CreateDBFile(xdg.path(name)).has_value());
        const QString log = DBModul::DBase()->file();
        logQSO("DL1ABC", "20m", "CW", qsl);
        logQSO("F5XYZ", "40m", "SSB");
        DBModul::ClearDBase();
        return log;
    }
    void startOn(const QString& log, int dateMode = 1) {
        writePrefs([&](plistDict& d) {
            d.SetString("LogName", log);
            d.SetInteger("Autodate", dateMode);
            d.SetBoolean("AutoUTC", false);
            d.SetInteger("UTCOffset", 12);
        });
        w->Event_Open();
        showActive();
    }

    // The enabled state of every title of the menu bar.
    std::map<QString, bool> titles() const {
        std::map<QString, bool> out;
        for (int row : bar->topLevelMenus())
            out[QLatin1String(bar->record(row).name)] = bar->action(row)->isEnabled();
        return out;
    }
    void selectRow(int row) {
        w->ListLog->clearListSelection();
        w->ListLog->selectListRow(row);
    }
};

TEST_F(WinMainFirstUseTest, TheExportOfAFirstRunLogHasNoZeroPowerAndNoPlaceholderCall) {
    ASSERT_FALSE(QFile::exists(prefsPath()));
    notes->files.push_back(xdg.path("First"));
    w->Event_Open();
    ASSERT_EQ(w->MyCall, "NoCall");
    showActive();
    WindowDriver drive(w.get());
    for (const auto& [call, power] : {std::pair{"DL1ABC", "High Power"}, std::pair{"F5XYZ", "QRP"}}) {
        w->EditQRG->setText("14025");
        w->EditMode->setText("CW");
        w->EditRSTTX->setText("599");
        w->EditRSTRX->setText("599");
        ASSERT_TRUE(drive.select("ComboPower", power));
        typeCall(call);
        QTest::keyClick(w->EditCall, Qt::Key_Tab);
        QTest::mouseClick(w->PushSaveQSO, Qt::LeftButton);
        ASSERT_TRUE(w->LastSaveStored) << call;
    }

    const QString adif = xdg.path("first.adif");
    notes->files.push_back(adif);
    ASSERT_TRUE(bar->choose("LogExportADIF"));
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return !w->LogExportRunning; }, 60000))
        << "the export never ended";
    const QByteArray file = contents(adif);
    EXPECT_EQ(file.count("<eor>"), 2);
    EXPECT_TRUE(file.contains("<app_talvor_power:10>High Power"));
    EXPECT_TRUE(file.contains("<app_talvor_power:3>QRP"));
    EXPECT_FALSE(file.contains("<tx_pwr")) << file.toStdString();
    EXPECT_FALSE(file.contains("NoCall")) << file.toStdString();
    EXPECT_FALSE(file.contains("station_callsign"));

    // Once the station has its call and watts, both go out.
    w->MyCall = "DL0ABC";
    ADIF::power = {750, 100, 5, 1};
    notes->files.push_back(adif);
    ASSERT_TRUE(bar->choose("LogExportADIF"));
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return !w->LogExportRunning; }, 60000))
        << "the export never ended";
    const QByteArray set = contents(adif);
    EXPECT_TRUE(set.contains("<station_callsign:6>DL0ABC"));
    EXPECT_TRUE(set.contains("<tx_pwr:3>750"));
    EXPECT_TRUE(set.contains("<tx_pwr:1>5"));
    ADIF::power = {0, 0, 0, 0};
}

// The keyboard alone reaches the menus: F10 opens the bar, Right goes from menu to menu, Down from
// item to item, Return runs the item (here "Export ADIF ...", which has no shortcut).
TEST_F(WinMainFirstUseTest, F10AndTheArrowKeysReachExportADIF) {
    startOn(logWithQSOs("Keyboard", "W"));
    w->resize(1400, w->height()); // every menu title in the bar
    QMenuBar* menus = w->menuBar();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return menus->actions().size() == 12; }));
    QMenu* log = bar->menu(QStringLiteral("LogMenu"));
    QAction* exportAdif = bar->action(QStringLiteral("LogExportADIF"));
    ASSERT_TRUE(log && exportAdif);
    const QString adif = xdg.path("keyboard.adif");
    notes->files.push_back(adif);

    WindowDriver drive(w.get());
    ASSERT_TRUE(drive.key("EditCall", Qt::Key_F10));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        << "F10 opened no menu";
    for (int i = 0; i < 12 && QApplication::activePopupWidget() != log; ++i)
        ASSERT_TRUE(WindowDriver::popupKey(Qt::Key_Right));
    ASSERT_EQ(QApplication::activePopupWidget(), log);
    for (int i = 0; i < log->actions().size() && log->activeAction() != exportAdif; ++i)
        ASSERT_TRUE(WindowDriver::popupKey(Qt::Key_Down));
    ASSERT_EQ(log->activeAction(), exportAdif);
    ASSERT_TRUE(WindowDriver::popupKey(Qt::Key_Return));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return QFile::exists(adif); })) << "no export written";
    EXPECT_EQ(contents(adif).count("<eor>"), 2);
    EXPECT_TRUE(w->EditCall->text().isEmpty());
}

TEST_F(WinMainFirstUseTest, MenuTitlesAfterEditSaveAndCancelAreThoseOfAFreshWindow) {
    startOn(logWithQSOs("Titles", "W"));
    bar->runEnablingPass();
    const std::map<QString, bool> fresh = titles();
    for (const char* t : {"FileMenu", "LogMenu", "QSLMenu", "WindowsMenu"})
        ASSERT_TRUE(fresh.at(QLatin1String(t))) << t;

    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "cancel");
        selectRow(0);
        ASSERT_TRUE(bar->choose("QSOEditQSO"));
        ASSERT_TRUE(w->QSOedit);
        // Grey while the edit lasts, without a menu being opened.
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !titles().at("LogMenu"); }));
        for (const char* t : {"FileMenu", "LogMenu", "QSLMenu", "WindowsMenu"})
            EXPECT_FALSE(titles().at(QLatin1String(t))) << t;
        EXPECT_TRUE(titles().at("QSOMenu"));

        if (save)
            QTest::mouseClick(w->PushSaveQSO, Qt::LeftButton);
        else
            QTest::mouseClick(w->PushCancel, Qt::LeftButton);
        ASSERT_FALSE(w->QSOedit);
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return titles() == fresh; }));
    }
}

TEST_F(WinMainFirstUseTest, CtrlOrAltWithACharacterTypesNothingIntoAnyField) {
    startOn(logWithQSOs("Keys", "W"));
    w->EditNote->setText("note");
    w->ComboPower->setEditText("100");
    QList<QWidget*> fields;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            fields << e;
    for (QComboBox* box : w->findChildren<QComboBox*>())
        if (box->isEditable()) fields << box;
    auto textOf = [](QWidget* f) {
        if (auto* box = qobject_cast<QComboBox*>(f)) return box->currentText();
        return static_cast<QLineEdit*>(f)->text();
    };
    int tried = 0;
    for (QWidget* f : fields) {
        if (!f->isVisible() || !f->isEnabled()) continue;
        ++tried;
        SCOPED_TRACE(f->objectName().toStdString());
        f->setFocus();
        ASSERT_TRUE(WindowDriver::waitUntil([f] { return f->hasFocus(); }, 1000));
        const QString before = textOf(f);
        for (const auto& [key, mods] : {std::pair{Qt::Key_F, Qt::KeyboardModifiers(Qt::AltModifier)},
                                        std::pair{Qt::Key_K, Qt::KeyboardModifiers(Qt::AltModifier)},
                                        std::pair{Qt::Key_5, Qt::KeyboardModifiers(Qt::AltModifier)},
                                        std::pair{Qt::Key_J, Qt::ControlModifier | Qt::AltModifier}})
            QTest::keyClick(f, key, mods);
        EXPECT_EQ(textOf(f), before);
    }
    EXPECT_GE(tried, 15);
    // Plain typing still reaches the field.
    w->EditCall->clear();
    typeCall("DL1");
    EXPECT_EQ(w->EditCall->text(), "DL1");
}

TEST_F(WinMainFirstUseTest, PostQSOModeAfterARestartShowsTheCurrentDateAndTime) {
    const QString log = logWithQSOs("Post", "W");
    startOn(log, 0);
    EXPECT_EQ(w->PopupDate->currentIndex(), 0);
    EXPECT_EQ(w->EditDate->text(), "01-06-2024");
    EXPECT_EQ(w->EditTime->text(), "1200");
    EXPECT_TRUE(w->EditDate->isEnabled());

    // What the operator types stays until the next restart.
    w->EditDate->setText("15-05-2024");
    w->EditTime->setText("0930");
    w->ClearForm();
    EXPECT_EQ(w->EditDate->text(), "15-05-2024");
    EXPECT_EQ(w->EditTime->text(), "0930");

    w->Event_Close();
    app->AdoptMainWindow(nullptr);
    w.reset();
    // The next start is a program of its own, whose quit has not begun.
    ProgramQuit::reset();
    Clock::fix(QDateTime(QDate(2024, 6, 2), QTime(7, 5), QTimeZone::utc()));
    w = std::make_unique<WinMain>();
    app->AdoptMainWindow(w.get());
    w->quitProgram = [](int) {};
    w->networkAvailable = [] { return false; };
    w->SetLinkPaths(xdg.path("router2"), xdg.path("mavrette2"), xdg.path("cartelle2"));
    w->Event_Open();
    EXPECT_EQ(w->PopupDate->currentIndex(), 0);
    EXPECT_EQ(w->EditDate->text(), "02-06-2024");
    EXPECT_EQ(w->EditTime->text(), "0705");
}

TEST_F(WinMainFirstUseTest, OpeningALogShowsThatLogsMarksInEveryStatusDisplay) {
    const QString confirmed = logWithQSOs("Confirmed", "R");
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path("Empty")).has_value());
    const QString empty = DBModul::DBase()->file();
    DBModul::ClearDBase();
    startOn(confirmed);

    typeCall("DL1ABC");
    QTest::keyClick(w->EditCall, Qt::Key_Tab);
    ASSERT_EQ(w->StaticCall->text(), "DL1ABC");
    ASSERT_TRUE(marks(w->StaticStatCall->text()).contains('P')) << w->StaticStatCall->text().toStdString();
    ASSERT_TRUE(marks(w->StaticStatDXCC->text()).contains('P'));
    ASSERT_FALSE(marks(w->StaticModeInfo->text()).isEmpty());

    // The log without QSOs: nothing worked, nothing confirmed, before any call is checked again.
    ASSERT_TRUE(w->OpenLogFile(empty));
    EXPECT_EQ(w->windowTitle(), empty);
    for (QLabel* l : {w->StaticStatCall, w->StaticCallModeInfo, w->StaticStatDXCC, w->StaticModeInfo})
        EXPECT_TRUE(marks(l->text()).isEmpty())
            << l->objectName().toStdString() << ": " << l->text().toStdString();
    EXPECT_TRUE(w->StaticQSOCounter->text().isEmpty());

    // Back: the marks of that log again.
    ASSERT_TRUE(w->OpenLogFile(confirmed));
    EXPECT_TRUE(marks(w->StaticStatDXCC->text()).contains('P'));
    EXPECT_EQ(w->StaticStatCall->text(), DBModul::GetCallInfoString(w->StaticCall->text()));

    // A file that is no log leaves none open: no marks at all.
    QFile junk(xdg.path("junk.rsd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no log at all");
    junk.close();
    notes->clear();
    w->LogInit(junk.fileName());
    EXPECT_EQ(DBModul::DBase(), nullptr);
    for (QLabel* l : {w->StaticStatCall, w->StaticCallModeInfo, w->StaticStatDXCC, w->StaticModeInfo})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
}

TEST_F(WinMainFirstUseTest, ALaterStartBringsTheWindowToTheFrontAndOpensItsLog) {
    const QString first = logWithQSOs("FirstLog", "W");
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path("Other")).has_value());
    const QString other = DBModul::DBase()->file();
    DBModul::ClearDBase();
    startOn(first);
    w->showMinimized();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->isMinimized(); }));

    app->ActivationRequested({});
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return !w->isMinimized() && w->isActiveWindow(); }));
    EXPECT_EQ(DBModul::DBase()->file(), first);

    app->ActivationRequested({other});
    ASSERT_NE(DBModul::DBase(), nullptr);
    EXPECT_EQ(DBModul::DBase()->file(), other);
    EXPECT_EQ(w->windowTitle(), other);
    EXPECT_EQ(w->ListLog->rowCountShown(), 0);

    // While a QSO is edited, a log asked for waits for no one: it is refused and the edit stays.
    app->ActivationRequested({first});
    ASSERT_EQ(DBModul::DBase()->file(), first);
    selectRow(0);
    ASSERT_TRUE(bar->choose("QSOEditQSO"));
    app->ActivationRequested({other});
    EXPECT_TRUE(w->QSOedit);
    EXPECT_EQ(DBModul::DBase()->file(), first);
}
