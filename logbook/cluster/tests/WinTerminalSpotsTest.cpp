// The spot analysis in a terminal connected to a node on 127.0.0.1: real lines reach the DX list
// window's rows, the main window's cluster text and the band map, in their colours; sounds and
// speech are recorded.
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"
#include "logbook/cluster/tests/SpotTestSupport.h"
#include "logbook/cluster/tests/WindowBuilds.h"

#include "logbook/app/EntrySpeech.h"
#include "logbook/cluster/AlertSounds.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/Talk.h"
#include "logbook/cluster/WinBandMap.h"

#include "common/platform/SMTPsecure.h"
#include "testing/NotificationPeer.h"
#include "testing/SmtpPeer.h"
#include "testing/TestCa.h"

#include "common/ui/OutputArea.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>

namespace {

class TerminalSpots : public ClusterWindowTest {
protected:
    AlertSounds::Recorder sounds;
    RecordingSpeech speech;

    void SetUp() override {
        ClusterWindowTest::SetUp();
        analyseSpots(QStringList{QStringLiteral("IK2JET")});
        if (HasFatalFailure()) return;
        MainWindowKit::SetSoundMode(*w, 1);
        AlertSounds::installRecorder(&sounds);
        EntrySpeech::install(&speech);
        // Long enough a collecting period for two replies.
        WinTerminal::setTimeScale(0.05);
    }
    void TearDown() override {
        EntrySpeech::install(nullptr);
        ClusterWindowTest::TearDown();
        DXCC::Reset();
    }

    WinTerminal* connectWith(const std::function<void(plistDict&)>& options) {
        settings(true);
        plist p(prefsPath());
        for (const char* key : {"CheckNeverWkd", "CheckneverCfd", "CheckModeNotWkd"})
            p.root->SetBoolean(QLatin1String(key), true);
        options(*p.root);
        p.Save();
        WinTerminal* t = open();
        // This window's own connection (it connects once the keyring has answered for the node's
        // password): the node's log of lines holds those of an earlier window too.
        EXPECT_TRUE(t && WindowDriver::waitUntil([&] { return connected(t); }, 10000)) << "the terminal connected";
        EXPECT_TRUE(node.waitForReceived("sh/dx/50"));
        return t;
    }

    // The colour of the first characters of `needle` in a text area.
    static QString colourOf(const QPlainTextEdit* edit, const QString& needle) {
        QTextCursor c = edit->document()->find(needle);
        if (c.isNull()) return QStringLiteral("missing");
        c.setPosition(c.selectionStart() + 1);
        return c.charFormat().foreground().color().name();
    }
    static const SpotRow* row(const SpotList& list, const QString& call) {
        for (const SpotRow& r : list.rows)
            if (r.cells[3] == call) return &r;
        return nullptr;
    }
    static const DxSpot* onMap(const QString& call) {
        for (const DxSpot& s : WinBandMap::Get().dx)
            if (s.callsign == call) return &s;
        return nullptr;
    }
};

TEST_F(TerminalSpots, LiveSpotsReachListsMainWindowAndBandMap) {
    WinTerminal* t = connectWith([](plistDict&) {});
    ASSERT_NE(t, nullptr);
    const QByteArray lines[] = {
        "DX de SJ2W-#:    14060.0  IK2JET       CW  4 dB 21 WPM CQ             1048Z",
        "DX de SQ5AM:      7170.5  E79Q                                        1117Z",
        "DX de KM3T-2-#:  14022.5  LZ1FH        CW 13 dB 25 WPM CQ             1333Z",
        "DX de DL9GTB-#:  14071.3  RY21NY       PSK63 42 dB CQ                 1118Z",
    };
    for (const QByteArray& l : lines)
        node.push(l);
    ASSERT_TRUE(
        WindowDriver::waitUntil([] { return WinBandMap::Exists() && WinBandMap::Get().dx.size() == 4; }));
    const SpotOptions o; // the default colours the application starts with
    WinAnnDx& dx = WinAnnDx::Get();
    const struct {
        const char* call;
        QColor call_, map;
        int band;
    } cases[] = {{"IK2JET.", o.green, o.darkgreen, 5},
                 {"E79Q", o.red, o.red, 3},
                 {"LZ1FH", o.yellow, o.red, 5},
                 {"RY21NY", QColor(0, 0, 0), o.red, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const SpotRow* all = row(dx.ListCollector, QLatin1String(c.call));
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->tags[3].name(), c.call_.name());
        const SpotRow* band = row(dx.ListBandCollector[size_t(c.band)], QLatin1String(c.call));
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->cells, all->cells);
        const QString bare = QString::fromLatin1(c.call).remove(u'.');
        ASSERT_NE(onMap(bare), nullptr);
        EXPECT_EQ(onMap(bare)->spotcolor.name(), c.map.name());
        const QString inMain = c.call_ == QColor(0, 0, 0) ? app->ClusterTextColour.name() : c.call_.name();
        EXPECT_EQ(colourOf(dxPane(), QLatin1String(c.call)), inMain);
    }
    EXPECT_EQ(dx.ListCollector.rows[0].cells[7], "Now");
    // The band pages with new spots are marked; the map keeps its entries in frequency order.
    EXPECT_EQ(dx.TabCaptions[4], "40m.");
    EXPECT_EQ(dx.TabCaptions[6], "20m.");
    const std::vector<double> sorted = {7170.5, 14022.5, 14060.0, 14071.3};
    EXPECT_EQ(WinBandMap::Get().SortArray, sorted);
    // What the operator heard: the volumes set, the new country's double alert at 255, the other
    // alerts once; nothing spoken with sounds chosen.
    QStringList played;
    int alertVolume = -1;
    for (const SoundEvent& e : sounds.events) {
        if (e.kind == SoundEvent::SetVolume && e.name == QLatin1String("Alert")) alertVolume = e.value;
        if (e.kind == SoundEvent::Play)
            played << QStringLiteral("%1x%2 at %3").arg(e.name).arg(e.value).arg(alertVolume);
    }
    // The volume setting is the default 127; the new country's alert alone is raised.
    EXPECT_EQ(played, (QStringList{"Alertx2 at 255", "Alertx1 at 127", "Alertx1 at 127"}));
    EXPECT_TRUE(speech.said.isEmpty());
    // The DX list window's text view got every spot's line.
    EXPECT_TRUE(dx.EditOut.join(QString()).contains(QStringLiteral("E79Q ")));
}

