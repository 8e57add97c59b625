#include "common/ui/WidgetNotifier.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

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
