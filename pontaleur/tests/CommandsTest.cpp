// The command handler: names and arguments, the log lines of "Show Cmds", several messages in one
// read, cut messages, and the quit rule.
#include "pontaleur/tests/RouterTestSupport.h"

#include "pontaleur/KeyerBlock.h"

TEST_F(RouterTest, ShowCmdsEchoesNamesByLinkAndNamesUnknownCommands) {
    start(18);
    auto logbook = peer(w->IPCTalvor);
    auto mavrette = peer(w->IPCMavrette);
    auto ferrick = peer(w->IPCFerrick7000);
    struct Case {
        PeerEnd* peer;
        QByteArray message;
        const char* shown; // with "Show Cmds" on; nothing is shown with it off
    };
    const Case cases[] = {
        {logbook.get(), "PTT,0", "PTT\n"},
        {logbook.get(), "ab", ""},             // two characters: not shown, no command
        {logbook.get(), "InitCW", "InitCW\n"}, // no comma: shown, not run
        {logbook.get(), "Foo,1", "Foo\nUnknown command Foo\n"},
        {logbook.get(), "XY,1", "XY\n"}, // a name of two characters is no command
        {mavrette.get(), "ab", "ab\n"},
        {mavrette.get(), "Bar,", "Bar\nUnknown command Bar\n"},
        {ferrick.get(), "Baz,", "Unknown command Baz\n"},
        {ferrick.get(), "PTT,0", ""},
    };
    for (const bool on : {false, true}) {
        w->CheckShowAll->setChecked(on);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message.toStdString() + (on ? " on" : " off"));
            w->EditIn->clear();
            keyer.clear();
            c.peer->send(c.message);
            // A marker behind it: the command handler has seen the message once PTT goes on.
            c.peer->send("PTT,1");
            ASSERT_TRUE(
                keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::Status).endsWith('\x04'); }));
            QString want = on ? QString::fromLatin1(c.shown) : QString();
            if (on && c.peer != ferrick.get()) want += "PTT\n";
            EXPECT_EQ(log(), want);
        }
    }
    EXPECT_EQ(keyer.controlMessages(), QList<QByteArray>{});
}

TEST_F(RouterTest, SeveralMessagesInOneReadRunInOrderAndACutMessageWaitsForItsRest) {
    start(18);
    w->CheckShowAll->setChecked(true);
    auto logbook = peer(w->IPCTalvor);
    const QByteArray all = LocalLink::frame("PTT,1") + LocalLink::frame("PTT,0") + LocalLink::frame("") +
                           LocalLink::frame("SendToTrx,a,b");
    for (int cut = 0; cut <= all.size(); ++cut) {
        SCOPED_TRACE(cut);
        keyer.clear();
        w->EditIn->clear();
        logbook->write(all.left(cut));
        QTest::qWait(3);
        logbook->write(all.mid(cut));
        ASSERT_TRUE(keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::Radio) == "a,b"; }));
        EXPECT_EQ(keyer.channel(FakeKeyer::Channel::Status), QByteArray("\x04\x00", 2));
        EXPECT_EQ(log(), "PTT\nPTT\nSendToTrx\n");
    }
}

TEST_F(RouterTest, QuitWaitsUntilNoSiblingIsConnectedThenWritesTheSettings) {
    start(18);
    auto logbook = peer(w->IPCTalvor);
    {
        auto mavrette = peer(w->IPCMavrette);
        logbook->send("Quit,Talvor");
        logbook->send("Quit,Other");
        QTest::qWait(50);
        EXPECT_EQ(quits, 0);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->IPCMavrette->state() == LocalLink::State::Listening; }, 2000));
    {
        auto ferrick = peer(w->IPCFerrick7000);
        logbook->send("Quit,Talvor");
        QTest::qWait(50);
        EXPECT_EQ(quits, 0);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->IPCFerrick7000->state() == LocalLink::State::Listening; }, 2000));
    logbook->send("Quit,Other");
    QTest::qWait(30);
    EXPECT_EQ(quits, 0);
    const QString file = Paths::preferencesFile("PontaleurOwn.plist");
    QFile::remove(file);
    logbook->send("quit,talvor");
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 2000));
    // The close steps ran: the links are closed and the settings are written.
    EXPECT_EQ(w->IPCTalvor->state(), LocalLink::State::Closed);
    EXPECT_EQ(w->IPCMavrette->state(), LocalLink::State::Closed);
    plist p(file);
    EXPECT_EQ(p.root->GetString("RouterPort", "none"), keyer.slavePath());
    EXPECT_EQ(p.root->child("WinMain")->child("WindowPos")->GetInteger("width", 0), w->width());
}

TEST_F(RouterTest, SettingsBlockIsReadForTheReportedTypeOnly) {
    w->Xinit.fill(9);
    start(17);
    EXPECT_EQ(w->Xinit[0], 9);
    EXPECT_EQ(w->Xinit[55], 9);
    // A microKeyer II without a settings file: all 0.
    keyer.sendControl([&] {
        keyer.type = 18;
        return keyer.versionReply();
    }());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->ProductType == 18; }, 2000));
    pontaleur::KeyerBlock zero{};
    EXPECT_EQ(w->Xinit, zero);
}
