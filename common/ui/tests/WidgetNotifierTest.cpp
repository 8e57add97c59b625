#include "common/ui/WidgetNotifier.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

QString listOf(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("QSO %1 with K1ABC: entity 291 corrected to 110").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST(WidgetNotifier, ALongTextKeepsItsHeadAndListsTheRest) {
    struct Case {
        QString text, head, list;
    };
    const Case cases[] = {
        {QStringLiteral("Short\nand plain"), QStringLiteral("Short\nand plain"), QString()},
        {QStringLiteral("Corrected entities:\n\n") + listOf(30), QStringLiteral("Corrected entities:"), listOf(30)},
        {QStringLiteral("Corrected entities:\n") + listOf(30), QStringLiteral("Corrected entities:"), listOf(30)},
        {QStringLiteral("Read 2628 QSOs.\nThese were corrected:\n\n") + listOf(25),
         QStringLiteral("Read 2628 QSOs.\nThese were corrected:"), listOf(25)},
    };
    for (const Case& c : cases) {
        QString head, list;
        WidgetNotifier::splitLongText(c.text, &head, &list);
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(list, c.list);
    }
}

// A message of a hundred lines fits the screen: its list scrolls inside the box, and its OK
// button can be reached and pressed.
TEST(WidgetNotifier, AListMessageFitsTheScreenWithItsButtonInReach) {
    WidgetNotifier notifier;
    const QString list = listOf(100);
    bool seen = false;
    QTimer probe;
    const QMetaObject::Connection first = QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        probe.stop();
        seen = true;
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().height(), screen.height());
        auto* text = box->findChild<QPlainTextEdit*>(QStringLiteral("ListMessageText"));
        EXPECT_TRUE(text && text->toPlainText() == list);
        QPushButton* ok = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK")) ok = b;
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(box->rect().contains(ok->mapTo(box, ok->rect().bottomRight())));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    probe.start(20);
    notifier.message(QStringLiteral("Corrected entities:\n\n") + list);
    EXPECT_TRUE(seen);
    QObject::disconnect(first);

    // A question with a list answers with the button chosen; Escape gives its cancel button.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            probe.stop();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    probe.start(20);
    EXPECT_EQ(notifier.question(QStringLiteral("Delete these?\n\n") + list, {"Delete", "Keep"}, 0, 1), 1);
}

// A notice holds nothing up: it returns at once and its box stays, without a modal loop, until it
// is dismissed, beside the window the operator works in but belonging to no window; one raised
// while the operator answers a modal box outlives the box, and a notice outlives the window that
// was active when it came. A long one lists its rest the same way.
TEST(WidgetNotifier, ANoticeStaysBesideTheWindowUntilDismissedAndHoldsNothingUp) {
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto shown = [](const QString& text) -> QDialog* {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(top);
            if (!box || !box->isVisible()) continue;
            if (auto* m = qobject_cast<QMessageBox*>(box); m && m->text() == text) return box;
            if (auto* list = box->findChild<QPlainTextEdit*>(QStringLiteral("ListMessageText"));
                list && list->toPlainText() == text)
                return box;
        }
        return nullptr;
    };
    // A notice that waited for its answer would hold the test up: it is closed from the loop it
    // runs, and told.
    bool heldUp = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* question = qobject_cast<QMessageBox*>(modal);
        if (!modal || (question && question->text() == QLatin1String("Delete?"))) return;
        heldUp = true;
        modal->close();
    });
    guard.start(50);
    WidgetNotifier notifier;
    notifier.notice(QStringLiteral("TRX#1 Control Port lost: /dev/pts/9"));
    EXPECT_FALSE(heldUp) << "the notice waited for its answer";
    const QPointer<QDialog> first = shown(QStringLiteral("TRX#1 Control Port lost: /dev/pts/9"));
    ASSERT_FALSE(first.isNull()) << "the notice is on the screen when the call returns";
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(first->parentWidget(), nullptr);

    // While the operator answers a question, a port goes: its notice stays after the answer.
    QPointer<QDialog> second;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        probe.stop();
        notifier.notice(QStringLiteral("Corrected entities:\n\n") + listOf(30));
        second = shown(listOf(30));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    probe.start(20);
    EXPECT_EQ(notifier.question(QStringLiteral("Delete?"), {"Delete", "Keep"}, 0, 1), 1);
    EXPECT_FALSE(heldUp) << "the notice waited for its answer";
    ASSERT_FALSE(second.isNull()) << "the long notice outlived the question";
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isModal());
    EXPECT_EQ(second->parentWidget(), nullptr);
    EXPECT_TRUE(first->isVisible());

    // A window of the main window's that is no dialog (Preferences) is active when a port goes,
    // and is closed: the notice stays.
    auto* prefs = new QWidget(&main, Qt::Window);
    prefs->setAttribute(Qt::WA_DeleteOnClose);
    prefs->show();
    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    notifier.notice(QStringLiteral("TRX#2 Control Port lost: /dev/pts/8"));
    const QPointer<QDialog> third = shown(QStringLiteral("TRX#2 Control Port lost: /dev/pts/8"));
    ASSERT_FALSE(third.isNull());
    const QPointer<QWidget> gone(prefs);
    prefs->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000));
    QTest::qWait(50);
    ASSERT_FALSE(third.isNull()) << "the notice went with the window that was active";
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(notifier.notices(), (QList<QDialog*>{first, second, third}));

    // Dismissed, each box goes.
    for (const QPointer<QDialog>& box : {first, second, third}) {
        QPushButton* ok = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == QLatin1String("OK")) ok = b;
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull() && second.isNull() && third.isNull(); }, 5000))
        << "the boxes deleted";
    EXPECT_TRUE(notifier.notices().isEmpty());
}

// One text raised again while its notice is shown opens no second box: the box says how often it
// came, a long one in its head; another text has a box of its own; a text whose box was dismissed
// opens one again. Raised from another thread, a notice is shown on the window's thread.
TEST(WidgetNotifier, ATextRaisedAgainWhileShownCountsInItsBox) {
    WidgetNotifier notifier;
    const QString text = QStringLiteral("DXCC database reloaded");
    for (int i = 0; i < 5; ++i)
        notifier.notice(text);
    ASSERT_EQ(notifier.notices().size(), 1);
    auto* box = qobject_cast<QMessageBox*>(notifier.notices().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), text + "\n\n(5 times)");
    EXPECT_EQ(WidgetNotifier::NoticeText(box), text);
    EXPECT_EQ(WidgetNotifier::NoticeCount(box), 5);

    const QString longText = QStringLiteral("Corrected entities:\n\n") + listOf(30);
    notifier.notice(longText);
    notifier.notice(longText);
    ASSERT_EQ(notifier.notices().size(), 2);
    QDialog* list = notifier.notices().back();
    auto* head = list->findChild<QLabel*>(QStringLiteral("ListMessageHead"));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text(), "Corrected entities:\n\n(2 times)");
    EXPECT_EQ(list->findChild<QPlainTextEdit*>(QStringLiteral("ListMessageText"))->toPlainText(), listOf(30));

    const QPointer<QMessageBox> first(box);
    box->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    Notifier::install(&notifier);
    struct Uninstall {
        ~Uninstall() { Notifier::install(nullptr); }
    } uninstall;
    std::thread([&] { Notice(text); }).join();
    EXPECT_EQ(notifier.notices().size(), 1) << "shown on the window's thread only";
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.notices().size() == 2; }, 5000));
    EXPECT_EQ(WidgetNotifier::NoticeCount(notifier.notices().back()), 1);
}