TEST_F(TerminalSpots, ShowDxReplyWhileCollectingFillsTheListsOnce) {
    const QList<QByteArray> reply = {
        TelnetNode::showDxLine(14025.0, "LZ1FH", "01-Jun-2024", "1130Z", "CW 599", "K1TTT-#"),
        TelnetNode::showDxLine(7012.0, "E79Q", "01-Jun-2024", "1120Z", "CW", "SQ5AM"),
    };
    node.setReply("sh/dx", reply);
    WinTerminal* t = connectWith([](plistDict&) {});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(WindowDriver::waitUntil([] {
        return WinBandMap::Exists() && WinBandMap::Get().dx.size() == 2;
    })) << t->EditIn->toPlainText().toStdString()
        << WinAnnDx::Get().ListCollector.ListCount();
    ASSERT_TRUE(t->CollectorInit());
    WinAnnDx& dx = WinAnnDx::Get();
    ASSERT_EQ(dx.ListCollector.ListCount(), 2);
    EXPECT_EQ(dx.ListCollector.rows[0].cells[0], "K1TTT-#");
    EXPECT_EQ(dx.ListCollector.rows[0].cells[4], "CW 599");
    EXPECT_EQ(dx.ListCollector.rows[0].cells[13], "2024-06-01 11:30:00");
    EXPECT_EQ(dx.ListCollector.rows[1].tags[3].name(), SpotOptions().red.name());
    // A second reply while collecting adds nothing: the spots are listed already.
    t->EditCmd->setText(QStringLiteral("sh/dx"));
    t->EditCmd_KeyDown(QStringLiteral("\r"));
    ASSERT_TRUE(node.waitForReceived("sh/dx\r\n"));
    ASSERT_TRUE(
        WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().count(QStringLiteral("E79Q")) == 2; }));
    EXPECT_EQ(dx.ListCollector.ListCount(), 2);
    EXPECT_EQ(dx.ListBandCollector[5].ListCount(), 1);
    EXPECT_EQ(WinBandMap::Get().dx.size(), 2u);
    // The reply lines are no alerts.
    EXPECT_TRUE(sounds.events.isEmpty());
    EXPECT_EQ(colourOf(t->EditIn, QStringLiteral("E79Q")), SpotOptions().red.name());
}

