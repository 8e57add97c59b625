// A K3 on transceiver 1 with its panel open: a transcript of the radio's replies, framed by the
// real port handling, gives a golden record of what every reply changed in the K3 panel model,
// the K3 state, the form, fldigi's queue and what the radio was sent.
#include "logbook/app/App.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/tests/RigPortsTest.h"
#include "testing/Golden.h"

#include <QLineEdit>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QToolButton>

namespace {

QString itemLine(const K3PanelModel& p, const QString& name) {
    const K3PanelModel::Item i = p.item(name);
    QString s = QStringLiteral("  %1 \"%2\"").arg(name, QString(i.text).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    if (!i.visible) s += QStringLiteral(" hidden");
    if (i.pressed) s += QStringLiteral(" pressed");
    if (i.colour) s += QStringLiteral(" colour=%1").arg(i.colour, 8, 16, QLatin1Char('0'));
    return s;
}

} // namespace

class TRCVRK3Test : public RigPortsTest {
protected:
    void TearDown() override {
        FLdigi::SendTrxData = false;
        FLdigi::FldigiCommand.clear();
        TRCVR::K3CurrentXmode = TRCVR::K3LastMenuNumber = 0;
        RigPortsTest::TearDown();
    }
};

TEST_F(TRCVRK3Test, ATranscriptThroughTheFramerGivesTheGoldenPanel) {
    QFile in(QStringLiteral(TALVOR_RIG_TEST_DATA "/k3_transcript.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QByteArray> replies;
    for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#')) replies << line;

    // The panel open, its items as designed: the record holds what the replies changed alone,
    // not the look the panel's opening gave them (its colours, its K3 layout).
    ASSERT_TRUE(openK3Panel());
    TRCVR::K3Panel().reset();
    PtyPair pty;
    attach(1, pty, 14);
    BevelTRX1->show();
    BevelTRX1->setChecked(true);
    BevelTRX2->hide();
    w->CW_Interface = 2;
    FLdigi::SendTrxData = true;
    // The queue stays as the replies left it: nothing takes entries off to send them.
    MainWindowKit::Control<QTimer>(*main, "TimerFldigi")->stop();
    TRCVR::K3Panel().TxModeMacro = {"", "MC1;", "MC2;", "MC3;"};
    TRCVR::K3LastMenuNumber = 58;

    // Each reply as it is taken up, then every panel item it changed.
    QStringList log;
    int taken = 0;
    TRCVR::asked.install([&](const QString& s) {
        if (!s.startsWith(QLatin1String("TRCVR.DataFromK3 1 ")) && !s.startsWith(QLatin1String("TRCVR.SetLogFromIF ")))
            return;
        const QString hex = s.section(QLatin1Char(' '), s.startsWith(QLatin1String("TRCVR.DataFromK3")) ? 2 : 1);
        log << QStringLiteral("< ") + QString::fromLatin1(QByteArray::fromHex(hex.toLatin1()));
        ++taken;
    });
    K3PanelModel& panel = TRCVR::K3Panel();
    QObject::connect(&panel, &K3PanelModel::changed, main.get(), [&](const QString& name) {
        const QString line = itemLine(panel, name);
        // One line per item and reply: the last state it took.
        for (qsizetype i = log.size() - 1; i >= 0 && !log[i].startsWith(QLatin1Char('<')); --i)
            if (log[i].startsWith(QStringLiteral("  ") + name + QLatin1Char(' '))) {
                log.removeAt(i);
                break;
            }
        log << line;
    });
    for (const QByteArray& r : replies)
        ASSERT_TRUE(pty.write(r));
    ASSERT_TRUE(runUntil([&] { return taken >= replies.size(); }, 10000)) << taken << " of " << replies.size();
    // Each change of mode group sends its macro one second after the last one.
    ASSERT_TRUE(runUntil([] { return !TRCVR::CommandQueue(1).busy(); }, 20000));
    QTest::qWait(50);

    QStringList dump = log;
    dump << QStringLiteral("== panel");
    for (const QString& name : panel.names())
        dump << itemLine(panel, name);
    dump << QStringLiteral("== state");
    dump << QStringLiteral("K3isConnected %1 KX3isConnected %2 K3DataMode %3 K3DataModeReverse %4 K3CWBufferFull %5")
                .arg(TRCVR::K3isConnected)
                .arg(TRCVR::KX3isConnected)
                .arg(TRCVR::K3DataMode)
                .arg(TRCVR::K3DataModeReverse)
                .arg(TRCVR::K3CWBufferFull);
    dump << QStringLiteral("K3CurrentXmode %1 K3LastMenuNumber %2 DataSideBand1 \"%3\" CWSpeed %4 band %5")
                .arg(TRCVR::K3CurrentXmode)
                .arg(TRCVR::K3LastMenuNumber)
                .arg(TRCVR::DataSideBand1)
                .arg(w->CWSpeed)
                .arg(panel.selectedBand());
    dump << QStringLiteral("form \"%1\" \"%2\"").arg(EditQRG->text(), EditMode->text());
    dump << QStringLiteral("fldigi ") + FLdigi::FldigiCommand.join(QLatin1Char('|'));
    dump << QStringLiteral("radio got ") + QString::fromLatin1(pty.buffered());
    const QString table = dump.join(QLatin1Char('\n')) + QLatin1Char('\n');

    EXPECT_TRUE(matchesGolden(QStringLiteral(TALVOR_RIG_TEST_DATA "/k3_transcript.golden"), table));
}

TEST_F(TRCVRK3Test, TransceiverTwosRepliesReachOnlyTheFormFldigiAndTheSpeed) {
    TRCVR::TRXType2 = 14;
    BevelTRX1->hide();
    BevelTRX2->show();
    BevelTRX2->setChecked(true);
    ASSERT_TRUE(openK3Panel());
    const QString before = TRCVR::K3Panel().dump();
    TRCVR::DataFromK3("K31;", 2);
    TRCVR::DataFromK3("MD6;", 2);
    TRCVR::DataFromK3("DT1;", 2);
    TRCVR::DataFromK3("FA00007025000;", 2);
    TRCVR::DataFromK3("KS030;", 2);
    EXPECT_FALSE(TRCVR::K3isConnected);
    EXPECT_FALSE(TRCVR::K3DataMode);
    EXPECT_EQ(TRCVR::K3Panel().dump(), before);
    EXPECT_EQ(EditQRG->text(), "7025.0");
    EXPECT_EQ(EditMode->text(), "RTTY");
    EXPECT_EQ(w->CWSpeed, 30);
    EXPECT_EQ(FLdigi::FldigiCommand, QStringList{"SetQRG,00007025000"});
}

TEST_F(TRCVRK3Test, AnSdrDxProgramFollowingTheK3HearsItsSplitAndFilter) {
    QUdpSocket program;
    ASSERT_TRUE(program.bind(QHostAddress::LocalHost, 0));
    TRCVR::TRXType = 14;
    TRCVR::TRXType2 = 23;
    TRCVR::Synch1To2 = true;
    TRCVR::SdrDxUsesTCP2 = false;
    TRCVR::SdrDxAddress2 = "127.0.0.1";
    TRCVR::TxPort2 = program.localPort();
    BevelTRX1->show();
    BevelTRX2->show();
    BevelTRX1->setChecked(true);
    BevelTRX2->setChecked(false);
    ASSERT_TRUE(openK3Panel());
    for (const char* r : {"FT1;", "FW0270;", "IS 0950;", "FI5000;", "FB00014025000;", "FI;", "MG010;"})
        TRCVR::DataFromK3(r, 1);
    QStringList got;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            while (program.hasPendingDatagrams())
                got << QString::fromLatin1(program.receiveDatagram().data());
            return got.size() >= 5;
        },
        3000));
    QTest::qWait(50);
    while (program.hasPendingDatagrams())
        got << QString::fromLatin1(program.receiveDatagram().data());
    EXPECT_EQ(got, (QStringList{QString::fromLatin1("split:1\0", 8), QString::fromLatin1("k3ifwidth:2700\0", 15),
                                QString::fromLatin1("k3ifcenter:950\0", 15), QString::fromLatin1("k3centerfreq:8215000;\0", 22),
                                QString::fromLatin1("k3vfobfreq:14025000\0", 20)}));
    TRCVR::Synch1To2 = false;
}

TEST_F(TRCVRK3Test, TheK3sSpeedMovesAnOpenCwWindowsSliderWithoutSendingItBack) {
    PtyPair pty;
    attach(1, pty, 14);
    w->CW_Interface = 2;
    // No CW window: the speed is kept, and no window is made for it.
    TRCVR::DataFromK3("KS028;", 1);
    EXPECT_EQ(w->CWSpeed, 28);
    EXPECT_EQ(WinCW::IfOpen(), nullptr);
    WinCW& cw = WinCW::Open();
    pty.discardBuffered();
    TRCVR::DataFromK3("ks033;", 1);
    EXPECT_EQ(int(cw.Slider), 33);
    EXPECT_EQ(w->CWSpeed, 33);
    QTest::qWait(50);
    EXPECT_FALSE(pty.buffered().contains("KS033;")) << pty.buffered().toStdString();
    WinCW::reset();
}
