// The web view's load of a large page from a server on 127.0.0.1: the time from the request to the
// page drawn, with the 50 pictures still arriving afterwards, and how late a 100 ms timer got over
// the whole load (pictures included). Counters: "shown_ms" (the page drawn), "all_ms" (every
// picture in), "late_ms" (the worst lateness of the timer), "ran" (1 if the page's script or frame
// did anything: it must stay 0).
#include "bench/BenchMain.h"
#include "logbook/widgets/HTMLViewer.h"
#include "testing/LocalHttpServer.h"
#include "testing/TickGapWatch.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTextDocument>

namespace {

QByteArray picture(int n) {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 7) % 360, 160, 220));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

QByteArray bigPage() {
    QByteArray html = "<html><head><title>Big page</title>"
                      "<script>document.body.innerHTML = 'SCRIPT RAN'; fetch('/ran');</script></head><body>"
                      "<iframe src=\"/frame\" width=\"300\" height=\"200\">frame</iframe>";
    for (int i = 0; i < 50; ++i)
        html += "<p><img src=\"/img/" + QByteArray::number(i) + ".png\"> picture " + QByteArray::number(i) + "</p>";
    int row = 0;
    while (html.size() < 500 * 1024) {
        html += "<p>Row " + QByteArray::number(row++) +
                ": K1ABC worked on 20 m CW at 599, QSL via the bureau, <a href=\"/db/K1ABC\">station page</a>, "
                "<b>locator</b> FN42AA, <i>IOTA</i> NA-046.</p>\n";
    }
    return html + "</body></html>";
}

void BM_BigPageWithPictures(benchmark::State& state) {
    LocalHttpServer server;
    LocalHttpServer::Reply page = LocalHttpServer::Reply::text(200, bigPage());
    page.contentType = "text/html; charset=utf-8";
    server.route("GET", "/page", page);
    for (int i = 0; i < 50; ++i) {
        LocalHttpServer::Reply r = LocalHttpServer::Reply::text(200, picture(i));
        r.contentType = "image/png";
        server.route("GET", QStringLiteral("/img/%1.png").arg(i), r);
    }
    double shownMs = 0, allMs = 0, lateMs = 0;
    bool ran = false;
    for (auto _ : state) {
        HTMLViewer view;
        view.resize(600, 400);
        view.show();
        server.clearRequests();
        bool complete = false;
        QObject::connect(&view, &HTMLViewer::DocumentComplete, [&] { complete = true; });
        TickGapWatch watch(100);
        watch.start();
        QElapsedTimer clock;
        clock.start();
        view.LoadURL(server.url("/page"));
        while (!complete)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        view.viewport()->repaint();
        const double shown = double(clock.nsecsElapsed()) / 1e6;
        // The pictures keep arriving on the event loop while the timer ticks.
        auto pictures = [&] {
            int in = 0;
            for (int i = 0; i < 50; ++i)
                if (view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("/img/%1.png").arg(i)))
                        .value<QImage>()
                        .width() > 1)
                    ++in;
            return in;
        };
        QElapsedTimer limit;
        limit.start();
        while (pictures() < 50 && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // One more stretch so the batched layout after the last picture is inside the watch.
        const qint64 lastIn = limit.elapsed();
        while (limit.elapsed() < lastIn + 400)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const double all = double(clock.nsecsElapsed()) / 1e6;
        watch.stop();
        state.SetIterationTime(shown / 1000.0);
        shownMs = std::max(shownMs, shown);
        allMs = std::max(allMs, all);
        lateMs = std::max(lateMs, double(watch.worstLatenessMs()));
        for (const auto& r : server.requests())
            if (r.path == "/frame" || r.path == "/ran") ran = true;
        if (view.toPlainText().contains(QLatin1String("SCRIPT RAN")) ||
            view.toPlainText().contains(QLatin1String("innerHTML")))
            ran = true;
        if (pictures() < 50) state.SkipWithError("pictures missing");
    }
    state.counters["shown_ms"] = shownMs;
    state.counters["all_ms"] = allMs;
    state.counters["late_ms"] = lateMs;
    state.counters["ran"] = ran ? 1 : 0;
}
BENCHMARK(BM_BigPageWithPictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
