// A sending ends within its bound whatever step it is in, and hands nothing back once ended.
#include "common/platform/SMTPsecure.h"

#include "testing/SmtpPeer.h"
#include "testing/TempXdg.h"
#include "testing/TestCa.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString threadNames() {
    QStringList names;
    for (const QString& t : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(t));
        names << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : t);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// The TLS set-up reads a CA file that never comes to its end (a pipe its writer holds open): the
// sending's end (the object going) returns within the bound, no outcome is signalled, and the work
// left inside that step ends on its own once the file ends.
TEST(SMTPsecure, ASendingEndsWithinItsBoundWhateverStepItIsIn) {
    const TestCa& ca = TestCa::shared();
    if (!ca.isValid()) GTEST_SKIP() << ca.errorString().toStdString();
    TempXdg xdg;
    const auto write = [&](const QString& name, const QByteArray& pem) {
        QFile f(xdg.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pem);
        return f.fileName();
    };
    SmtpPeer::Options o;
    o.certFile = write("server.crt", ca.serverCertificate().toPem());
    o.keyFile = write("server.key", ca.serverKey().toPem());
    SmtpPeer peer(o);
    ASSERT_TRUE(peer.start());
    const QByteArray pipe = QFile::encodeName(xdg.path("ca.crt"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const int threadsBefore = threadCount();

    auto smtp = std::make_unique<SMTPsecure>();
    smtp->Address = QStringLiteral("127.0.0.1");
    smtp->Port = peer.port();
    smtp->Secure = true;
    smtp->CACertificates = QFile::decodeName(pipe);
    int outcomes = 0;
    QObject::connect(smtp.get(), &SMTPsecure::error, [&] { ++outcomes; });
    QObject::connect(smtp.get(), &SMTPsecure::mailSent, [&] { ++outcomes; });
    smtp->AddMessage({"op@example.org", {"dx@example.org"}, "spot", "body"});
    ASSERT_TRUE(smtp->SendMail());
    // The pipe opens for writing once the sending has opened it for reading: it then waits inside
    // the read for as long as the writer stays.
    int writer = -1;
    const QDeadlineTimer deadline(60000);
    while (writer < 0 && !deadline.hasExpired()) {
        writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) QTest::qWait(5);
    }
    ASSERT_GE(writer, 0) << "the sending never read its CA file; outcomes: " << outcomes;

    // A sending that waited for its work without a bound would wait here until the file ends:
    // it ends, at the latest, well after the bound.
    std::mutex mutex;
    std::condition_variable ended;
    bool gone = false;
    std::thread ender([&] {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait_for(lock, std::chrono::seconds(60), [&] { return gone; });
        ::close(writer);
        // Each later opening of the file is given its end at once, until the sending has gone.
        while (!ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return gone; })) {
            const int end = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0) ::close(end);
        }
    });
    QElapsedTimer took;
    took.start();
    smtp.reset();
    const qint64 ms = took.elapsed();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        gone = true;
    }
    ended.notify_all();
    ender.join();
    EXPECT_LT(ms, SMTPsecure::kEndMs + 30000);
    QTest::qWait(50);
    EXPECT_EQ(outcomes, 0);
    // The work left alone ends once its file has (each opening of it given its end at once):
    // nothing of it outlives the test.
    const QDeadlineTimer left(60000);
    while (threadCount() > threadsBefore && !left.hasExpired()) {
        const int end = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (end >= 0) ::close(end);
        QTest::qWait(10);
    }
    EXPECT_LE(threadCount(), threadsBefore) << threadNames().toStdString();
}
