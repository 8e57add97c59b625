// The web view against pages on 127.0.0.1: loading, pictures, limits, TLS, text pages and history.
#include "logbook/widgets/HTMLViewer.h"

#include "testing/LocalHttpServer.h"
#include "testing/LocalHttpServerThread.h"
#include "testing/ProcessReads.h"
#include "testing/TestCa.h"
#include "testing/WindowDriver.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <string_view>

#include <gtest/gtest.h>

namespace {

QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

LocalHttpServer::Reply html(const QByteArray& body) {
    LocalHttpServer::Reply r = LocalHttpServer::Reply::text(200, body);
    r.contentType = "text/html; charset=utf-8";
    return r;
}

LocalHttpServer::Reply picture(int w, int h) {
    LocalHttpServer::Reply r = LocalHttpServer::Reply::text(200, png(w, h));
    r.contentType = "image/png";
    return r;
}

bool waitUntil(const std::function<bool()>& c, int ms = 30000) {
    return WindowDriver::waitUntil(c, ms);
}

int requestsFor(const LocalHttpServer& s, const QString& path) {
    int n = 0;
    for (const auto& r : s.requests())
        if (r.path == path) ++n;
    return n;
}

} // namespace

TEST(HTMLViewer, PageWithPicturesShowsTextRunsNoScriptAndFetchesPicturesLater) {
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.route("GET", "/page",
                 html("<html><head><title>Station  K1ABC</title><script>document.write('RAN')</script></head>"
                      "<body><p>Hello</p><img src=\"/a.png\"><img src=\"pics/b.png\"><img src=\"file:///etc/hostname\">"
                      "<iframe src=\"/frame\">no frames</iframe></body></html>"));
    server.route("GET", "/a.png", picture(20, 40));
    server.route("GET", "/pics/b.png", picture(30, 60));
    HTMLViewer view;
    QStringList events;
    QObject::connect(&view, &HTMLViewer::DocumentBegin, [&](const QString& a) { events << "begin " + a; });
    QObject::connect(&view, &HTMLViewer::DocumentComplete, [&](const QString& a) { events << "complete " + a; });
    QObject::connect(&view, &HTMLViewer::TitleChanged, [&](const QString& t) { events << "title " + t; });
    view.LoadURL(server.url("/page"));
    EXPECT_EQ(events, QStringList{"begin " + server.url("/page")}) << "the page comes later, not inside the call";
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[1], "title Station K1ABC");
    EXPECT_EQ(events[2], "complete " + server.url("/page"));
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    const qreal before = view.document()->size().height();
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.contains("Hello"));
    EXPECT_FALSE(text.contains("RAN"));
    EXPECT_FALSE(text.contains("document.write"));
    // Both web pictures arrive (relative names against the page's address); the local file and the
    // frame are never asked for.
    ASSERT_TRUE(waitUntil([&] {
        return view.document()->resource(QTextDocument::ImageResource, QUrl("/a.png")).value<QImage>().width() > 1 &&
               view.document()->resource(QTextDocument::ImageResource, QUrl("pics/b.png")).value<QImage>().width() > 1;
    }));
    const QImage local = view.document()->resource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).value<QImage>();
    EXPECT_LE(local.width(), 1) << "a local file is never read";
    EXPECT_EQ(view.document()->resource(QTextDocument::ImageResource, QUrl("/a.png")).value<QImage>().size(), QSize(20, 40));
    // Laid out again with the pictures' heights once they are in.
    EXPECT_TRUE(waitUntil([&] { return view.document()->size().height() >= before + 40; })) << before;
    EXPECT_EQ(requestsFor(server, "/frame"), 0);
    EXPECT_EQ(requestsFor(server, "/a.png"), 1);
}

TEST(HTMLViewer, PictureAddressShowsThePicture) {
    LocalHttpServer server;
    server.route("GET", "/maps/api/staticmap", picture(237, 163));
    HTMLViewer view;
    QSignalSpy complete(&view, &HTMLViewer::DocumentComplete);
    const QString address = server.url("/maps/api/staticmap?center=JO40&size=237x163");
    view.LoadURL(address);
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_EQ(view.shownText(), address);
    EXPECT_EQ(view.address(), address);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].query.queryItemValue("size"), "237x163");
    EXPECT_TRUE(view.toHtml().contains("talvor-picture:"));
}

