// LoTW: the ADIF export, the re-send commands, the signed upload through a stand-in `tqsl` and the
// mail of the signed file to a real mail server.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "common/platform/SMTPsecure.h"
#include "testing/FakeTqsl.h"
#include "testing/SmtpPeer.h"
#include "testing/TestCa.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

namespace {

class LoTW : public OnlineTest {
protected:
    QString argsFile;
    void SetUp() override {
        OnlineTest::SetUp();
        argsFile = s.xdg.path(QStringLiteral("tqsl-args"));
        qputenv("FAKE_TQSL_ARGS", QFile::encodeName(argsFile));
        // A value inherited from the surroundings of the test process would change the exit code,
        // the signed file or the running time, so each test starts without them.
        qunsetenv("FAKE_TQSL_EXIT");
        qunsetenv("FAKE_TQSL_TQ8");
        qunsetenv("FAKE_TQSL_SLEEP");
        writePrefs([](plistDict& d) { d.SetString(QStringLiteral("TQSLPath"), FakeTqsl::program()); });
    }
    void TearDown() override {
        // The environment belongs to the whole process, so what one test sets would otherwise
        // reach the tests after it.
        for (const char* v : {"FAKE_TQSL_ARGS", "FAKE_TQSL_EXIT", "FAKE_TQSL_TQ8", "FAKE_TQSL_SLEEP"})
            qunsetenv(v);
        OnlineTest::TearDown();
    }
    // The files of a signing run lie in the program's data folder, not in the system's folder for
    // temporary files.
    static QString temp(const char* name) { return QDir(Paths::dataFolder()).filePath(QLatin1String(name)); }
    // Returns when the signing program has ended. A mail that follows may still be under way, so
    // the mail tests wait for the server or for a message themselves. Tests that expect a refusal
    // call the command directly, because this helper demands that it starts.
    void sign() {
        ASSERT_TRUE(online->menu_QSLLOTwTQ8out_Action());
        ASSERT_TRUE(waitUntil([&] { return !online->TqslRunning(); }, 15000));
    }
    QStringList tqslArgs() const {
        QFile f(argsFile);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList a = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The file holds one argument per line, each with its line end, so the split leaves an
        // empty piece at the back: "-d\n-x\n" gives "-d", "-x" and "". A file that cannot be
        // opened gives an empty list.
        a.removeLast();
        return a;
    }
    // With mailApp 2 the signing program uploads by itself; with 1 and 0 the signed file stays
    // here. Setting complete to false leaves out only the server's name, which is enough to keep
    // the program from mailing.
    void setMail(int mailApp, bool complete, quint16 port = 25) {
        writePrefs([&](plistDict& d) {
            d.SetInteger(QStringLiteral("MailApp"), mailApp);
            d.SetString(QStringLiteral("MailServer"), complete ? QStringLiteral("127.0.0.1") : QString());
            d.SetInteger(QStringLiteral("MailPort"), port);
            d.SetString(QStringLiteral("MailUser"), QStringLiteral("op"));
            d.SetString(QStringLiteral("MailAddress"), QStringLiteral("dl1abc@example.org"));
            d.SetString(QStringLiteral("LoTWMailAddress"), QStringLiteral("logs@lotw.example.org"));
        });
    }
};

// The index is the exit code of the signing program, so 8 gives "All QSOs were duplicates or out
// of date range". Only entries 1 to 11 are read; the first and the last just keep the numbering in
// step with the codes.
const char* const kExitTexts[] = {"",
                                  "Cancelled by user",
                                  "Rejected by LoTW",
                                  "Unexpected response from TQSL server",
                                  "TQSL error",
                                  "TQSLlib error",
                                  "Unable to open input file",
                                  "Unable to open output file",
                                  "All QSOs were duplicates or out of date range",
                                  "Some QSOs were duplicates or out of date range",
                                  "Command syntax error",
                                  "LoTW Connection error (no network or LoTW is unreachable)",
                                  ""};

TEST_F(LoTW, EveryExitCodeInEveryModeGivesItsMessagesLettersAndFiles) {
    // The third QSO is already sent. It must stay out of every run, which is why the messages
    // speak of 2 QSOs and its letter is S throughout.
    openLog({{"DL1ABC", "W"}, {"K1ABC", "W"}, {"T2AB", "S"}});
    online->LotWLocation = QStringLiteral("Home QTH");
    for (const int mailApp : {2, 1, 0}) {
        setMail(mailApp, false);
        for (int code = 0; code <= 12; ++code) {
            const QString what = QStringLiteral("MailApp %1 exit %2").arg(mailApp).arg(code);
            // Back to waiting before each run: once a run has marked both as sent, the next would
            // find nothing to sign.
            DBModul::UpdateField(QStringLiteral("lotwqsl"), 1, QStringLiteral("W"));
            DBModul::UpdateField(QStringLiteral("lotwqsl"), 2, QStringLiteral("W"));
            // Removes the signed file of the run before, so that finding one later proves that
            // this run made it.
            QFile::remove(temp("LotW_Temp.tq8"));
            qputenv("FAKE_TQSL_EXIT", QByteArray::number(code));
            s.notifier.clear();
            s.actions.clear();
            sign();
            QStringList expected;
            if (code >= 1 && code <= 11) expected << QLatin1String(kExitTexts[code]);
            QString marks = QStringLiteral("S,S,S");
            // When the signing program uploads, only exit 0 marks the QSOs. Exit 9, where some
            // were duplicates, still leaves W,W,S. In the other modes the signed file counts and
            // not the code: exit 4 gives its error text, then the "written" message, and the
            // letters become S,S,S.
            if (mailApp == 2) {
                if (code == 0)
                    expected = QStringList{"Success: 2 QSO(s) submitted were signed and uploaded"};
                else
                    marks = QStringLiteral("W,W,S");
                // After an upload run the ADIF file is gone whatever the exit code was; in the
                // other modes it stays beside the signed file.
                EXPECT_FALSE(QFile::exists(temp("LotW_Temp.adif"))) << what.toStdString();
            } else {
                expected << (mailApp == 1
                                 ? QStringLiteral("2 QSO(s) written\r'LotW_Temp.tq8' file was not mailed, "
                                                  "ready to upload")
                                 : QStringLiteral(
                                       "2 QSO(s) written\r'LotW_Temp.tq8' file is ready to upload"));
                EXPECT_TRUE(QFile::exists(temp("LotW_Temp.adif"))) << what.toStdString();
                EXPECT_TRUE(QFile::exists(temp("LotW_Temp.tq8"))) << what.toStdString();
                ASSERT_FALSE(s.actions.launches.isEmpty()) << what.toStdString();
                EXPECT_TRUE(showsFile(s.actions.launches.last(), temp("LotW_Temp.tq8")))
                    << what.toStdString();
            }
            EXPECT_EQ(s.notifier.messages, expected) << what.toStdString();
            EXPECT_EQ(letters("lotwqsl"), marks) << what.toStdString();
            EXPECT_TRUE(main->isVisible()) << "the window comes back " << what.toStdString();
        }
        // The exit code has no influence on the arguments, so one check per mode, on the last run,
        // is enough. The location adds "-l" and its name, mode 2 adds "-u", and "-x" comes after
        // the file.
        QStringList args{"-d", "-l", "Home QTH"};
        if (mailApp == 2) args << "-u";
        args << temp("LotW_Temp.adif") << "-x";
        EXPECT_EQ(tqslArgs(), args);
    }
}

TEST_F(LoTW, TheSigningPasswordNeverReachesTheCommandLine) {
    openLog({{"DL1ABC", "W"}});
    setMail(2, false);
    // The blank, the semicolon and the tilde would each show if the text were ever put into a
    // command line or passed through a shell.
    online->LoTWSigningPW = QStringLiteral("key pw; rm -rf ~");
    sign();
    // The signing program's own prompt asks for it; no argument carries it, in no form.
    const QStringList args = tqslArgs();
    EXPECT_EQ(args, (QStringList{"-d", "-u", temp("LotW_Temp.adif"), "-x"}));
    // Looks inside each argument instead of comparing it whole, so the password would also be
    // found when glued to an option or encoded as Base64 or percent signs.
    for (const QString& a : args)
        for (const QString& form : {QStringLiteral("key pw"), QString::fromLatin1(QByteArray("key pw; rm -rf ~").toBase64()),
                                    QString::fromLatin1(QUrl::toPercentEncoding("key pw; rm -rf ~"))})
            EXPECT_FALSE(a.contains(form)) << a.toStdString();
    for (const QString& m : s.notifier.messages)
        EXPECT_FALSE(m.contains("key pw"));
}

TEST_F(LoTW, TheSignedFileMissingOrEmpty) {
    openLog({{"DL1ABC", "W"}});
    setMail(0, false);
    // Without a signed file the operator is told and the ADIF file stays. With an empty one,
    // below, the run ends without a word and both files go. The letter remains W either way, so
    // the second run has the same QSO to sign.
    qputenv("FAKE_TQSL_TQ8", "none");
    sign();
    EXPECT_EQ(s.notifier.messages, QStringList{".tq8 file not found"});
    EXPECT_EQ(letters("lotwqsl"), "W");
    EXPECT_TRUE(QFile::exists(temp("LotW_Temp.adif")));
    qputenv("FAKE_TQSL_TQ8", "empty");
    s.notifier.clear();
    sign();
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(temp("LotW_Temp.adif")));
    EXPECT_FALSE(QFile::exists(temp("LotW_Temp.tq8")));
    EXPECT_EQ(letters("lotwqsl"), "W");
}

