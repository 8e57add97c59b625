// A port lost while the operator types a call, on a real X display with a window manager (the
// offscreen platform activates every window it shows, so only there does a box take the keyboard
// the way a desktop gives it): the message stays beside the main window and what the operator
// types on goes into the call field, and Return logs the QSO.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/ui/WidgetNotifier.h"
#include "logbook/app/Windows.h"
#include "logbook/rig/tests/KenwoodOnTransceiver1.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/ScopedNotifier.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QDialog>
#include <QMessageBox>
#include <QSerialPort>
#include <QWindow>

#include <functional>

namespace {

// The message box on the screen now, if any.
QMessageBox* shownBox() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) return box;
    return nullptr;
}

} // namespace

TEST_F(WinMainEntryTest, APortLostWhileTheOperatorTypesLeavesTheKeysInTheCallField) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier boxes;
    const ScopedNotifier shown(boxes, notes.notifier, [] {
        if (QMessageBox* box = shownBox()) delete box;
        Windows::Close(QStringLiteral("WinCW"));
    });
    makeLog();
    showForTyping();

    struct Case {
        const char* what;
        const char* typedAfter; // what the operator types once the port is gone, then Return
        std::function<std::unique_ptr<FakeRadio>()> open;
        QString message;
    };
    const Case cases[] = {
        {"transceiver 1", "QGQ",
         [&]() -> std::unique_ptr<FakeRadio> {
             auto radio = OpenKenwoodOnTransceiver1(*w);
             EXPECT_TRUE(w->tx->isOpen());
             return radio;
         },
         QStringLiteral("TRX#1 Control Port lost: ")},
        {"transceiver 2", "QHQ",
         [&]() -> std::unique_ptr<FakeRadio> {
             auto radio = std::make_unique<FakeKenwood>(FakeKenwood::Kenwood);
             writePrefs([&](plistDict& d) {
                 d.SetString("TRCVRPortName2", radio->slavePath());
                 d.SetInteger("TRCVRType2", 1);
             });
             w->TXPortInit2();
             EXPECT_TRUE(w->tx2->isOpen());
             return radio;
         },
         QStringLiteral("TRX#2 Control Port lost: ")},
        {"the WinKeyer", "QJQ",
         [&]() -> std::unique_ptr<FakeRadio> {
             auto keyer = std::make_unique<FakeWinKeyer>();
             writePrefs([&](plistDict& d) { d.SetString("CWPortName", keyer->slavePath()); });
             Windows::Show(QStringLiteral("WinCW"));
             w->CW_Interface_Org = 1;
             w->InitCW();
             EXPECT_TRUE(
                 WindowDriver::waitUntil([&] { return w->CW_Interface == 1 && w->CWSpeed != 0; }, 6000))
                 << "the keyer started";
             return keyer;
         },
         QStringLiteral("WinKeyer Port lost: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FakeRadio> peer = c.open();
        const QString path = peer->slavePath();
        ASSERT_TRUE(readyForACall()) << "the main window active";
        ASSERT_TRUE(WindowDriver::typeAtKeyboard(QStringLiteral("DL7")));
        ASSERT_EQ(w->EditCall->text(), "DL7");

        // Once the message is on the screen (and what the window manager did at its mapping has
        // reached the program), the operator types on. Driven from the event loop: a box that
        // waited for its answer would run its own loop until then.
        const QString call = QStringLiteral("DL7") + QLatin1String(c.typedAfter);
        bool typed = false, boxActive = true;
        QString shownText;
        QTimer operatorTypes;
        operatorTypes.setInterval(10);
        QObject::connect(&operatorTypes, &QTimer::timeout, [&] {
            QMessageBox* box = shownBox();
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
            operatorTypes.stop();
            XDisplay::Sync();
            shownText = box->text();
            boxActive = box->isActiveWindow();
            WindowDriver::typeAtKeyboard(QLatin1String(c.typedAfter).left(2));
            WindowDriver::typeAtKeyboard(QLatin1String(c.typedAfter).mid(2), {Qt::Key_Return});
            typed = true;
        });
        operatorTypes.start();
        peer.reset(); // the adapter is unplugged
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return typed; }, 10000)) << "the message came up";

        EXPECT_EQ(shownText, c.message + path);
        EXPECT_FALSE(boxActive) << "the message took the keyboard";
        EXPECT_EQ(QApplication::activeWindow(), w.get());
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] {
                return text("select count(*) from logbook where callsign=?", {call}) == QLatin1String("1");
            },
            5000))
            << call.toStdString() << " logged; the call field holds " << w->EditCall->text().toStdString();
        // The message stays until the operator dismisses it.
        QMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr) << "the message is still shown";
        EXPECT_EQ(box->text(), c.message + path);
        box->close();
        EXPECT_TRUE(WindowDriver::waitUntil([] { return shownBox() == nullptr; })) << "the message dismissed";
    }
}

