// "Apply" and "Save as Default" of the keyer settings windows against a keyer on a pty: the
// control bytes it decodes, the pauses between them, the router's copy of the block and the
// settings file as plistutil reads it.
#include "pontaleur/tests/RouterTestSupport.h"

#include "pontaleur/App.h"
#include "pontaleur/MenuBar1.h"
#include "pontaleur/settings/KeyerSettingsBlock.h"
#include "pontaleur/settings/WinDK.h"
#include "pontaleur/settings/WinMK.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QXmlStreamReader>

using pontaleur::KeyerBlock;
using pontaleur::WinDK;
using pontaleur::WinMK;
namespace Form = pontaleur::KeyerSettingsForm;

namespace {

QByteArray bytesOf(const KeyerBlock& X, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += char(X[std::size_t(i)]);
    return out;
}

// The keys of a settings file with the type of each value, as plistutil reads the file.
QMap<QString, QString> keyTypes(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("plistutil"),
            {QStringLiteral("-i"), file, QStringLiteral("-f"), QStringLiteral("xml")});
    p.waitForFinished(10000);
    QXmlStreamReader xml(p.readAllStandardOutput());
    QMap<QString, QString> types;
    QString key;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 3 && xml.name() == QLatin1String("key"))
                key = xml.readElementText(), --depth;
            else if (depth == 3 && !key.isEmpty()) {
                const QString type = xml.name().toString();
                types.insert(key, type == QLatin1String("true") || type == QLatin1String("false")
                                      ? QStringLiteral("bool")
                                      : type);
                key.clear();
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return types;
}

// The type each written key must have.
QMap<QString, QString> expectedTypes(const std::vector<Form::Option>& options) {
    QMap<QString, QString> types;
    for (int i = 0; i < 56; ++i)
        types.insert(QStringLiteral("X_%1").arg(i), QStringLiteral("integer"));
    for (const Form::Option& o : options) {
        if (!o.written) continue;
        using K = Form::Option::Kind;
        types.insert(o.key, o.kind == K::Text                           ? QStringLiteral("string")
                            : o.kind == K::Slider || o.kind == K::Popup ? QStringLiteral("integer")
                                                                        : QStringLiteral("bool"));
    }
    return types;
}

// The control stream holds only whole commands: opening byte, data bytes, its closing byte.
void expectWholeCommands(const QList<FakeKeyer::Item>& items) {
    int open = -1;
    for (const FakeKeyer::Item& it : items) {
        if (it.channel != FakeKeyer::Channel::Control) continue;
        if (it.flag) {
            EXPECT_NE(open, -1) << "a data byte outside a command";
        } else if (open < 0) {
            EXPECT_LT(it.value, 0x80) << "a closing byte without its command";
            open = it.value;
        } else {
            EXPECT_EQ(it.value, open + 0x80) << "command " << it.value << " inside command " << open;
            open = -1;
        }
    }
    EXPECT_EQ(open, -1);
}

QByteArray welcome(int line, const QString& text) {
    return "\x2E" + pontaleur::KeyerSettingsBlock::WelcomeLine(line, text) + "\xAE";
}

} // namespace

TEST_F(RouterTest, MicroKeyerApplySendsTheBlockAndWelcomeLinesAndStoresEverything) {
    start(18);
    WinMK* mk = WinMK::instance();
    mk->RadioCW2(2)->click();
    mk->RadioVoice1(0)->click();
    mk->CheckQsk->click();
    mk->SliderPttDelay->setValue(15);
    mk->PopSideTone->setCurrentIndex(3);
    mk->EditWelcome(0)->setText(QString::fromUtf8("DL1ABC \u20ac"));
    mk->EditWelcome(1)->setText(QString::fromUtf8("Pontaleur keyer \u20ac!")); // 18 characters
    mk->ListEvent(1)->setChecked(9, true);
    mk->ListEvent(0)->setChecked(0, true);
    QElapsedTimer clock;
    clock.start();
    mk->PushApply->click();
    ASSERT_TRUE(keyer.waitForMessages(2));
    const qint64 second = clock.elapsed();
    ASSERT_TRUE(keyer.waitForMessages(3));
    const qint64 third = clock.elapsed();
    EXPECT_GE(second, 150);
    EXPECT_GE(third, 350);
    (void)QTest::qWaitFor([&] { return w->sequencer->idle(); }, 2000);

    KeyerBlock X{};
    X[0] = 128;
    X[3] = 15;
    X[5] = 3;
    X[6] = 0x80;
    X[10] = 0x0C;
    X[11] = 0x40 | 0x02;
    X[13] = 12;
    X[14] = 15;
    X[15] = 1;
    X[16] = 1;
    X[17] = 0x01;
    X[18] = 0x02;
    X[22] = 0x02;
    X[25] = 100;
    EXPECT_EQ(mk->X, X);
    const QList<QByteArray> golden{
        "\x09" + bytesOf(X, 56) + "\x89",
        QByteArray("\x2E\x00", 2) + "DL1ABC ?        " + QByteArray(2, '\0') + "\xAE",
        QByteArray("\x2E\x01", 2) + "Pontaleur keyer " + QByteArray(2, '\0') + "\xAE"};
    EXPECT_EQ(keyer.controlMessages(), golden);
    EXPECT_EQ(rawQuiet().size(), 800);
    EXPECT_EQ(w->Xinit, X);

    const QString file = Paths::preferencesFile("microKeyerTwo.plist");
    EXPECT_EQ(keyTypes(file), expectedTypes(mk->options()));
    plist stored(file);
    EXPECT_EQ(stored.root->GetString("WelocomeLower"), QString::fromUtf8("Pontaleur keyer \u20ac!"));
    EXPECT_EQ(stored.root->GetInteger("X_10"), 0x0C);
    EXPECT_EQ(stored.root->GetInteger("UpperLine"), 1);

    // Reopened, the window shows what was stored.
    const Form::StoredKeys before = Form::Snapshot(mk->X, mk->options());
    // A new window, not the closed one: the closed one is gone (its address may be reused).
    const QPointer<WinMK> closed(mk);
    mk->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
    WinMK* again = WinMK::instance();
    ASSERT_TRUE(again);
    KeyerBlock reopened = X;
    for (int b = 17; b <= 24; ++b)
        reopened[std::size_t(b)] = 0; // folded again at the next press
    EXPECT_EQ(again->X, reopened);
    EXPECT_EQ(Form::Snapshot(X, again->options()), before);
}

