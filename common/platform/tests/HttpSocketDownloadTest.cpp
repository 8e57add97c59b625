// A download into a file: while it comes, its bytes go to a work file beside the target in a folder
// the next start's clean-up looks in, so a run killed meanwhile leaves nothing there past that
// start; once whole it replaces the target, and nothing else stays beside it.
#include "common/platform/HttpSocket.h"
#include "common/platform/SaveFile.h"
#include "testing/LocalHttpServer.h"
#include "testing/TempXdg.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList besideTheTarget(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(HttpSocketDownload, WhileItComesItsWorkFileStandsWhereTheNextStartLooks) {
    TempXdg xdg;
    const QString folder = xdg.path(QStringLiteral("lists"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/list.txt");
    LocalHttpServer server;
    // 128 KB in pieces of 1 KB, 10 ms apart: under way for a while.
    server.route("GET", "/list", LocalHttpServer::Reply::streamed(128 * 1024, 1024, 10));
    HttpSocket socket(QStringLiteral("HTTPtest"));
    QList<HttpSocket::Reply> done;
    int errors = 0;
    QObject::connect(&socket, &HttpSocket::downloadComplete, [&](const HttpSocket::Reply& r) { done << r; });
    QObject::connect(&socket, &HttpSocket::error, [&] { ++errors; });
    socket.download(QUrl(server.url("/list")), target);

    QStringList seen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            seen = besideTheTarget(folder);
            return !seen.isEmpty() || !done.isEmpty() || errors > 0;
        },
        60000))
        << "the download's first bytes on the disk";
    ASSERT_TRUE(done.isEmpty() && errors == 0) << "the download ended before its work file was seen";
    // The work file of a whole-file writer, named with this process's id, in a folder the start's
    // clean-up knows of.
    ASSERT_EQ(seen.size(), 1) << seen.join(' ').toStdString();
    const QRegularExpression workName(
        QStringLiteral("^\\.list\\.txt\\.new-%1-[0-9a-f]+$").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(workName.match(seen.first()).hasMatch()) << seen.first().toStdString();
    EXPECT_EQ(SaveFile::workFolders(), QStringList{folder});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty() || errors > 0; }, 60000)) << "the download's end";
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.first().file, target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(128 * 1024, 'x'));
    EXPECT_EQ(besideTheTarget(folder), QStringList{QStringLiteral("list.txt")});
}
