#include "common/platform/CredentialStore.h"

#include "common/platform/Logging.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"

#include "common/platform/KeyringModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace CredentialStore {

namespace {

// After this long a note tells the operator what the program waits for.
constexpr int kNoteAfterMs = 700;

const QString kQuitText = QStringLiteral("The credential store did not answer before the program quit");

std::function<void(bool)> gWaitNote;
std::function<void(bool)> gInputHold;
int gLateAnswers = 0;
// What the store answered for the keys of a readThen, while its handler runs (innermost last).
QList<QHash<QString, ReadResult>> gStanding;
// The calls that do not wait, while their answer is out; the note is up while any has been out
// long (gNoted).
int gOut = 0;
bool gNoted = false;
// The writes and removals handed over without waiting, per key: what the key holds for the
// program meanwhile (the latest one handed over; null: removed), how many are out, and the steps
// still to go to the store, one at a time in the order they were made.
struct Handed {
    std::optional<QString> value;
    int out = 0;
    QList<std::function<void()>> steps;
    bool running = false;
};
QHash<QString, Handed> gHanded;
// What waits for every write and removal handed over to have its answer (the quit).
struct AfterWrites {
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> then;
};
QList<AfterWrites> gAfterWrites;
const Resets::Registration kReset(QStringLiteral("CredentialStore"), [] {
    gWaitNote = {};
    gInputHold = {};
    gLateAnswers = 0;
    gStanding.clear();
    gOut = 0;
    gNoted = false;
    gHanded.clear();
    gAfterWrites.clear();
});

ReadResult* standing(const QString& key) {
    for (qsizetype i = gStanding.size() - 1; i >= 0; --i)
        if (auto it = gStanding[i].find(key); it != gStanding[i].end()) return &*it;
    return nullptr;
}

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

QString describe(const Keyring::Reply& r) {
    return r.error.isEmpty() ? QStringLiteral("credential store error %1").arg(r.code) : r.error;
}
QString describe(const Answer& a) {
    return describe(a.reply);
}

// A write or removal keeps what a handler's standing answer for the key says in step with it.
void stood(const QString& key, const ReadResult& now) {
    if (ReadResult* known = standing(key)) *known = now;
}

ReadResult readResult(const Keyring::Reply& reply) {
    ReadResult r;
    switch (reply.result) {
    case Keyring::Reply::Result::Ok:
        r.status = Status::Ok;
        r.text = reply.text;
        break;
    case Keyring::Reply::Result::NotFound:
        r.status = Status::NotFound;
        break;
    case Keyring::Reply::Result::Failed:
        r.status = Status::Failed;
        r.error = describe(reply);
        break;
    }
    return r;
}

// One call that does not wait: the store's asynchronous job answers on the window's thread through
// the event loop, bounded by the call's time and, once a quit has come, by the quit's one bound. The
// call's object goes with its answer; the job lives on until the store answers.
class Call final : public QObject {
public:
    // Owned by the application: a call still out when the program ends goes with it.
    Call(QObject* context, std::function<void(const Keyring::Reply&)> done)
        : QObject(QCoreApplication::instance())
        , context_(context)
        , hasContext_(context != nullptr)
        , done_(std::move(done))
        , quit_([this] { limit_.start(waitLeft()); }) {
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this, [this] {
            Keyring::Reply r;
            r.error = ProgramQuit::isComing() ? kQuitText : QStringLiteral("The credential store did not answer in time");
            answer(r);
        });
        note_.setSingleShot(true);
        connect(&note_, &QTimer::timeout, this, [] {
            if (gOut > 0 && !gNoted && gWaitNote) {
                gNoted = true;
                gWaitNote(true);
            }
        });
        ++gOut;
        limit_.start(waitLeft());
        note_.start(kNoteAfterMs);
    }