TEST_F(RouterTest, MicroKeyerSaveAsDefaultPausesLongerWithTheDefaultCommand) {
    start(18);
    WinMK* mk = WinMK::instance();
    QElapsedTimer clock;
    clock.start();
    mk->PushDefault->click();
    ASSERT_TRUE(keyer.waitForMessages(2));
    EXPECT_GE(clock.elapsed(), 500);
    ASSERT_TRUE(keyer.waitForMessages(3));
    EXPECT_EQ(keyer.controlMessages()[0], "\x08" + bytesOf(mk->X, 56) + "\x88");
    EXPECT_EQ(keyer.controlMessages()[1], welcome(0, mk->EditWelcome(0)->text()));
    EXPECT_EQ(w->Xinit, mk->X);
}

TEST_F(RouterTest, OtherKeyersGetTheShortBlockAndNoWelcomeLines) {
    const struct {
        int type;
        bool apply;
        int command, count;
    } cases[] = {{17, true, 0x09, 12}, {17, false, 0x08, 13}, {16, true, 0x09, 12}, {22, false, 0x08, 13}};
    for (const auto& c : cases) {
        restart();
        start(c.type);
        WinMK* mk = WinMK::instance();
        mk->CheckmicSelFront->setChecked(true);
        (c.apply ? mk->PushApply : mk->PushDefault)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->sequencer->idle(); }, 3000));
        keyer.waitForMessages(1, 1000);
        EXPECT_EQ(keyer.controlMessages(),
                  QList<QByteArray>{char(c.command) + bytesOf(mk->X, c.count) + char(c.command + 0x80)})
            << c.type;
        EXPECT_EQ(rawQuiet().size(), (c.count + 2) * 8);
        EXPECT_EQ(w->Xinit, mk->X);
        EXPECT_EQ(w->Xinit[28], 0x02);
        plist stored(Paths::preferencesFile("microKeyerTwo.plist"));
        EXPECT_TRUE(stored.root->GetBoolean("micSelFront", false));
        EXPECT_EQ(stored.root->GetInteger("X_28", -1), 0x02);
        mk->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RouterTest, TheDeviceTypeIsReadAgainAfterThePause) {
    const struct {
        int before, after;
        int blockBytes;
        bool lines;
    } cases[] = {{17, 18, 12, true}, {18, 22, 56, false}};
    for (const auto& c : cases) {
        restart();
        start(c.before);
        WinMK* mk = WinMK::instance();
        mk->PushApply->click();
        ASSERT_TRUE(keyer.waitForMessages(1));
        w->ProductType = c.after; // the keyer reported another type during the pause
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->sequencer->idle(); }, 3000));
        QList<QByteArray> expected{"\x09" + bytesOf(mk->X, c.blockBytes) + "\x89"};
        if (c.lines)
            expected << welcome(0, mk->EditWelcome(0)->text()) << welcome(1, mk->EditWelcome(1)->text());
        keyer.waitForMessages(int(expected.size()), 1000);
        rawQuiet();
        EXPECT_EQ(keyer.controlMessages(), expected) << c.before << " to " << c.after;
        mk->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RouterTest, ASecondApplyDuringAPauseNeverSplitsACommand) {
    start(18);
    w->KeepAlivePeriodMs = 15;
    w->TimerMicroHam->start(15);
    WinMK* mk = WinMK::instance();
    mk->PushApply->click();
    QTest::qWait(60); // inside the first pause, keep-alives going out
    mk->CheckQsk->click();
    mk->PushApply->click();
    ASSERT_TRUE(keyer.waitFor(
        [&] {
            int settings = 0;
            for (const QByteArray& m : keyer.controlMessages())
                settings += m.startsWith('\x2E') ? 1 : 0;
            return settings == 4;
        },
        5000));
    w->TimerMicroHam->stop();
    (void)QTest::qWaitFor([&] { return w->sequencer->idle(); }, 2000);
    rawQuiet();
    expectWholeCommands(keyer.items());
    QList<QByteArray> ours;
    int keepAlives = 0;
    for (const QByteArray& m : keyer.controlMessages())
        if (m == "\x7E\xFE")
            ++keepAlives;
        else
            ours << m;
    EXPECT_GT(keepAlives, 2);
    ASSERT_EQ(ours.size(), 6);
    // The first press's whole sequence, then the second's with the QSK bit.
    EXPECT_EQ(ours[0][0], '\x09');
    EXPECT_EQ(quint8(ours[0][7]) & 0x80, 0);
    EXPECT_EQ(ours[1][1], '\x00');
    EXPECT_EQ(ours[2][1], '\x01');
    EXPECT_EQ(ours[3][0], '\x09');
    EXPECT_EQ(quint8(ours[3][7]) & 0x80, 0x80);
    EXPECT_EQ(ours[4][1], '\x00');
    EXPECT_EQ(ours[5][1], '\x01');
}

