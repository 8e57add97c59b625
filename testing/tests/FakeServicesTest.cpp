#include "testing/FakeServices.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QPair<int, QByteArray> get(const QString& url) {
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url))));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000)) return {-1, {}};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// Each service answers with its fixture; a test's answers go in turn, then the standing one.
TEST(FakeServices, FixturesThenTheAnswersATestSets) {
    LocalHttpServer server;
    FakeServices services(server);
    EXPECT_EQ(get(server.url("/lotw/lotw1.txt")), (QPair<int, QByteArray>(200, "DL1ABC\nT2AB\nW1AW\n")));
    const auto page = get(server.url("/db/DL1ABC"));
    EXPECT_EQ(page.first, 200);
    const qsizetype label = page.second.indexOf("Grid Square:");
    ASSERT_GE(label, 0);
    EXPECT_EQ(page.second.mid(label + 32, 6), "JO62QM");
    EXPECT_TRUE(get(server.url("/qsl/?callsign=T2AB")).second.contains("Results for T2AB"));
    EXPECT_EQ(get(server.url("/nothing")).first, 404);

    services.answer(QStringLiteral("/scl.xml"), LocalHttpServer::Reply::text(500, "down"));
    services.answerNext(QStringLiteral("/scl.xml"),
                        {LocalHttpServer::Reply::text(302, "a"), LocalHttpServer::Reply::text(302, "b")});
    QList<int> statuses;
    for (int i = 0; i < 3; ++i)
        statuses << get(server.url("/scl.xml")).first;
    EXPECT_EQ(statuses, (QList<int>{302, 302, 500}));
    services.reset();
    EXPECT_EQ(get(server.url("/scl.xml")).first, 200);
}

} // namespace