// A page's picture is judged by the pixels its header tells, not by its bytes: one of 18 MP in a
// few hundred KB is not decoded (it would take the window's thread and 72 MB), one within is shown.
TEST(HTMLViewer, APicturePastItsPixelsIsNotShownWhateverItsBytes) {
    LocalHttpServer server;
    server.route("GET", "/page", html("<html><body><img src=\"/small.png\"><img src=\"/many.png\"></body></html>"));
    server.route("GET", "/small.png", picture(20, 40));
    const LocalHttpServer::Reply many = picture(6000, 3000);
    ASSERT_LT(many.body.size(), 8 * 1024 * 1024) << "the picture is to be small in bytes";
    server.route("GET", "/many.png", many);
    HTMLViewer view;
    QSignalSpy complete(&view, &HTMLViewer::DocumentComplete);
    view.LoadURL(server.url("/page"));
    ASSERT_TRUE(complete.wait(30000));
    const auto shown = [&](const char* name) {
        return view.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size();
    };
    // Both answers in and judged: the small one drawn, the other not.
    ASSERT_TRUE(waitUntil([&] { return shown("/small.png") == QSize(20, 40) && view.picturesUnderWay() == 0; }));
    EXPECT_EQ(requestsFor(server, "/many.png"), 1);
    EXPECT_LE(shown("/many.png").width(), 1) << "a picture past its pixels was decoded";
}

TEST(HTMLViewer, LoadsThatFailKeepThePageShown) {
    LocalHttpServer http;
    LocalHttpServer https(LocalHttpServer::Scheme::Https);
    ASSERT_TRUE(https.isListening()) << https.errorString().toStdString();
    LocalHttpServer::Reply big = html(QByteArray(300 * 1024, 'x'));
    http.route("GET", "/big", big);
    LocalHttpServer::Reply slow = html("late");
    slow.delayMs = 2000;
    http.route("GET", "/slow", slow);
    https.route("GET", "/secure", html("<p>secure</p>"));
    struct Case {
        QString name, address;
    } cases[] = {
        {"bigger than the limit", http.url("/big")},
        {"no data within the idle time", http.url("/slow")},
        {"certificate of an unknown issuer", https.url("/secure")},
        {"a local file", "file:///etc/hostname"},
        {"a script address", "javascript:alert(1)"},
        {"no scheme", "www.example.org"},
    };
    for (const Case& c : cases) {
        HTMLViewer view;
        HTMLViewer::Limits limits;
        limits.pageBytes = 100 * 1024;
        limits.idleMs = 300;
        view.setLimits(limits);
        view.LoadPage("<p>before</p>");
        QSignalSpy failed(&view, &HTMLViewer::LoadFailed);
        QSignalSpy complete(&view, &HTMLViewer::DocumentComplete);
        ASSERT_TRUE(complete.wait(30000));
        view.LoadURL(c.address);
        ASSERT_TRUE(failed.count() > 0 || failed.wait(30000)) << c.name.toStdString();
        EXPECT_EQ(complete.count(), 1) << c.name.toStdString();
        EXPECT_TRUE(view.toPlainText().contains("before")) << c.name.toStdString();
    }
    // Trusting the test CA, the same secure page loads.
    TestCa::TrustedByDefault trusted;
    HTMLViewer view;
    QSignalSpy complete(&view, &HTMLViewer::DocumentComplete);
    view.LoadURL(https.url("/secure"));
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_TRUE(view.toPlainText().contains("secure"));
}

// However fast an endless page or picture comes, it is read no further than a little past its
// limit before it is given up.
TEST(HTMLViewer, AnAnswerPastTheLimitIsReadNoFurtherThanALittlePastIt) {
    if (ProcessReadBytes() < 0) GTEST_SKIP() << "no count of the bytes read in /proc/self/io";
    LocalHttpServerThread server([](LocalHttpServer& s) {
        s.route("GET", "/endless", LocalHttpServer::Reply::streamed(-1));
        LocalHttpServer::Reply page = html("<p>page</p><img src=\"/endless.png\">");
        s.route("GET", "/page", page);
        LocalHttpServer::Reply endlessPicture = LocalHttpServer::Reply::streamed(-1);
        endlessPicture.contentType = "image/png";
        s.route("GET", "/endless.png", endlessPicture);
    });
    ASSERT_TRUE(server.isListening());
    HTMLViewer::Limits limits;
    limits.pageBytes = 8 * 1024 * 1024;
    limits.imageBytes = 8 * 1024 * 1024;
    // Past the limit the view takes in at most its read-ahead (the socket's buffer, read only on the
    // window's thread), however late that thread gives the answer up; the rest is for the process's
    // other reads. Without that bound the kernel's socket buffers alone are many mebibytes.
    const qint64 margin = 8 * HTMLViewer::kReadAheadBytes;
    {
        SCOPED_TRACE("page");
        HTMLViewer view;
        view.setLimits(limits);
        QSignalSpy failed(&view, &HTMLViewer::LoadFailed);
        const qint64 before = ProcessReadBytes();
        view.LoadURL(server.url("/endless"));
        ASSERT_TRUE(failed.count() > 0 || failed.wait(60000)) << "the endless page was not given up within 60 s";
        const qint64 read = ProcessReadBytes() - before;
        EXPECT_EQ(failed[0][1].toString(), "too big");
        EXPECT_LE(read, limits.pageBytes + margin) << read << " bytes read";
    }
    {
        SCOPED_TRACE("picture");
        HTMLViewer view;
        view.setLimits(limits);
        QSignalSpy complete(&view, &HTMLViewer::DocumentComplete);
        const qint64 before = ProcessReadBytes();
        const qint64 sentBefore = server.streamedBytes();
        view.LoadURL(server.url("/page"));
        ASSERT_TRUE(complete.count() > 0 || complete.wait(60000)) << "the page did not come within 60 s";
        // The picture is given up once the server has sent past its limit and no more is read.
        ASSERT_TRUE(waitUntil([&] { return server.streamedBytes() - sentBefore > limits.imageBytes; }, 60000))
            << "the server did not send the picture's limit within 60 s";
        ASSERT_TRUE(waitUntil([&] { return view.picturesUnderWay() == 0; }, 60000))
            << "the endless picture was not given up within 60 s";
        const qint64 read = ProcessReadBytes() - before;
        EXPECT_LE(read, limits.imageBytes + margin) << read << " bytes read";
        EXPECT_TRUE(view.toPlainText().contains("page"));
    }
}

