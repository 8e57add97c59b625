#include "testing/ChildTest.h"

#include "testing/SignalChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

ChildTest::ChildTest(QString test) : test_(std::move(test)) {}

ChildTest::~ChildTest() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(kKillMs);
}

ChildTest& ChildTest::set(const QString& name, const QString& value) {
    unsets_.removeAll(name);
    sets_.emplace_back(name, value);
    return *this;
}

ChildTest& ChildTest::unset(const QString& name) {
    std::erase_if(sets_, [&](const auto& s) { return s.first == name; });
    unsets_ << name;
    return *this;
}

ChildTest& ChildTest::inside(const QStringList& command) {
    inside_ = command;
    return *this;
}

ChildTest& ChildTest::channels(QProcess::ProcessChannelMode mode) {
    mode_ = mode;
    return *this;
}

ChildTest& ChildTest::endsWithThisProcess(int signal) {
    deathSignal_ = signal;
    return *this;
}

::testing::AssertionResult ChildTest::start(int ms) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : std::as_const(unsets_))
        env.remove(name);
    for (const auto& [name, value] : sets_)
        env.insert(name, value);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(mode_);
    if (deathSignal_) {
        const int signal = deathSignal_;
        process_.setChildProcessModifier([signal] { ::prctl(PR_SET_PDEATHSIG, signal); });
    }
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] { collect(); });
    QObject::connect(&process_, &QProcess::readyReadStandardError, &process_, [this] { collect(); });
    // The summary line plain, whatever the terminal.
    const QStringList command = inside_ + QStringList{QCoreApplication::applicationFilePath(),
                                                      QStringLiteral("--gtest_filter=") + test_,
                                                      QStringLiteral("--gtest_color=no")};
    process_.start(command.first(), command.mid(1));
    if (process_.waitForStarted(ms)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << test_.toStdString() << " as a child: not started within " << ms
                                         << " ms: " << process_.errorString().toStdString();
}

void ChildTest::collect() {
    out += process_.readAllStandardOutput();
    err += process_.readAllStandardError();
}

bool ChildTest::turnUntil(const std::function<bool()>& done, int ms, int sliceMs) {
    const QDeadlineTimer deadline(ms);
    for (;;) {
        collect();
        if (done()) return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Sleeps until the child says more or ends, a slice at most, so that this process's own
        // events are handled in between.
        const int slice = int(qBound(qint64(0), deadline.remainingTime(), qint64(sliceMs)));
        if (process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(slice);
        else
            QThread::msleep(ulong(slice));
    }
}

::testing::AssertionResult ChildTest::failed(const char* what, int ms, const char* how) const {
    return ::testing::AssertionFailure() << test_.toStdString() << " as a child: " << what << " " << how
                                         << " within " << ms << " ms; it said:\n"
                                         << said();
}

::testing::AssertionResult ChildTest::says(const QByteArray& word, int ms, const char* what,
                                           const std::function<void()>& meanwhile) {
    bool ended = false;
    const bool said = turnUntil(
        [&] {
            if (const qsizetype at = out.indexOf(word); at >= 0 && out.indexOf('\n', at) >= 0) return true;
            if (meanwhile) meanwhile();
            ended = process_.state() == QProcess::NotRunning;
            return ended;
        },
        ms, meanwhile ? 1 : 5);
    if (said && !ended) return ::testing::AssertionSuccess();
    return failed(what, ms, ended ? "did not come (the child ended first)" : "did not come");
}

::testing::AssertionResult ChildTest::endsWithin(int ms, const char* what) {
    if (turnUntil([this] { return process_.state() == QProcess::NotRunning; }, ms)) {
        collect();
        return ::testing::AssertionSuccess();
    }
    process_.kill();
    process_.waitForFinished(kKillMs);
    collect();
    return failed(what, ms, "did not come (the child was killed)");
}

::testing::AssertionResult ChildTest::run(int ms, const char* what) {
    const QDeadlineTimer deadline(ms);
    if (::testing::AssertionResult started = start(ms); !started) return started;
    return endsWithin(int(deadline.remainingTime()), what);
}

::testing::AssertionResult ChildTest::kill(int ms) {
    if (SignalChild(pid(), SIGKILL) != 0 && running())
        return ::testing::AssertionFailure() << test_.toStdString() << " as a child: SIGKILL not sent";
    return endsWithin(ms, "its end after SIGKILL");
}

::testing::AssertionResult ChildTest::killInside(int ms) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid()));
    const qint64 inside = children.open(QIODevice::ReadOnly) ? children.readAll().trimmed().toLongLong() : 0;
    if (inside <= 0 || SignalChild(inside, SIGKILL) != 0)
        return ::testing::AssertionFailure() << test_.toStdString() << " as a child: no program inside "
                                             << inside_.join(u' ').toStdString() << " to kill";
    return endsWithin(ms, "the end of what it ran inside after SIGKILL");
}

int ChildTest::signal(int signal) {
    return SignalChild(pid(), signal);
}

bool ChildTest::running() const {
    return process_.state() != QProcess::NotRunning;
}

qint64 ChildTest::pid() const {
    return process_.processId();
}

int ChildTest::exitCode() const {
    return process_.exitCode();
}

QProcess::ExitStatus ChildTest::exitStatus() const {
    return process_.exitStatus();
}

bool ChildTest::passed() const {
    return out.contains("[  PASSED  ] 1 test");
}

::testing::AssertionResult ChildTest::passedCleanly() const {
    if (exitStatus() == QProcess::NormalExit && exitCode() == 0 && passed() && !err.contains("Sanitizer"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << test_.toStdString() << " as a child: "
                                         << (exitStatus() == QProcess::NormalExit ? "exit code " : "crashed, code ")
                                         << exitCode() << (passed() ? "" : ", not passed")
                                         << (err.contains("Sanitizer") ? ", a sanitizer's report" : "")
                                         << "; it said:\n"
                                         << said();
}

QByteArray ChildTest::line(const QByteArray& word) const {
    const qsizetype at = out.indexOf(word);
    if (at < 0) return {};
    const qsizetype end = out.indexOf('\n', at);
    return out.mid(at, end < 0 ? -1 : end - at);
}

std::string ChildTest::said() const {
    // The child's own test is skipped in this run's output (it runs only as the child): its mark
    // would make ctest report the parent's failure as a skip.
    QByteArray both = out + err;
    return both.replace("[  SKIPPED ]", "[  skipped ]").toStdString();
}