TEST_F(LoTW, AQsoLoggedWhileSigningStaysWaitingAndASecondRunIsRefused) {
    openLog({{"DL1ABC", "W"}, {"K1ABC", "W"}});
    setMail(2, false);
    // Keeps the signing program busy while the next lines run. Without the delay the first run
    // could be over before the second is tried.
    qputenv("FAKE_TQSL_SLEEP", "1");
    ASSERT_TRUE(online->menu_QSLLOTwTQ8out_Action());
    EXPECT_TRUE(online->TqslRunning());
    // The run settled which QSOs it signs when it started, so this third one is neither counted in
    // the message nor marked at the end.
    addQso({"W1AW", "W"}, 2);
    // The refusal is a beep and no message; the check at the end finds only the success message of
    // the first run.
    online->menu_QSLLOTwTQ8out_Action();
    EXPECT_EQ(s.notifier.beeps, 1);
    ASSERT_TRUE(waitUntil([&] { return !online->TqslRunning(); }, 15000));
    EXPECT_EQ(letters("lotwqsl"), "S,S,W");
    EXPECT_EQ(s.notifier.messages, QStringList{"Success: 2 QSO(s) submitted were signed and uploaded"});
}

TEST_F(LoTW, SelectedOnlySignsTheSelectedWaitingQsos) {
    openLog({{"DL1ABC", "W"}, {"K1ABC", "S"}, {"T2AB", "W"}});
    setMail(2, false);
    // QSO 2 is selected but already sent, QSO 1 waits but is not selected, so only QSO 3 meets
    // both conditions.
    select({2, 3});
    // The reply lined up for the question the command asks. With 0 it keeps to the selection, as
    // QSLid shows below.
    s.notifier.answers = {0};
    sign();
    EXPECT_EQ(online->QSLid, QList<qint64>{3});
    EXPECT_EQ(letters("lotwqsl"), "W,S,S");
    select({2});
    s.notifier.clear();
    s.notifier.answers = {0};
    // Not through sign(), as no run starts here: the one selected QSO has been sent already.
    online->menu_QSLLOTwTQ8out_Action();
    EXPECT_FALSE(online->TqslRunning());
    EXPECT_EQ(s.notifier.messages, QStringList{"No unsent QSLs found"});
}

