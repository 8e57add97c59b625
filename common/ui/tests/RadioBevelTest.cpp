// The press-and-hold button: a press of at most 30 ticks of 1/60 s is short, a longer one long,
// by the program clock; it shows itself held while the mouse button is down and raises no click.
#include "common/platform/Clock.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/RadioBevel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>
#include <QTest>
#include <QWidget>

TEST(RadioBevel, TheHoldsLengthByTheClockTellsShortFromLong) {
    Clock::fix(QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc()));
    QWidget host;
    RadioBevel b(&host);
    b.resize(40, 22);
    host.show();
    QSignalSpy shorts(&b, &RadioBevel::shortPush), longs(&b, &RadioBevel::longPush), clicks(&b, &QToolButton::clicked);
    struct Case {
        qint64 ms;
        int shortCount, longCount;
    };
    // 500 ms are 30 ticks, 517 ms 31.
    for (const Case& c : {Case{0, 1, 0}, Case{500, 2, 0}, Case{517, 2, 1}, Case{3000, 2, 2}}) {
        QTest::mousePress(&b, Qt::LeftButton);
        EXPECT_TRUE(b.isDown());
        EXPECT_EQ(b.tick, RadioBevel::ticks());
        Clock::advance(c.ms);
        EXPECT_EQ(shorts.count() + longs.count(), c.shortCount + c.longCount - 1) << "nothing while held";
        // Released wherever the pointer is.
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 200));
        EXPECT_FALSE(b.isDown());
        EXPECT_EQ(shorts.count(), c.shortCount) << c.ms;
        EXPECT_EQ(longs.count(), c.longCount) << c.ms;
    }
    EXPECT_EQ(clicks.count(), 0);
    // The state it shows is its owner's: a press leaves it.
    b.setChecked(true);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(b.isChecked());
    Clock::release();
}

TEST(RadioBevel, IsAFormKind) {
    static const FormDesign rows[] = {{.name = "BevelBand", .index = 3, .kind = FormKind::RadioBevel, .rect = {10, 10, 40, 22},
                                       .text = "40m", .fill = "AFCDE0"}};
    QWidget content;
    FormBuilder form(&content, QSize(100, 50), &content);
    ControlArray<RadioBevel> bands{QStringLiteral("BevelBand")};
    const FormBinding bindings[] = {{"BevelBand", bands}};
    ASSERT_TRUE(form.build(rows, bindings)) << form.problems().join('\n').toStdString();
    ASSERT_NE(bands(3), nullptr);
    EXPECT_EQ(bands(3)->text(), QStringLiteral("40m"));
    EXPECT_EQ(bands(3)->geometry(), QRect(10, 10, 40, 22));
    EXPECT_EQ(bands(3)->palette().color(QPalette::Button), QColor(0xAF, 0xCD, 0xE0));
    EXPECT_FALSE(bands(3)->isChecked());
}
