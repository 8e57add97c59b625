// Web services that answer too much or too slowly: every client gives up within its limits, keeps
// nothing of the answer and says which service it was.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/online/LookupViews.h"
#include "logbook/online/confirmations/LotwRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

using Reply = LocalHttpServer::Reply;

// Points clients at a local server whose answers are too big, too slow or circular, and judges
// them by what the operator sees. The first test puts the clients into one table of functions, so
// a single loop can set the limits, start each client, wait for its words and check what was left
// behind. The second drives only the LoTW user list, with and without a main window. Both tests
// take the main window away for a while through AdoptMainWindow and give it back before they end.
class Limits : public OnlineTest {};

TEST_F(Limits, AnswersTooLargeOrTooSlowAreGivenUpToldAndNotKept) {
    app->networkAvailable = [] { return true; };
    // Both lists are on disk before the first request, so the closing loop can compare them byte
    // for byte and catch a client that emptied or replaced its list on the way to failing.
    const QByteArray goodList = "DL1ABC\nK1ABC\n";
    for (const char* name : {"LoTW_Users.txt", "eQSL_Users.txt"}) {
        QFile f(Paths::dataFile(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(goodList);
    }
    Lotw::ReportClient lotw;
    // Holds the last failure code of the report client. 0 means that nothing has failed yet, so
    // each pass has to reset it.
    int lotwFailure = 0;
    QObject::connect(&lotw, &Lotw::ReportClient::failed, &lotw, [&](int code) { lotwFailure = code; });
    // Asks for isEmpty first because last() may not be called on an empty list. The empty string
    // it gives then is what the loop reads as "nothing told yet".
    const auto lastMessage = [this] { return s.notifier.messages.isEmpty() ? QString() : s.notifier.messages.last(); };

    struct Client {
        const char* name;
        std::function<HttpSocket&()> socket;
        std::function<void(const QString& url)> start;
        // What the operator is shown, empty while nothing is.
        std::function<QString()> told;
        const char* service; // the words that name the service in what is shown
    };
    const Client clients[] = {
        {"look-up", [&]() -> HttpSocket& { return online->http(WinMain_Online::Http::QRZ); },
         [&](const QString& url) { online->http(WinMain_Online::Http::QRZ).get(QUrl(url)); },
         [&] { return WinHTML().loadedHtml; }, "ERROR during reading data from QRZ.com"},
        {"LoTW report", [&]() -> HttpSocket& { return lotw.socket(); },
         [&](const QString& url) {
             Lotw::RequestOptions o;
             o.endpoint = url;
             o.user = QStringLiteral("DL1ABC");
             o.password = QStringLiteral("secret");
             // ASSERT_TRUE leaves only this lambda. If the request is refused, the loop goes on to
             // its wait, which then fails after its 10 seconds.
             ASSERT_TRUE(lotw.request(o, 1));
         },
         // The LoTW window shows these words under its own title.
         [&] { return lotwFailure ? lotw.socket().errorText() : QString(); }, ""},
        {"LoTW user list", [&]() -> HttpSocket& { return online->http(WinMain_Online::Http::LoTWUser); },
         [&](const QString& url) {
             app->LoTWUserListURL = url;
             app->menu_FileUpdateLoTWUserDB_Action();
         },
         lastMessage, "Can't load LoTW User Database!"},
        {"eQSL user list without a main window", [&]() -> HttpSocket& { return app->UserListSocket(false); },
         [&](const QString& url) {
             // The window goes only here, after the loop has put its limits on the socket that
             // UserListSocket(false) names.
             app->AdoptMainWindow(nullptr);
             app->eQSLUserListURL = url;
             app->menu_FileMenu_UpdateeQSLUserDB_Action();
         },
         lastMessage, "Can't load eQSL User Database!"},
    };
    for (const Client& c : clients) {
        for (const LocalHttpServer::Hostile& h : LocalHttpServer::hostileAnswers()) {
            // Adds the client and the kind of answer to every failure below, since the same checks
            // run for each pair.
            SCOPED_TRACE(std::string(c.name) + ", " + h.name);
            server.route("GET", QStringLiteral("/hostile"), h.reply);
            HttpSocket& socket = c.socket();
            // These numbers come back in the expected texts below, 1048576 bytes as "1.0 MB" and
            // 1500 ms as "1.5 s", so they have to be changed together.
            socket.MaxBytes = 1024 * 1024;
            socket.DeadlineMs = 1500;
            // Clears every place that the told functions read. Text left from the pass before
            // would end the wait at once and be judged as this client's answer.
            WinHTML().loadedHtml.clear();
            s.notifier.messages.clear();
            lotwFailure = 0;
            // The server's count runs on over all passes, so only the difference belongs to this
            // one.
            const qint64 streamedBefore = server.streamedBytes();
            QElapsedTimer clock;
            clock.start();
            c.start(server.url(QStringLiteral("/hostile")));
            ASSERT_TRUE(waitUntil([&] { return !c.told().isEmpty(); }, 10000));
            // The wait allows 10 s but this check only 5 s, so a client that is merely late fails
            // with its measured time. With the deadline at 1.5 s there are 3.5 s to spare for a
            // slow machine.
            EXPECT_LT(clock.elapsed(), 5000);
            const QString told = c.told();
            EXPECT_TRUE(told.contains(QLatin1String(c.service))) << told.toStdString();
            EXPECT_TRUE(told.contains(h.tooSlow ? QLatin1String("the answer took longer than 1.5 s")
                                                : QLatin1String("the answer was larger than 1.0 MB")))
                << told.toStdString();
            // Telling the operator is not enough: the socket has to be free again, as the next
            // pass uses it for its own request.
            EXPECT_FALSE(socket.busy());
            // Nothing of the answer is kept: not in memory past the limit, not as a file.
            EXPECT_LT(server.streamedBytes() - streamedBefore, qint64(64) * 1024 * 1024);
            // QDir leaves out names that begin with a dot unless Hidden is asked for, so a hidden
            // partial download would be missed without it.
            EXPECT_EQ(QDir(Paths::dataFolder()).entryList({QStringLiteral("*.download*")}, QDir::Files | QDir::Hidden),
                      QStringList());
            // Undoes what the last client's start did, before anything else runs without a main
            // window.
            app->AdoptMainWindow(MainWindowKit::Whole(main.get()));
        }
    }
    // The lists in place are the ones before.
    for (const char* name : {"LoTW_Users.txt", "eQSL_Users.txt"}) {
        QFile f(Paths::dataFile(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), goodList) << name;
    }
}

// A redirect to itself is one answer, said as such, whether the main window carries the request
// or not; the list in place stays.
TEST_F(Limits, AUserListRedirectLoopIsOneRequestAndTold) {
    app->networkAvailable = [] { return true; };
    Reply loop = Reply::text(302, "moved");
    // The target is the very address that was asked for. A client that followed it would get the
    // same 302 again and push the request count above 1.
    loop.headers = {{"Location", server.url(QStringLiteral("/loop")).toUtf8()}};
    server.route("GET", QStringLiteral("/loop"), loop);
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "main window's socket" : "no main window");
        app->AdoptMainWindow(window ? MainWindowKit::Whole(main.get()) : nullptr);
        s.notifier.messages.clear();
        server.clearRequests();
        app->LoTWUserListURL = server.url(QStringLiteral("/loop"));
        app->menu_FileUpdateLoTWUserDB_Action();
        ASSERT_TRUE(waitUntil([&] { return !s.notifier.messages.isEmpty(); }));
        EXPECT_EQ(s.notifier.messages, QStringList{"Can't load LoTW User Database! http error: 302"});
        // Leaves time for a second request to arrive. Counting right after the message could miss
        // one that was still on its way.
        QTest::qWait(100);
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_TRUE(app->LoTW_Users.isEmpty());
    }
    app->AdoptMainWindow(MainWindowKit::Whole(main.get()));
}

} // namespace