TEST_F(LoTW, WithoutALogNothingIsAskedOrWritten) {
    online->menu_QSLLotWout_Action();
    online->menu_QSLLOTwTQ8out_Action();
    // One message for each of the two commands. The empty dialog list shows that the export did
    // not even ask for a file name.
    EXPECT_EQ(s.notifier.messages, QStringList(2, "There is no open Log file!"));
    EXPECT_TRUE(s.notifier.dialogs.isEmpty());
    EXPECT_FALSE(online->TqslRunning());
}

TEST_F(LoTW, TheExportWritesTheWholeFileThenMarksWithoutQueueingForClubLog) {
    openLog({{"DL1ABC", "W", "W", "W", "NUL"}, {"K1ABC", "S"}, {"T2AB", "W", "W", "W", "AO-7"}});
    const QString path = s.xdg.path(QStringLiteral("LotW_out.adif"));
    s.notifier.files = {path};
    online->menu_QSLLotWout_Action();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Two records and the empty piece behind the last line end. K1ABC is already sent and
    // therefore not written.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("<call:6>DL1ABC "));
    EXPECT_FALSE(lines[0].contains("prop_mode"));
    // ADIF puts the length of the value into the tag: SAT has 3 characters and AO-7 has 4. Naming
    // a satellite is what brings in the propagation mode.
    EXPECT_TRUE(lines[1].contains("<prop_mode:3>SAT <sat_name:4>AO-7"));
    EXPECT_EQ(letters("lotwqsl"), "S,S,S");
    EXPECT_EQ(s.notifier.messages, QStringList{"2 QSO(s) written"});

    // Nothing to write: an empty file, the count 0.
    s.notifier.clear();
    // The same path again: the export starts the file afresh, so the two records of the first run
    // must be gone.
    s.notifier.files = {path};
    online->menu_QSLLotWout_Action();
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(s.notifier.messages, QStringList{"0 QSO(s) written"});
}

