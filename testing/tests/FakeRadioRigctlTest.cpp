// The simulators speak like the radios: Debian's rigctl (hamlib) reads their frequency and mode.
#include "testing/FakeRadio.h"
#include "testing/FakeRadioFamilies.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

TEST(FakeRadio, RigctlReadsFrequencyAndModeFromTheSimulators) {
    const QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (rigctl.isEmpty()) GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
    struct Case {
        const char* family;
        const char* model; // hamlib's model number
        qint64 hz;
        const char* mode;
        const char* shown;
    };
    const Case cases[] = {
        {"kenwood", "2014", 14025500, "CW", "CW"}, // TS-2000
        {"yaesu", "1020", 7074000, "USB", "USB"},  // FT-817
        {"icom", "3073", 21074000, "USB", "USB"},  // IC-7300
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        auto radio = FakeRadio::create(c.family);
        ASSERT_TRUE(radio && radio->isOpen());
        radio->frequency = c.hz;
        radio->mode = c.mode;
        // The simulator answers from this event loop while rigctl runs.
        QProcess p;
        p.start(rigctl, {"-m", c.model, "-r", radio->slavePath(), "-s", "9600", "f", "m"});
        ASSERT_TRUE(p.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
        const QStringList lines =
            QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << p.readAllStandardError().toStdString();
        EXPECT_EQ(lines[0].toLongLong(), c.hz);
        EXPECT_EQ(lines[1], c.shown);
        EXPECT_FALSE(radio->frames().isEmpty());
    }
}
