#include "common/platform/CredentialStore.h"

#include "common/platform/Logging.h"
#include "common/platform/Resets.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace CredentialStore {

namespace {

// A store that shows a prompt (a keyring still to be made, a locked one) may keep us waiting
// while the operator looks elsewhere; the call gives up after this long.
constexpr int kTimeoutMs = 30000;
// After this long a note tells the operator what the program waits for.
constexpr int kNoteAfterMs = 700;

std::function<void(bool)> gWaitNote;
std::function<void(bool)> gInputHold;
int gLateAnswers = 0;
const Resets::Registration kReset(QStringLiteral("CredentialStore"), [] {
    gWaitNote = {};
    gInputHold = {};
    gLateAnswers = 0;
});

// What a job answered, kept apart from the job: the job deletes itself when it finishes, however
// long after the caller stopped waiting.
struct Answer {
    bool answered = false;
    bool gaveUp = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

// Starts `job` and waits for its answer, the timers and the windows' painting going on meanwhile.
// The job lives until the store answers: one destroyed while its call is pending would be called
// back into freed memory. A late answer finds the caller gone and is dropped (a late write is then
// in the store, which is where the password belongs; the caller has told the user it was not).
std::shared_ptr<Answer> runJob(QKeychain::Job* job, bool readsText) {
    auto answer = std::make_shared<Answer>();
    auto loop = std::make_shared<QPointer<QEventLoop>>();
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [answer, loop, readsText](QKeychain::Job* j) {
        if (answer->gaveUp) {
            ++gLateAnswers;
            qCInfo(lcPlatform) << "the credential store answered after the wait ended; the answer is dropped";
            return;
        }
        answer->answered = true;
        answer->error = j->error();
        answer->errorString = j->errorString();
        if (readsText && j->error() == QKeychain::NoError)
            answer->text = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
        if (*loop) (*loop)->quit();
    });
    job->start();
    if (answer->answered) return answer;
    QEventLoop wait;
    *loop = &wait;
    bool noted = false;
    QTimer note;
    note.setSingleShot(true);
    QObject::connect(&note, &QTimer::timeout, &wait, [&noted] {
        noted = true;
        if (gWaitNote) gWaitNote(true);
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    note.start(kNoteAfterMs);
    limit.start(kTimeoutMs);
    // The callers go on from where they asked, so a click meanwhile must not start a second save:
    // the program's hold keeps the asking window's input back while the other windows take theirs;
    // without one all input waits. The store's own prompt is another program's window either way.
    const std::function<void(bool)> hold = gInputHold;
    if (hold) hold(true);
    wait.exec(hold ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    *loop = nullptr;
    if (hold) hold(false);
    if (noted && gWaitNote) gWaitNote(false);
    if (!answer->answered) {
        answer->gaveUp = true;
        answer->error = QKeychain::OtherError;
        answer->errorString = QStringLiteral("The credential store did not answer in time");
    }
    return answer;
}

QString describe(const Answer& a) {
    return a.errorString.isEmpty() ? QStringLiteral("credential store error %1").arg(int(a.error)) : a.errorString;
}

} // namespace

void setWaitNote(std::function<void(bool waiting)> note) {
    gWaitNote = std::move(note);
}

void setInputHold(std::function<void(bool waiting)> hold) {
    gInputHold = std::move(hold);
}

int lateAnswers() {
    return gLateAnswers;
}

QString service() {
    return QStringLiteral("Talvor");
}

QString logItemName(const QString& logFile, const QString& entry) {
    const QFileInfo fi(logFile);
    QString path = fi.exists() ? fi.canonicalFilePath() : QString();
    if (path.isEmpty()) path = QDir::cleanPath(fi.absoluteFilePath());
    return entry + QLatin1Char('|') + path;
}

ReadResult read(const QString& key) {
    ReadResult r;
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setKey(key);
    const auto a = runJob(job, true);
    switch (a->error) {
    case QKeychain::NoError:
        r.status = Status::Ok;
        r.text = a->text;
        break;
    case QKeychain::EntryNotFound:
        r.status = Status::NotFound;
        break;
    default:
        r.status = Status::Failed;
        r.error = describe(*a);
        break;
    }
    return r;
}

bool remove(const QString& key, QString* error) {
    auto* job = new QKeychain::DeletePasswordJob(service());
    job->setKey(key);
    const auto a = runJob(job, false);
    if (a->error == QKeychain::NoError || a->error == QKeychain::EntryNotFound) return true;
    if (error) *error = describe(*a);
    return false;
}

bool write(const QString& key, const QString& text, QString* error) {
    // A save hands over every password it holds, most of them unchanged: one answer then.
    const ReadResult now = read(key);
    if (now.status == Status::Ok && now.text == text) return true;
    if (now.status == Status::Failed) {
        if (error) *error = now.error;
        return false;
    }
    // Writing a text secret over a binary one would leave two items; start from none.
    if (now.status == Status::Ok && !remove(key, error)) return false;
    auto* job = new QKeychain::WritePasswordJob(service());
    job->setKey(key);
    job->setTextData(text);
    const auto a = runJob(job, false);
    if (a->error == QKeychain::NoError) return true;
    if (error) *error = describe(*a);
    return false;
}

} // namespace CredentialStore
