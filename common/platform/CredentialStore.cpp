#include "common/platform/CredentialStore.h"

#include "common/platform/Logging.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"

#include "common/platform/KeyringModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace CredentialStore {

namespace {

// After this long a note tells the operator what the program waits for.
constexpr int kNoteAfterMs = 700;

const QString kQuitText = QStringLiteral("The credential store did not answer before the program quit");

std::function<void(bool)> gWaitNote;
std::function<void(bool)> gInputHold;
int gLateAnswers = 0;
const Resets::Registration kReset(QStringLiteral("CredentialStore"), [] {
    gWaitNote = {};
    gInputHold = {};
    gLateAnswers = 0;
});

// What the store answered, kept apart from the operation: the operation lives until the store
// answers, however long after the caller stopped waiting.
struct Answer {
    bool answered = false;
    bool gaveUp = false;
    Keyring::Reply reply;
};

// How long a call may still wait now: its whole time, or, once a quit has come, what is left of
// the quit's one bound for every call (0: none is made).
int waitLeft() {
    if (!ProgramQuit::isComing()) return kTimeoutMs;
    return int(std::max<qint64>(0, kQuitWaitMs - ProgramQuit::msSinceItCame()));
}

// Starts the operation and waits for its answer, the timers and the windows' painting going on
// meanwhile. A late answer finds the caller gone and is dropped (a late write is then in the
// store, which is where the password belongs; the caller has told the user it was not).
std::shared_ptr<Answer> runJob(Keyring::Operation operation, const QString& key, const QString& text = {}) {
    auto answer = std::make_shared<Answer>();
    if (waitLeft() == 0) {
        // The quit has waited for the store all it may: the call is not made.
        answer->answered = true;
        answer->reply.error = kQuitText;
        return answer;
    }
    QString why;
    Keyring::Module* keyring = Keyring::Load(&why);
    if (!keyring) {
        answer->answered = true;
        answer->reply.error = why;
        return answer;
    }
    auto loop = std::make_shared<QPointer<QEventLoop>>();
    keyring->start(operation, service(), key, text, [answer, loop](const Keyring::Reply& reply) {
        if (answer->gaveUp) {
            ++gLateAnswers;
            qCInfo(lcPlatform) << "the credential store answered after the wait ended; the answer is dropped";
            return;
        }
        answer->answered = true;
        answer->reply = reply;
        if (*loop) (*loop)->quit();
    });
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
    limit.start(waitLeft());
    // A quit that comes meanwhile (a signal at the logout, the Quit command) does not wait the
    // keyring out: the call gives up within the quit's bound.
    const ProgramQuit::Watch quit([&limit] { limit.start(waitLeft()); });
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
        answer->reply = {};
        answer->reply.error = ProgramQuit::isComing()
                                  ? kQuitText
                                  : QStringLiteral("The credential store did not answer in time");
    }
    return answer;
}

QString describe(const Answer& a) {
    return a.reply.error.isEmpty() ? QStringLiteral("credential store error %1").arg(a.reply.code) : a.reply.error;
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
    static const QString name = [] {
        const QString named = qEnvironmentVariable("TALVOR_KEYRING_SERVICE");
        return named.isEmpty() ? QStringLiteral("Talvor") : named;
    }();
    return name;
}

QString logItemName(const QString& logFile, const QString& entry) {
    const QFileInfo fi(logFile);
    QString path = fi.exists() ? fi.canonicalFilePath() : QString();
    if (path.isEmpty()) path = QDir::cleanPath(fi.absoluteFilePath());
    return entry + QLatin1Char('|') + path;
}

ReadResult read(const QString& key) {
    ReadResult r;
    const auto a = runJob(Keyring::Operation::Read, key);
    switch (a->reply.result) {
    case Keyring::Reply::Result::Ok:
        r.status = Status::Ok;
        r.text = a->reply.text;
        break;
    case Keyring::Reply::Result::NotFound:
        r.status = Status::NotFound;
        break;
    case Keyring::Reply::Result::Failed:
        r.status = Status::Failed;
        r.error = describe(*a);
        break;
    }
    return r;
}

bool remove(const QString& key, QString* error) {
    const auto a = runJob(Keyring::Operation::Remove, key);
    if (a->reply.result != Keyring::Reply::Result::Failed) return true;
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
    const auto a = runJob(Keyring::Operation::Write, key, text);
    if (a->reply.result == Keyring::Reply::Result::Ok) return true;
    if (error) *error = describe(*a);
    return false;
}

} // namespace CredentialStore