    // The answer, the store's or the bound's: handed on once, to a context still there.
    void answer(const Keyring::Reply& r) {
        if (answered_) return;
        answered_ = true;
        limit_.stop();
        note_.stop();
        if (--gOut == 0 && std::exchange(gNoted, false) && gWaitNote) gWaitNote(false);
        if (!hasContext_ || context_) done_(r);
        deleteLater();
    }
    bool answered() const { return answered_; }

private:
    QPointer<QObject> context_;
    bool hasContext_;
    std::function<void(const Keyring::Reply&)> done_;
    QTimer limit_, note_;
    bool answered_ = false;
    const ProgramQuit::Watch quit_;
};

void startCall(Keyring::Operation operation, const QString& key, const QString& text, QObject* context,
               std::function<void(const Keyring::Reply&)> done) {
    auto* call = new Call(context, std::move(done));
    const QPointer<Call> alive(call);
    // Answered from the event loop, never from inside the caller's own call.
    const auto failNow = [alive](const QString& why) {
        QTimer::singleShot(0, alive, [alive, why] {
            Keyring::Reply r;
            r.error = why;
            if (alive) alive->answer(r);
        });
    };
    if (waitLeft() == 0) return failNow(kQuitText);
    QString why;
    Keyring::Module* keyring = Keyring::Load(&why);
    if (!keyring) return failNow(why);
    keyring->start(operation, service(), key, text, [alive](const Keyring::Reply& reply) {
        if (!alive || alive->answered()) {
            ++gLateAnswers;
            qCInfo(lcPlatform) << "the credential store answered after the wait ended; the answer is dropped";
            return;
        }
        // Handed on from the event loop: the store's client may answer from inside its start.
        QTimer::singleShot(0, alive, [alive, reply] {
            if (alive) alive->answer(reply);
        });
    });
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

// What a write handed over without waiting says the key holds, while it is out.
const ReadResult* handed(const QString& key) {
    static ReadResult r;
    const auto it = gHanded.constFind(key);
    if (it == gHanded.cend() || it->out == 0) return nullptr;
    r = it->value ? ReadResult{Status::Ok, *it->value, {}} : ReadResult{Status::NotFound, {}, {}};
    return &r;
}

ReadResult read(const QString& key) {
    if (const ReadResult* known = handed(key)) return *known;
    if (const ReadResult* known = standing(key)) return *known;
    return readResult(runJob(Keyring::Operation::Read, key)->reply);
}

std::optional<ReadResult> known(const QString& key) {
    if (const ReadResult* known = handed(key)) return *known;
    if (const ReadResult* known = standing(key)) return *known;
    return std::nullopt;
}

void read(const QString& key, QObject* context, std::function<void(const ReadResult&)> done) {
    if (const std::optional<ReadResult> inHand = known(key)) {
        const ReadResult now = *inHand;
        const QPointer<QObject> alive(context);
        const bool hasContext = context != nullptr;
        // From the event loop, as the store's answer would come.
        QTimer::singleShot(0, QCoreApplication::instance(), [alive, hasContext, now, done = std::move(done)] {
            if (!hasContext || alive) done(now);
        });
        return;
    }
    startCall(Keyring::Operation::Read, key, {}, context,
              [done = std::move(done)](const Keyring::Reply& reply) { done(readResult(reply)); });
}

void readThen(const QStringList& keys, QObject* context, std::function<void()> then) {
    struct Gathered {
        QHash<QString, ReadResult> answers;
        qsizetype left = 0;
        std::function<void()> then;
    };
    auto g = std::make_shared<Gathered>();
    g->then = std::move(then);
    const auto run = [g] {
        gStanding.append(g->answers);
        const qsizetype depth = gStanding.size();
        g->then();
        // Whatever the handler did meanwhile, its answers go with it.
        gStanding.resize(depth - 1);
    };
    const QStringList unique(QSet<QString>(keys.cbegin(), keys.cend()).values());
    g->left = unique.size();
    // Nothing to ask: nothing to wait for.
    if (unique.isEmpty()) return run();
    for (const QString& key : unique)
        read(key, context, [g, key, run](const ReadResult& r) {
            g->answers.insert(key, r);
            if (--g->left == 0) run();
        });
}

bool remove(const QString& key, QString* error) {
    const auto a = runJob(Keyring::Operation::Remove, key);
    if (a->reply.result != Keyring::Reply::Result::Failed) {
        stood(key, ReadResult{Status::NotFound, {}, {}});
        return true;
    }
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
    if (a->reply.result == Keyring::Reply::Result::Ok) {
        stood(key, ReadResult{Status::Ok, text, {}});
        return true;
    }
    if (error) *error = describe(*a);
    return false;
}

namespace {

// The next step of a key's queue, when none is running.
void nextStep(const QString& key) {
    auto it = gHanded.find(key);
    if (it == gHanded.end() || it->running || it->steps.isEmpty()) return;
    it->running = true;
    const std::function<void()> step = it->steps.takeFirst();
    step();
}

void hand(const QString& key, std::optional<QString> value, QObject* context, Done done) {
    Handed& h = gHanded[key];
    h.value = value;
    ++h.out;
    const QPointer<QObject> alive(context);
    const bool hasContext = context != nullptr;
    const auto finish = [key, alive, hasContext, done = std::move(done)](bool ok, const QString& error) {
        auto it = gHanded.find(key);
        if (it != gHanded.end()) {
            it->running = false;
            if (--it->out <= 0 && it->steps.isEmpty()) gHanded.erase(it);
        }
        if (done && (!hasContext || alive)) done(ok, error);
        nextStep(key);
        if (writesOut() == 0)
            for (const AfterWrites& a : std::exchange(gAfterWrites, {}))
                if (!a.hasContext || a.context) a.then();
    };
    h.steps.append([key, value, finish] {
        // The store's own answer for the key, not what is handed over meanwhile.
        startCall(Keyring::Operation::Read, key, {}, nullptr, [key, value, finish](const Keyring::Reply& got) {
            const ReadResult now = readResult(got);
            if (now.status == Status::Failed) return finish(false, now.error);
            const auto removeThen = [key, finish](std::function<void()> then) {
                startCall(Keyring::Operation::Remove, key, {}, nullptr, [finish, then](const Keyring::Reply& r) {
                    if (r.result == Keyring::Reply::Result::Failed) return finish(false, describe(r));
                    then();
                });
            };
            if (!value) {
                if (now.status == Status::NotFound) return finish(true, {});
                return removeThen([key, finish] {
                    stood(key, ReadResult{Status::NotFound, {}, {}});
                    finish(true, {});
                });
            }
            // An item that holds the text already is left as it is.
            if (now.status == Status::Ok && now.text == *value) return finish(true, {});
            const auto writeNow = [key, value, finish] {
                startCall(Keyring::Operation::Write, key, *value, nullptr, [key, value, finish](const Keyring::Reply& r) {
                    if (r.result != Keyring::Reply::Result::Ok) return finish(false, describe(r));
                    stood(key, ReadResult{Status::Ok, *value, {}});
                    finish(true, {});
                });
            };
            // Writing a text secret over a binary one would leave two items; start from none.
            if (now.status == Status::Ok) return removeThen(writeNow);
            writeNow();
        });
    });
    nextStep(key);
}

} // namespace

void writeLater(const QString& key, const QString& text, QObject* context, Done done) {
    if (text.isEmpty()) return removeLater(key, context, std::move(done));
    hand(key, text, context, std::move(done));
}

void removeLater(const QString& key, QObject* context, Done done) {
    hand(key, std::nullopt, context, std::move(done));
}

int writesOut() {
    int n = 0;
    for (const Handed& h : std::as_const(gHanded)) n += h.out;
    return n;
}

void afterWrites(QObject* context, std::function<void()> then) {
    if (writesOut() == 0) return then();
    gAfterWrites.append({context, context != nullptr, std::move(then)});
}

} // namespace CredentialStore
