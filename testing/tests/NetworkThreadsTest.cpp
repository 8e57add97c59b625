// A test program's end waits for the threads of the network managers its tests made (Qt's client,
// against which the shared peers are tried): it ends only after they have.
#include "testing/ChildTest.h"
#include "testing/LocalHttpServer.h"
#include "testing/NetworkThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sched.h>

namespace {

using Reply = LocalHttpServer::Reply;

constexpr const char* kEndChildVar = "TALVOR_NETWORK_END_CHILD";

// The system's ids of the network threads of this process.
QList<pid_t> networkThreads() {
    QList<pid_t> found;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM")) found << pid_t(task.toInt());
    }
    return found;
}

} // namespace

// The child of the end test: refused TLS requests of a few network managers; their network threads
// then run only while the rest of the program waits (all of it on one processor, the threads at
// the lowest priority), so that their ends come after their managers' ends have returned, as on a
// busy machine. Says how many network threads still run once the managers have gone, and as the
// process ends.
TEST(NetworkThreadsEnd, ChildWhoseNetworkThreadsEndLate) {
    if (qEnvironmentVariableIsEmpty(kEndChildVar)) GTEST_SKIP() << "only run as the child of the end test";
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0); // threads made later inherit it
    std::atexit([] {
        std::printf("network threads as the process ends: %d\n", NetworkThreads::Running());
        std::fflush(stdout);
    });
    LocalHttpServer tls(LocalHttpServer::Scheme::Https);
    ASSERT_TRUE(tls.isListening()) << tls.errorString().toStdString();
    tls.route("GET", "/x", Reply::text(200, "never"));
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    int ended = 0;
    for (int i = 0; i < 6; ++i) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkReply* reply = managers.back()->get(QNetworkRequest(QUrl(tls.url("/x").replace("http://", "https://"))));
        QObject::connect(reply, &QNetworkReply::finished, [&ended] { ++ended; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 6; }, 60000)) << "no answer nor error within 60 s";
    const QList<pid_t> threads = networkThreads();
    ASSERT_EQ(threads.size(), 6);
    const sched_param none{};
    for (const pid_t thread : threads)
        ASSERT_EQ(::sched_setscheduler(thread, SCHED_IDLE, &none), 0);
    managers.clear();
    std::printf("network threads once the managers have gone: %d\n", NetworkThreads::Running());
    std::fflush(stdout);
}

// A manager's network thread ends a moment after the manager does; a test program that used the
// network (here TLS) ends only after that thread has: none runs any more as the process ends,
// however late the thread's own end comes, and the end is clean (no double free, nothing of the TLS
// library's left unfreed).
TEST(NetworkThreads, ANetworkThreadEndsBeforeTheTestProgramDoes) {
    ChildTest child(QStringLiteral("NetworkThreadsEnd.ChildWhoseNetworkThreadsEndLate"));
    child.set(kEndChildVar, QStringLiteral("1"));
    // A child that hangs at its end fails here.
    ASSERT_TRUE(child.run(300000));
    EXPECT_TRUE(child.passedCleanly());
    EXPECT_TRUE(child.out.contains("network threads as the process ends: 0\n")) << child.said();
}