// The first spots of a session, a show-DX reply to the start-up command and live spots once the
// windows were closed: the DX spot window and the band map are built outside the reader's turn,
// and every spot reaches them, in the order sent, none lost while they were built. A reply line
// that is not collected builds neither.
TEST_F(TerminalSpots, FirstSpotsBuildTheWindowsOutsideTheReadersTurn) {
    // A collecting period that outlasts a stall of the test program.
    WinTerminal::setTimeScale(0.25);
    QStringList calls;
    QList<QByteArray> reply, live;
    for (int i = 0; i < 8; ++i) {
        calls << QStringLiteral("DL%1ABC").arg(i);
        reply << TelnetNode::showDxLine(14000.0 + 3 * i, calls.last().toLatin1(), "01-Jun-2024", "1130Z",
                                        "CW", "K1TTT-#");
    }
    QStringList liveCalls;
    for (int i = 0; i < 8; ++i) {
        liveCalls << QStringLiteral("OK%1XYZ").arg(i);
        live << TelnetNode::spotLine("SQ5AM", 7000.0 + 3 * i, liveCalls.last().toLatin1(), "CW", "1117Z");
    }
    node.setReply("sh/dx", reply);
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    auto builds = std::make_unique<WindowBuilds>([t] { return t->DoNotRead; });
    const auto arrived = [](int spots) {
        return WinAnnDx::IfOpen() && WinAnnDx::IfOpen()->isVisible() && WinBandMap::Exists() &&
               WinBandMap::Get().dx.size() == size_t(spots);
    };
    const auto onMap = [] {
        QStringList on;
        for (const DxSpot& s : WinBandMap::Get().dx)
            on << s.callsign;
        on.sort();
        return on;
    };
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return arrived(8); }))
        << "the reply's spots in the DX window and the band map; the terminal shows "
        << t->EditIn->toPlainText().toStdString();
    EXPECT_EQ(builds->insideReader, (QMap<QString, bool>{{"WinAnnDx", false}, {"WinBandMap", false}}));
    QStringList listed;
    for (const SpotRow& r : WinAnnDx::Get().ListCollector.rows)
        listed << r.cells[SpotRow::DxCall];
    EXPECT_EQ(listed, calls);
    EXPECT_EQ(onMap(), calls);
    EXPECT_FALSE(inOrder(t->EditIn->toPlainText(), calls).contains(-1));

    WinAnnDx::reset();
    WinBandMap::reset();
    builds = std::make_unique<WindowBuilds>([t] { return t->DoNotRead; });
    ASSERT_TRUE(t->CollectorInit());
    QByteArray uncollected =
        TelnetNode::showDxLine(14100.0, "DL9ABC", "01-Jun-2024", "1130Z", "CW", "K1TTT-#");
    uncollected.truncate(uncollected.indexOf('<'));
    node.push(uncollected);
    node.push("end of the reply");
    ASSERT_TRUE(
        WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("end of the reply"); }));
    EXPECT_FALSE(WinAnnDx::Exists());
    EXPECT_FALSE(WinBandMap::Exists());
    for (const QByteArray& l : live)
        node.push(l);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return arrived(8); }))
        << "the live spots in the DX window and the band map";
    EXPECT_EQ(builds->insideReader, (QMap<QString, bool>{{"WinAnnDx", false}, {"WinBandMap", false}}));
    liveCalls.sort();
    EXPECT_EQ(onMap(), liveCalls);
    liveCalls.clear();
    for (int i = 0; i < 8; ++i)
        liveCalls << QStringLiteral("OK%1XYZ ").arg(i);
    EXPECT_FALSE(inOrder(WinAnnDx::Get().EditOut.join(QString()), liveCalls).contains(-1))
        << WinAnnDx::Get().EditOut.join(QString()).toStdString();
    EXPECT_FALSE(inOrder(t->EditIn->toPlainText(), liveCalls).contains(-1));
}