TEST_F(LoTW, TheExportsMarksAreNotQueuedForClubLogButASendAgainIs) {
    openLog({{"DL1ABC", "W"}});
    // X is a marker of the test. Queueing the QSO would replace it with M, so an X that is still
    // there proves that the export left the queue alone.
    ASSERT_TRUE(
        DBModul::UpdateFieldInAux(QStringLiteral("clublog"), QStringLiteral("1"), QStringLiteral("X")));
    const auto queued = [] {
        const auto rs = DBModul::QueryOnce(QStringLiteral("select clublog from aux where id=1"));
        return rs && !rs->empty() ? rs->text(0, 0) : QStringLiteral("<none>");
    };
    s.notifier.files = {s.xdg.path(QStringLiteral("LotW_out.adif"))};
    online->menu_QSLLotWout_Action();
    EXPECT_EQ(letters("lotwqsl"), "S");
    EXPECT_EQ(queued(), "X");
    select({1});
    online->menu_QSLSendLotWQSlagn_Action();
    EXPECT_EQ(letters("lotwqsl"), "W");
    EXPECT_EQ(queued(), "M");
}

TEST_F(LoTW, SendAgainChangesOnlyTheLettersItMaps) {
    // The second value of a row is the LoTW letter and the fourth the paper QSL letter. The rows
    // mix capitals, small letters and letters that the commands have to leave alone.
    openLog({{"A1A", "S", "W", "X"},
             {"B1B", "s", "W", "-"},
             {"C1C", "W", "W", "B"},
             {"D1D", "R", "W", "R"},
             {"E1E", "S", "W", "W"},
             {"F1F", "S", "W", "x"}});
    select({1, 2, 3, 4, 5, 6});
    online->menu_QSLSendLotWQSlagn_Action();
    // S and s become W, while W and R stay. Four of the six change, yet the question below counts
    // all six selected.
    EXPECT_EQ(letters("lotwqsl"), "W,W,W,R,W,W");
    EXPECT_EQ(s.notifier.questions.back().text,
              "Do you really want to change the LotW QSL Status from 'S' to 'W' of   6 QSOs?");
    select({1, 2, 3, 4, 5, 6});
    online->menu_QSLSendPaperQSLagn_Action();
    // X and x become R, "-" and B become W, and the R and W already there stay.
    EXPECT_EQ(letters("qsl"), "R,W,W,R,W,R");
    select({4});
    s.notifier.answers = {1};
    online->menu_QSLSendPaperQSLagn_Action();
    EXPECT_EQ(s.notifier.questions.back().text,
              "Do you really want to change the Paper QSL Status to 'W' or to 'R'?");
}