// A port lost while the operator answers a question above the main window (the delete question of
// a selected QSO): its notice comes up under the question, which keeps the keyboard; the question
// answered with Escape, the keys the operator types at once go into the call field, not into the
// notice, and Return logs the QSO. The notice stays until dismissed. Keys from the X server.
TEST_F(WinMainEntryTest, APortLostUnderAQuestionLeavesTheKeysInTheCallFieldOnceItIsAnswered) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier boxes;
    const ScopedNotifier shown(boxes, notes.notifier);
    makeLog();
    logQSO(QStringLiteral("DL1AAA"), QStringLiteral("20m"), QStringLiteral("CW"));
    w->PopLog_Change();
    showForTyping();
    auto radio = OpenKenwoodOnTransceiver1(*w);
    const QString path = radio->slavePath();
    ASSERT_TRUE(w->tx->isOpen());
    fillFormButCall();
    w->EditLocator->clear();
    w->EditCall->clear();
    ASSERT_EQ(w->ListLog->rowCountShown(), 1);
    w->ListLog->selectionModel()->select(w->ListLog->model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Driven from the question's own loop: the port goes, its notice comes up, Escape answers.
    bool questionKept = false, answered = false;
    QString noticeText;
    WId questionId = 0;
    const auto meanwhile = WindowDriver::whenAsked([&](QMessageBox* question) {
        questionId = question->winId();
        radio.reset(); // the adapter is unplugged
        const bool shown = WindowDriver::waitUntil(
            [&] {
                return !boxes.notices().isEmpty() && boxes.notices().front()->windowHandle() &&
                       boxes.notices().front()->windowHandle()->isExposed();
            },
            10000);
        XDisplay::Sync();
        QTest::qWait(150);
        XDisplay::Sync();
        if (shown) noticeText = WidgetNotifier::NoticeText(boxes.notices().front());
        questionKept = question->isActiveWindow();
        answered = XDisplay::TypeAtKeyboard({}, {QStringLiteral("Escape")});
    });
    w->menu_QSODelete_Action();
    ASSERT_TRUE(answered) << "the question was answered";
    EXPECT_EQ(noticeText, QStringLiteral("TRX#1 Control Port lost: ") + path);
    EXPECT_TRUE(questionKept) << "the notice took the keyboard from the question";
    EXPECT_EQ(text("select count(*) from logbook"), "1") << "nothing deleted";

    // The operator types on as soon as the window manager has handed the keyboard on from the
    // question. Where it went is what this test is about: the notice must not have it.
    EXPECT_TRUE(XDisplay::KeyboardHandedOnFrom(questionId))
        << "the window manager handed the keyboard on from the question";
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("DL6QRB"), {QStringLiteral("Return")}));
    EXPECT_TRUE(WindowDriver::waitUntil(
        [&] {
            return text("select count(*) from logbook where callsign=?", {"DL6QRB"}) == QLatin1String("1");
        },
        5000))
        << "DL6QRB logged; the call field holds " << w->EditCall->text().toStdString();
    EXPECT_EQ(QApplication::activeWindow(), w.get());
    ASSERT_EQ(boxes.notices().size(), 1) << "the notice is still shown";
    EXPECT_FALSE(boxes.notices().front()->isActiveWindow());
    EXPECT_NE(XDisplay::ActiveWindow(), boxes.notices().front()->winId());
}