TEST_F(TerminalSpots, SpotDatabaseAndSpeechOfWatchedCalls) {
    // The main window's start-up fills the phonetic table.
    Talk::SpellInit();
    MainWindowKit::SetSoundMode(*w, 2);
    DXSpots::SaveSpots = true;
    WinTerminal* t = connectWith([](plistDict& r) {
        r.SetBoolean("CheckCallsFromList", true);
        r.child("AnnCalls")->SetString("0", "E7*");
        r.SetBoolean("SpotExtraWindow", true);
    });
    ASSERT_NE(t, nullptr);
    node.push("DX de SQ5AM:      7170.5  E79Q         up 2 qsl via DL1ZZZ           1117Z");
    node.push("DX de SQ5AM:      7171.5  E79Q         up 2 qsl via DL1ZZZ           1118Z");
    ASSERT_TRUE(WindowDriver::waitUntil([] { return DXSpots::Spots().size() == 2; }));
    EXPECT_EQ(DXSpots::Spots()[0].record.manager, "DL1ZZZ");
    EXPECT_EQ(DXSpots::Spots()[0].record.dxcall, "E79Q");
    // The watched call is spelt, once per spot, and nothing else of the spot speaks.
    EXPECT_EQ(speech.said, (QStringList(2, QStringLiteral("echo 7 9 quebeck ,  on 40 meters in Phone"))));
    // One per-call window, one row: the second spot replaced the first.
    ASSERT_EQ(WinAnnCall::Open().size(), 1u);
    EXPECT_EQ(WinAnnCall::Open()[0]->Title(), "E79Q");
    ASSERT_EQ(WinAnnCall::Open()[0]->ListAnn.ListCount(), 1);
    EXPECT_EQ(WinAnnCall::Open()[0]->ListAnn.rows[0].cells[1], "7171.5");
    EXPECT_EQ(WinAnnCall::Open()[0]->ListAnn.rows[0].tags[3].name(), SpotOptions().red.name());
}

// ---- Alert mails and notifications -----------------------------------------------------------------

class TerminalMail : public TerminalSpots {
protected:
    const QString kRed = QColor(255, 10, 10).name(), kGreen = QColor(0, 180, 0).name();

    // A terminal with mail alerts on and these mail settings.
    WinTerminal* mailing(const QString& to, const std::function<void(plistDict&)>& mail) {
        return connectWith([&](plistDict& r) {
            r.SetBoolean("CheckUseEmailAlert", true);
            r.SetString("EmailTo", to);
            mail(r);
        });
    }
    static void smtpSettings(plistDict& r, quint16 port, const QString& password) {
        r.SetInteger("MailApp", 0);
        r.SetString("MailAddress", "dl1abc@example.org");
        r.SetString("MailServer", "127.0.0.1");
        r.SetString("MailUser", "op");
        r.SetInteger("MailPort", port);
        r.SetString("MailPassword", QString::fromLatin1(password.toUtf8().toBase64()));
    }
    static QStringList lines(const QString& colour) {
        QStringList out;
        for (const QString& l : WinAnnDx::Get().EditOut)
            if (l.startsWith(colour + u':') && l.contains(QStringLiteral("e-mail")))
                out << l.mid(8).trimmed();
        return out;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(s.xdg.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(TerminalMail, AlertsGoOneAtATimeOverStartTls) {
    const TestCa& ca = TestCa::shared();
    if (!ca.isValid()) GTEST_SKIP() << ca.errorString().toStdString();
    SmtpPeer::Options po = SmtpPeer::Options::logIn("op", "secret");
    po.certFile = write("server.crt", ca.serverCertificate().toPem());
    po.keyFile = write("server.key", ca.serverKey().toPem());
    SmtpPeer peer(po);
    ASSERT_TRUE(peer.start());
    WinTerminal* t =
        mailing("alerts@example.org", [&](plistDict& r) { smtpSettings(r, peer.port(), "secret"); });
    ASSERT_NE(t, nullptr);
    t->SMTPsecure_->CACertificates = ca.caCertificatePath();
    node.push("DX de SQ5AM:      7170.5  E79Q                                        1117Z");
    node.push("DX de KM3T-2-#:  14022.5  LZ1FH        CW 13 dB 25 WPM CQ             1333Z");
    // Two TLS hand-shakes and log-ins under the sanitizers: a loaded machine takes many times a quiet
    // one's second or two, so the bound only catches a queue that never sends the second mail.
    ASSERT_TRUE(peer.waitForMails(2, 90000))
        << peer.mails().size() << " mail(s) arrived; sent: " << lines(kGreen).join(" / ").toStdString()
        << "; failed: " << lines(kRed).join(" / ").toStdString();
    const QList<SmtpPeer::Mail> mails = peer.mails();
    EXPECT_EQ(mails[0].to, QStringList{"alerts@example.org"});
    EXPECT_EQ(mails[0].from, "dl1abc@example.org");
    EXPECT_TRUE(mails[0].data.contains("Subject: E7  never worked before on any band in any mode"))
        << mails[0].data.toStdString();
    EXPECT_TRUE(mails[0].data.contains("DX de SQ5AM:      7170.5  E79Q"));
    EXPECT_TRUE(mails[0].data.contains("X-Mailer: Talvor by Nelbrand"));
    EXPECT_TRUE(mails[1].data.contains("Subject: LZ not confirmed yet on any band in any mode"));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return lines(QColor(0, 180, 0).name()).size() == 2; }));
    EXPECT_TRUE(lines(kRed).isEmpty());
}