// The mail: the real mail server with STARTTLS and a log-in.
TEST_F(LoTW, TheSignedFileIsMailedOverStartTlsAndMarkedWhenTheServerTakesIt) {
    const TestCa& ca = TestCa::shared();
    ASSERT_TRUE(ca.isValid()) << ca.errorString().toStdString();
    SmtpPeer::Options o = SmtpPeer::Options::logIn(QStringLiteral("op"), QStringLiteral("mail secret"));
    o.certFile = ca.serverCertificatePath();
    o.keyFile = ca.serverKeyPath();
    SmtpPeer peer(o);
    ASSERT_TRUE(peer.start());
    // The password as an older settings file kept it.
    writePrefs([](plistDict& d) {
        // The setting holds the password as Base64. The server accepts only the plain words, so a
        // mail that arrives proves that the program decoded them.
        d.SetString(QStringLiteral("MailPassword"),
                    QString::fromLatin1(QByteArray("mail secret").toBase64()));
    });
    openLog({{"DL1ABC", "W"}, {"K1ABC", "W"}});
    setMail(0, true, peer.port());
    // The server's certificate is signed by the test's own authority, which the mail client has to
    // know before the mail starts or TLS would not come about.
    online->smtp().CACertificates = ca.caCertificatePath();
    sign();
    ASSERT_TRUE(peer.waitForMails(1));
    // A second wait is needed: the server has the mail a moment before the client reads its reply,
    // marks the QSOs and reports.
    ASSERT_TRUE(waitUntil([&] { return !s.notifier.messages.isEmpty(); }, 15000));
    EXPECT_EQ(s.notifier.messages, QStringList{"2 QSO(s) sent"});
    EXPECT_EQ(letters("lotwqsl"), "S,S");
    const SmtpPeer::Mail m = peer.mails()[0];
    EXPECT_EQ(m.from, "dl1abc@example.org");
    // The sender's own address is a recipient too, so the operator gets a copy.
    EXPECT_EQ(m.to, (QStringList{"dl1abc@example.org", "logs@lotw.example.org"}));
    EXPECT_TRUE(m.data.contains("Subject: LotW-Logs"));
    EXPECT_TRUE(m.data.contains("X-Mailer: Talvor by Nelbrand"));
    EXPECT_TRUE(m.data.contains("filename=\"LotW_Temp.tq8\""));
    EXPECT_TRUE(m.data.contains(QByteArray("TQ8 signed 2\n").toBase64()));
    // Both files go only once the server has taken the mail; after a failed mail the signed file
    // stays.
    EXPECT_FALSE(QFile::exists(temp("LotW_Temp.tq8")));
    EXPECT_FALSE(QFile::exists(temp("LotW_Temp.adif")));
}

TEST_F(LoTW, WithoutAPasswordTheMailStillTakesTlsWhenTheServerOffersIt) {
    const TestCa& ca = TestCa::shared();
    ASSERT_TRUE(ca.isValid());
    SmtpPeer::Options o; // this server takes mail only after STARTTLS
    o.certFile = ca.serverCertificatePath();
    o.keyFile = ca.serverKeyPath();
    SmtpPeer peer(o);
    ASSERT_TRUE(peer.start());
    openLog({{"DL1ABC", "W"}});
    setMail(0, true, peer.port());
    online->smtp().CACertificates = ca.caCertificatePath();
    sign();
    ASSERT_TRUE(peer.waitForMails(1));
    ASSERT_TRUE(waitUntil([&] { return !s.notifier.messages.isEmpty(); }, 15000));
    EXPECT_EQ(s.notifier.messages, QStringList{"1 QSO(s) sent"});
    EXPECT_EQ(letters("lotwqsl"), "S");
}