TEST_F(RouterTest, DigiKeyerSendsAllFiftySixBytesKeepingThoseNoControlOwns) {
    plist seed(Paths::preferencesFile("digiKeyerTwo.plist"));
    seed.root->SetInteger("X_40", 7);
    seed.root->SetInteger("X_1", 0x80); // the FSK-invert bit, which no control owns
    seed.Save();
    start(22);
    WinDK* dk = WinDK::instance();
    dk->PopSideTone->setCurrentText("338Hz");
    dk->CheckInvertLnaPtt->click();
    dk->SliderLnaPttTail->setValue(12);
    for (QPushButton* button : {dk->PushApply, dk->PushDefault}) {
        keyer.clear();
        button->click();
        ASSERT_TRUE(keyer.waitForMessages(1));
        const char command = button == dk->PushApply ? '\x09' : '\x08';
        EXPECT_EQ(keyer.controlMessages(),
                  QList<QByteArray>{command + bytesOf(dk->X, 56) + char(command + 0x80)});
        EXPECT_EQ(rawQuiet().size(), 58 * 8);
    }
    EXPECT_EQ(dk->X[40], 7);
    EXPECT_EQ(dk->X[1], 0x80);
    EXPECT_EQ(dk->X[4], 0x01);
    EXPECT_EQ(dk->X[9], 12);
    EXPECT_EQ(w->Xinit, dk->X);
    const QString file = Paths::preferencesFile("digiKeyerTwo.plist");
    EXPECT_EQ(keyTypes(file), expectedTypes(dk->options()));
    plist stored(file);
    EXPECT_EQ(stored.root->GetInteger("X_5"), 4);
    EXPECT_EQ(stored.root->GetInteger("SideTone"), 4);
    EXPECT_EQ(stored.root->GetInteger("X_40"), 7);
    EXPECT_TRUE(stored.root->GetBoolean("InvertLnaPtt", false));
    // Reopened: the same block and controls.
    const KeyerBlock X = dk->X;
    dk->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WinDK* again = WinDK::instance();
    EXPECT_EQ(again->X, X);
    EXPECT_TRUE(again->CheckInvertLnaPtt->isChecked());
    EXPECT_EQ(again->SliderLnaPttTail->value(), 12);
    EXPECT_EQ(again->PopSideTone->currentIndex(), 4);
}

TEST_F(RouterTest, HideFromTheMenuKeepsTheWindowAndItsEdits) {
    start(18);
    pontaleur::App app;
    pontaleur::MenuBar1 bar(&app);
    EXPECT_TRUE(app._WindowmicroKeyer_Action());
    WinMK* mk = WinMK::instance();
    mk->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mk));
    mk->CheckPaPtt->click();
    EXPECT_TRUE(bar.choose("WindowHide"));
    EXPECT_FALSE(mk->isVisible());
    app._WindowmicroKeyer_Action();
    EXPECT_EQ(WinMK::instance(), mk);
    EXPECT_TRUE(mk->isVisible());
    EXPECT_TRUE(mk->CheckPaPtt->isChecked());
    EXPECT_EQ(mk->X[2], 0x01);
    // Nothing reached the keyer or the settings file.
    EXPECT_TRUE(rawQuiet().isEmpty());
    EXPECT_FALSE(QFile::exists(Paths::preferencesFile("microKeyerTwo.plist")));
}