// A log-in password never goes over a connection without TLS: without STARTTLS on offer the mail
// is not sent, and the red line says so.
TEST_F(TerminalMail, PasswordNeverCrossesAPlainConnection) {
    SmtpPeer peer(SmtpPeer::Options::logIn("op", "secret"));
    ASSERT_TRUE(peer.start());
    WinTerminal* t =
        mailing("alerts@example.org", [&](plistDict& r) { smtpSettings(r, peer.port(), "secret"); });
    ASSERT_NE(t, nullptr);
    node.push("DX de SQ5AM:      7170.5  E79Q                                        1117Z");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !lines(kRed).isEmpty(); }, 20000));
    EXPECT_EQ(lines(kRed).value(0), "e-mail not sent -");
    EXPECT_TRUE(peer.mails().isEmpty());
}

TEST_F(TerminalMail, RecipientAndAccessDataRefused) {
    const struct {
        const char* to;
        int port;
        const char* line;
    } cases[] = {
        {"@example.org", 2525, "e-mail not sent, missing or incorrect e-mail address"},
        {"a.b@example", 2525, "e-mail not sent, missing or incorrect e-mail address"},
        {"alerts@example.org", 0, "e-mail not sent, missing access data!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        WinTerminal* t =
            mailing(QLatin1String(c.to), [&](plistDict& r) { smtpSettings(r, quint16(c.port), ""); });
        ASSERT_NE(t, nullptr);
        node.push("DX de SQ5AM:      7170.5  E79Q                                        1117Z");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !lines(kRed).isEmpty(); }));
        EXPECT_EQ(lines(kRed), QStringList{QLatin1String(c.line)});
        delete t;
        WinAnnDx::reset();
    }
}

// "MailApp" 1: the mail transfer agent takes the message on its standard input; a failing agent
// gives the red line. The terminal's notification of each alert takes the place of its previous one.
TEST_F(TerminalMail, MailTransferAgentAndNotification) {
    NotificationPeer desktop;
    if (!desktop.isRegistered()) GTEST_SKIP() << "no session bus";
    ExternalActions::installRecorder(nullptr);
    ExternalActions::setNotificationService(desktop.service());
    const QString bin = s.xdg.path(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString out = s.xdg.path(QStringLiteral("sendmail.out"));
    const QString agent =
        write(QStringLiteral("bin/sendmail"),
              QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\ncat >> '%1'\nexit ${MTA_EXIT:-0}\n")
                  .arg(out)
                  .toUtf8());
    QFile::setPermissions(agent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    WinTerminal* t = mailing("alerts@example.org", [&](plistDict& r) {
        r.SetInteger("MailApp", 1);
        r.SetBoolean("CheckUseGrowl", true);
    });
    ASSERT_NE(t, nullptr);
    node.push("DX de SQ5AM:      7170.5  E79Q                                        1117Z");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !lines(kGreen).isEmpty(); }));
    EXPECT_EQ(lines(kGreen), QStringList{"e-mail sent to Mail.app - okay"});
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sent = f.readAll();
    EXPECT_TRUE(sent.startsWith("-t -i\nTo: alerts@example.org\n")) << sent.constData();
    EXPECT_TRUE(sent.contains("Subject: E7  never worked before on any band in any mode\n"));
    EXPECT_TRUE(sent.contains("X-Mailer: Talvor by Nelbrand\n"));
    EXPECT_TRUE(sent.contains("\n\nDX de SQ5AM:      7170.5  E79Q"));
    // The notification carries the same two texts.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return desktop.calls().size() == 1; }));
    EXPECT_EQ(desktop.calls()[0].summary, "E7  never worked before on any band in any mode");
    EXPECT_EQ(desktop.calls()[0].body,
              "DX de SQ5AM:      7170.5  E79Q                                        1117Z");
    EXPECT_EQ(desktop.calls()[0].replacesId, 0u);
    qputenv("MTA_EXIT", "1");
    node.push("DX de SQ5AM:      7170.5  E79Q                                        1118Z");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !lines(kRed).isEmpty(); }));
    EXPECT_EQ(lines(kRed), QStringList{"e-mail not sent - Error in Mail.app"});
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return desktop.calls().size() == 2; }));
    EXPECT_EQ(desktop.calls()[1].replacesId, desktop.calls()[0].id);
    EXPECT_EQ(desktop.shown().size(), 1);
    qunsetenv("MTA_EXIT");
    qputenv("PATH", path);
    ExternalActions::setNotificationService({});
}

} // namespace