TEST_F(LoTW, WhileTheMailIsUnderWayAnotherRunIsRefused) {
    openLog({{"DL1ABC", "W"}});
    // A server that takes the connection and never greets: the mail waits.
    setMail(0, true, server.port());
    sign();
    ASSERT_TRUE(online->smtp().IsSending());
    online->menu_QSLLOTwTQ8out_Action();
    EXPECT_EQ(s.notifier.beeps, 1);
    // The signing program has long ended, so it is the mail alone that makes the command refuse.
    EXPECT_FALSE(online->TqslRunning());
    // The list still belongs to the mail under way. A second run that replaced it would have the
    // wrong QSOs marked when the mail is accepted.
    EXPECT_EQ(online->QSLid, QList<qint64>{1});
    // Ends the waiting mail before the fixture is taken down. Breaking it off does not count as
    // sent.
    online->smtp().Close();
    EXPECT_EQ(letters("lotwqsl"), "W");
}

TEST_F(LoTW, ARefusedOrDroppedMailMarksNothing) {
    const TestCa& ca = TestCa::shared();
    ASSERT_TRUE(ca.isValid());
    SmtpPeer::Options tls = SmtpPeer::Options::logIn(QStringLiteral("op"), QStringLiteral("mail secret"));
    tls.certFile = ca.serverCertificatePath();
    tls.keyFile = ca.serverKeyPath();
    // Each row fails at a different stage: at the log-in, before it because TLS is not offered,
    // and while the mail's text is sent.
    const struct {
        SmtpPeer::Options options;
        const char* password;
        const char* firstMessage;
    } cases[] = {
        // A wrong password: the server's own words.
        {tls, "wrong", "535"},
        // A server without TLS never sees the password.
        {SmtpPeer::Options::logIn(QStringLiteral("op"), QStringLiteral("mail secret")), "mail secret",
         "Unknown SMTP Error (106)"},
        {SmtpPeer::Options::dropAt(QStringLiteral("data")), "", "Connection to SMTP Server lost"},
    };
    openLog({{"DL1ABC", "W"}});
    online->smtp().CACertificates = ca.caCertificatePath();
    for (const auto& c : cases) {
        // A new server for each row takes a new port, so the mail settings are written again every
        // time. setMail leaves the password alone, so that is written separately.
        SmtpPeer peer(c.options);
        ASSERT_TRUE(peer.start());
        setMail(0, true, peer.port());
        writePrefs([&](plistDict& d) {
            d.SetString(QStringLiteral("MailPassword"),
                        QString::fromLatin1(QByteArray(c.password).toBase64()));
        });
        s.notifier.clear();
        s.actions.clear();
        sign();
        // Waits for both, because a message may appear while the client is still closing the
        // connection.
        ASSERT_TRUE(
            waitUntil([&] { return !online->smtp().IsSending() && !s.notifier.messages.isEmpty(); }, 20000));
        // Gives a late mark or a further message time to show itself before the letters are
        // checked.
        QTest::qWait(100);
        ASSERT_FALSE(s.notifier.messages.isEmpty());
        EXPECT_TRUE(s.notifier.messages[0].contains(QLatin1String(c.firstMessage)))
            << s.notifier.messages.join('|').toStdString();
        // The QSO still waits, which also gives the next row something to sign.
        EXPECT_EQ(letters("lotwqsl"), "W");
        EXPECT_TRUE(QFile::exists(temp("LotW_Temp.tq8")));
        ASSERT_FALSE(s.actions.launches.isEmpty());
        EXPECT_TRUE(showsFile(s.actions.launches.last(), temp("LotW_Temp.tq8")));
        EXPECT_TRUE(peer.mails().isEmpty());
    }
}

TEST_F(LoTW, AnAddressWithALineBreakSendsNoMail) {
    openLog({{"DL1ABC", "W"}});
    setMail(0, true, 2525);
    writePrefs([](plistDict& d) {
        // A line end ends an SMTP command. Sent as it is, the part behind it would be a command of
        // its own, here one more recipient.
        d.SetString(QStringLiteral("MailAddress"), QStringLiteral("a@b.org\r\nRCPT TO:<x@y>"));
    });
    sign();
    // Checked at once, without waiting for an event: the address is turned down before any server
    // is needed, so nothing has to listen on the port.
    ASSERT_FALSE(s.notifier.messages.isEmpty());
    EXPECT_EQ(s.notifier.messages[0], "Unknown SMTP Error (107)");
    EXPECT_EQ(letters("lotwqsl"), "W");
}

} // namespace