TEST(HTMLViewer, TextPageCompletesAfterTheCallAndResolvesLinksAgainstThePlaceholder) {
    HTMLViewer view;
    QStringList events;
    QObject::connect(&view, &HTMLViewer::DocumentBegin, [&](const QString& a) { events << "begin " + a; });
    QObject::connect(&view, &HTMLViewer::DocumentComplete, [&](const QString& a) { events << "complete " + a; });
    view.LoadPage("<html><body><a href=\"/db/K1ABC\">K1ABC</a></body></html>");
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    ASSERT_EQ(events.size(), 1);
    const QString placeholder = view.address();
    EXPECT_TRUE(placeholder.startsWith("applewebdata://"));
    EXPECT_EQ(placeholder.size(), 52); // scheme, "://", 36-character identifier, "/"
    EXPECT_EQ(events[0], "complete " + placeholder);
    events.clear();
    emit view.anchorClicked(QUrl("/db/K1ABC"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].mid(6 + 51), "/db/K1ABC");
    EXPECT_TRUE(events[0].mid(6).startsWith(placeholder.left(51)));
}

TEST(HTMLViewer, HistoryGoesBackAndForwardOverPages) {
    LocalHttpServer server;
    server.route("GET", "/one", html("<title>One</title><a href=\"/two\">two</a>"));
    server.route("GET", "/two", html("<title>Two</title>"));
    HTMLViewer view;
    QSignalSpy complete(&view, &HTMLViewer::DocumentComplete);
    view.LoadURL("");
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_FALSE(view.CanGoBack());
    view.LoadURL(server.url("/one"));
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_FALSE(view.CanGoBack()) << "the empty start page is no step back";
    emit view.anchorClicked(QUrl("/two"));
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_EQ(view.documentTitle(), "Two");
    EXPECT_TRUE(view.CanGoBack());
    EXPECT_FALSE(view.CanGoForward());
    view.GoBack();
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_EQ(view.documentTitle(), "One");
    EXPECT_FALSE(view.CanGoBack());
    EXPECT_TRUE(view.CanGoForward());
    view.GoForward();
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_EQ(view.address(), server.url("/two"));
    EXPECT_EQ(requestsFor(server, "/one"), 2);
}

TEST(HTMLViewer, LinkForANewWindowLoadsInTheViewTheWindowGives) {
    LocalHttpServer server;
    server.route("GET", "/other", html("<p>other</p>"));
    HTMLViewer view, other;
    int asked = 0;
    view.NewWindow = [&] {
        ++asked;
        return &other;
    };
    view.LoadPage(QString("<a href=\"%1\" target=\"_blank\">new</a><a href=\"/same\" target=\"_self\">same</a>")
                      .arg(server.url("/other")));
    QSignalSpy otherComplete(&other, &HTMLViewer::DocumentComplete);
    QSignalSpy begin(&view, &HTMLViewer::DocumentBegin);
    emit view.anchorClicked(QUrl(server.url("/other")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(begin.count(), 0);
    ASSERT_TRUE(otherComplete.wait(30000));
    EXPECT_TRUE(other.toPlainText().contains("other"));
    emit view.anchorClicked(QUrl("/same"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(begin.count(), 1);
    // No window given: the link is not followed.
    view.NewWindow = [] { return nullptr; };
    emit view.anchorClicked(QUrl(server.url("/other")));
    EXPECT_EQ(begin.count(), 1);
}

TEST(HTMLViewer, LargePageIsReadBesideTheLoopAndALaterLoadWins) {
    QString big = "<title>Big</title><script>x()</script>";
    while (big.size() < 300 * 1024)
        big += "<p>row <a href=\"/n\" target=\"_blank\">n</a></p>";
    HTMLViewer view;
    QStringList events;
    QObject::connect(&view, &HTMLViewer::DocumentComplete, [&](const QString&) { events << view.documentTitle(); });
    view.LoadPage(big);
    view.LoadPage("<title>Small</title>");
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    // The small page came later: the large one, read meanwhile, is dropped when it is ready.
    ASSERT_TRUE(waitUntil([&] { return !view.isReadingPage(); }, 60000)) << "the large page still read after 60 s";
    EXPECT_EQ(events, QStringList{"Small"});
    EXPECT_EQ(view.documentTitle(), "Small");
    events.clear();
    view.LoadPage(big);
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{"Big"});
    EXPECT_FALSE(view.toPlainText().contains("x()"));
    // A view closed while a page is still being read.
    auto* gone = new HTMLViewer;
    gone->LoadPage(big);
    delete gone;
}

// A quit while a large page is read: the reading ends with the loop, though the view is not deleted
// at a quit, and the page never arrives after.
TEST(HTMLViewer, AQuitEndsTheReadingOfALargePageAndItNeverArrives) {
    QString big = "<title>Big</title>";
    while (big.size() < 2 * 1024 * 1024)
        big += "<p>row <a href=\"/n\" target=\"_blank\">n</a></p>";
    HTMLViewer view;
    QStringList events;
    QObject::connect(&view, &HTMLViewer::DocumentComplete, [&](const QString&) { events << view.documentTitle(); });
    view.LoadPage(big);
    ASSERT_TRUE(view.isReadingPage());
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_FALSE(view.isReadingPage()) << "the page is still read after the quit";
    // On a busy machine the page may be read before the loop's first turn, and arrive before the
    // quit: only what comes after it counts.
    const bool before = !events.isEmpty();
    events.clear();
    QTest::qWait(1000);
    EXPECT_TRUE(events.isEmpty()) << "arrived after the quit: " << events.join('|').toStdString();
    if (!before) {
        EXPECT_NE(view.documentTitle(), "Big");
    }
}

// A page's picture of many pixels in few bytes (16 MP of one colour, some tens of KB) is decoded
// beside the window, as is an address that names such a picture; the picture is then shown.
TEST(HTMLViewer, APagesPictureIsDecodedOffTheWindowsThread) {
    LocalHttpServer server;
    server.route("GET", "/qsl", html("<html><body><p>card</p><img src=\"/card.png\"></body></html>"));
    const LocalHttpServer::Reply card = picture(4096, 4096);
    ASSERT_LT(card.body.size(), 512 * 1024) << "the picture is to be small in bytes";
    server.route("GET", "/card.png", card);
    for (const char* path : {"/qsl", "/card.png"}) {
        SCOPED_TRACE(path);
        HTMLViewer view;
        std::atomic<QThread*> decodedOn{nullptr};
        view.pictureDecodeObserver = [&decodedOn] { decodedOn = QThread::currentThread(); };
        QSignalSpy complete(&view, &HTMLViewer::DocumentComplete);
        view.LoadURL(server.url(path));
        ASSERT_TRUE(complete.wait(120000)) << "the page never came";
        const auto shown = [&] {
            const QString name = std::string_view(path) == "/qsl" ? QStringLiteral("/card.png")
                                                                  : QStringLiteral("talvor-picture:%1");
            QTextDocument* doc = view.document();
            for (int gen = 0; gen < 10; ++gen) {
                const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(name.arg(gen))).value<QImage>();
                if (!image.isNull() && image.width() > 1) return image.size();
            }
            return QSize();
        };
        ASSERT_TRUE(waitUntil([&] { return shown() == QSize(4096, 4096); }, 120000)) << "the picture never came";
        ASSERT_NE(decodedOn.load(), nullptr);
        EXPECT_NE(decodedOn.load(), qApp->thread()) << "decoded on the window's thread";
        // The picture is shown as it is decoded; the decode's end is told after it, on a later turn.
        EXPECT_TRUE(waitUntil([&] { return view.picturesUnderWay() == 0; }, 20000))
            << view.picturesUnderWay() << " pictures still under way";
    }
}
