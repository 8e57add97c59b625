#include "common/platform/CredentialStore.h"

#include "common/platform/Logging.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "common/platform/SideFile.h"
#include "common/platform/SignalQuit.h"

#include "common/platform/KeyringModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QPointer>
#include <QElapsedTimer>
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

const QString kNotKeptText = QStringLiteral("The keyring did not keep it (its prompt was cancelled, or it is locked)");
const QString kQuitText = QStringLiteral("The credential store did not answer before the program quit");

std::function<void(bool)> gWaitNote;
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
// The handlers of writes and removals running now (a box one shows holds the quit).
int gHandlersRunning = 0;
class Call;
// The calls in the order they were made; the first of them is the one the store is asked now.
// The store's client runs one job at a time: a call handed to it behind others would spend its
// bound waiting in that queue, so a call is handed over only when the one before has its answer.
QList<Call*> gQueue;
const Resets::Registration kReset(QStringLiteral("CredentialStore"), [] {
    gWaitNote = {};
    gLateAnswers = 0;
    gStanding.clear();
    gOut = 0;
    gNoted = false;
    gHanded.clear();
    gAfterWrites.clear();
    gQueue.clear();
    gHandlersRunning = 0;
});

ReadResult* standing(const QString& key) {
    for (qsizetype i = gStanding.size() - 1; i >= 0; --i)
        if (auto it = gStanding[i].find(key); it != gStanding[i].end()) return &*it;
    return nullptr;
}

// How long a call may still wait now, by the quit's bound: nothing when no quit has come. A read
// ends by kQuitWaitMs after the quit came; a write or removal (`keeps`) is waited for longer while
// an operator's quit waits for it (afterWrites), the operator being there for the store's prompt,
// and by kQuitWaitMs after a quit signal, as nobody may be there then.
std::optional<int> quitLeft(bool keeps) {
    if (!ProgramQuit::isComing()) return std::nullopt;
    qint64 left = kQuitWaitMs - ProgramQuit::msSinceItCame();
    if (keeps && ProgramQuit::isSignalled())
        left = kQuitWaitMs - ProgramQuit::msSinceSignalled();
    else if (keeps && !gAfterWrites.isEmpty())
        left = kQuitKeepWaitMs - ProgramQuit::msSinceItCame();
    return int(std::max<qint64>(0, left));
}

QString describe(const Keyring::Reply& r) {
    return r.error.isEmpty() ? QStringLiteral("credential store error %1").arg(r.code) : r.error;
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

void askNext();

// One call: the store's asynchronous job answers on the window's thread through the event loop,
// bounded by the call's time from when the store was asked and, once a quit has come, by the
// quit's bound (quitLeft), queued or asked. The call's object goes with its answer; the job lives
// on until the store answers.
class Call final : public QObject {
public:
    // Owned by the application: a call still out when the program ends goes with it.
    Call(Keyring::Operation operation, const QString& key, const QString& text, bool keeps, QObject* context,
         std::function<void(const Keyring::Reply&)> done)
        : QObject(QCoreApplication::instance())
        , operation_(operation)
        , key_(key)
        , text_(text)
        , keeps_(keeps)
        , context_(context)
        , hasContext_(context != nullptr)
        , done_(std::move(done))
        , quit_([this] { arm(); }) {
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this, [this] {
            Keyring::Reply r;
            r.error = ProgramQuit::isComing() ? kQuitText : QStringLiteral("The credential store did not answer in time");
            // The store's client still holds the job that did not answer and runs the next ones
            // only after it: the calls waiting behind it give up with it, not one bound after another.
            QList<QPointer<Call>> behind;
            if (asked_.isValid() && !ProgramQuit::isComing())
                for (Call* c : std::as_const(gQueue))
                    if (c != this) behind << c;
            for (const QPointer<Call>& c : std::as_const(behind))
                if (c && !c->answered()) c->answer(r);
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
        note_.start(kNoteAfterMs);
        arm();
    }

    // The store is asked now.
    void ask() {
        // The quit's bound has passed: the limit, armed at 0, answers for the store.
        if (const std::optional<int> left = quitLeft(keeps_); left && *left == 0) return arm();
        asked_.start();
        arm();
        const QPointer<Call> alive(this);
        // Answered from the event loop, never from inside the caller's own call.
        const auto failNow = [alive](const QString& why) {
            QTimer::singleShot(0, alive, [alive, why] {
                Keyring::Reply r;
                r.error = why;
                if (alive) alive->answer(r);
            });
        };
        QString why;
        Keyring::Module* keyring = Keyring::Load(&why);
        if (!keyring) return failNow(why);
        keyring->start(operation_, service(), key_, text_, [alive](const Keyring::Reply& reply) {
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

    // The answer, the store's or the bound's: handed on once, to a context still there.
    // The quit's bound changed (what waits for the writes came): the limit counts it anew.
    void rearm() { arm(); }

    void answer(const Keyring::Reply& r) {
        if (answered_) return;
        answered_ = true;
        limit_.stop();
        note_.stop();
        if (--gOut == 0 && std::exchange(gNoted, false) && gWaitNote) gWaitNote(false);
        const bool wasAsked = !gQueue.isEmpty() && gQueue.first() == this;
        gQueue.removeOne(this);
        // The next call is asked before this one's handler runs: a handler that shows a box holds
        // no call behind it.
        if (wasAsked) askNext();
        if (!hasContext_ || context_) done_(r);
        deleteLater();
    }
    bool answered() const { return answered_; }
    ~Call() override { gQueue.removeOne(this); }

private:
    // The bound from now: what is left of the call's own time once the store is asked, and of the
    // quit's bound once one has come; none while it waits its turn with no quit.
    void arm() {
        if (answered_) return;
        std::optional<int> left = quitLeft(keeps_);
        if (asked_.isValid()) left = std::min(left.value_or(kTimeoutMs), int(std::max<qint64>(0, kTimeoutMs - asked_.elapsed())));
        if (!left) return limit_.stop();
        limit_.start(*left);
    }

    Keyring::Operation operation_;
    QString key_, text_;
    bool keeps_;
    QPointer<QObject> context_;
    bool hasContext_;
    std::function<void(const Keyring::Reply&)> done_;
    QTimer limit_, note_;
    QElapsedTimer asked_;
    bool answered_ = false;
    const ProgramQuit::Watch quit_;
};

void askNext() {
    if (gQueue.isEmpty()) return;
    gQueue.first()->ask();
}

void startCall(Keyring::Operation operation, const QString& key, const QString& text, bool keeps, QObject* context,
               std::function<void(const Keyring::Reply&)> done) {
    auto* call = new Call(operation, key, text, keeps, context, std::move(done));
    gQueue.append(call);
    if (gQueue.size() == 1) askNext();
}

} // namespace

void setWaitNote(std::function<void(bool waiting)> note) {
    gWaitNote = std::move(note);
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
    r.handedOver = true;
    return &r;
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
    startCall(Keyring::Operation::Read, key, {}, false, context,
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

namespace {

// What waits for the writes runs once none is out and no handler of theirs runs any more.
void afterWritesIfDone() {
    if (writesOut() > 0 || gHandlersRunning > 0) return;
    for (const AfterWrites& a : std::exchange(gAfterWrites, {}))
        if (!a.hasContext || a.context) a.then();
}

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
        if (done && (!hasContext || alive)) {
            // A box the handler shows holds the quit for the operator who is there; a quit signal
            // meanwhile closes it, as nobody may be there to answer it any more.
            const ProgramQuit::Watch closeOnSignal([] {
                if (ProgramQuit::isSignalled()) SignalQuit::closeBoxes();
            });
            ++gHandlersRunning;
            done(ok, error);
            --gHandlersRunning;
        }
        nextStep(key);
        afterWritesIfDone();
    };
    h.steps.append([key, value, finish] {
        // The store's own answer for the key, not what is handed over meanwhile.
        startCall(Keyring::Operation::Read, key, {}, true, nullptr, [key, value, finish](const Keyring::Reply& got) {
            const ReadResult now = readResult(got);
            if (now.status == Status::Failed) return finish(false, now.error);
            const auto removeThen = [key, finish](std::function<void()> then) {
                startCall(Keyring::Operation::Remove, key, {}, true, nullptr, [finish, then](const Keyring::Reply& r) {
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
                startCall(Keyring::Operation::Write, key, *value, true, nullptr, [key, value, finish](const Keyring::Reply& r) {
                    if (r.result != Keyring::Reply::Result::Ok) return finish(false, describe(r));
                    // A write whose prompt the operator cancelled answers as done and keeps
                    // nothing: the store holds the text only once a read of it gives it back.
                    startCall(Keyring::Operation::Read, key, {}, true, nullptr, [key, value, finish](const Keyring::Reply& back) {
                        const ReadResult held = readResult(back);
                        if (held.status == Status::Failed) return finish(false, held.error);
                        if (held.status != Status::Ok || held.text != *value) return finish(false, kNotKeptText);
                        stood(key, ReadResult{Status::Ok, *value, {}});
                        finish(true, {});
                    });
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

namespace {

QString wordsName() {
    return QStringLiteral("KeyringNotKept.txt");
}

// Names and reasons of some thousands of items: more than any quits leave unread.
constexpr qint64 kWordsLimit = qint64(256) << 10;

QStringList linesOf(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A whole message is one line that starts with a tab: no name of what was not kept does.
constexpr QChar kMessageMark = QLatin1Char('\t');

} // namespace

QString wordsFile() {
    return SideFile::path(wordsName());
}

void keepWordForNextStart(const QStringList& lines) {
    if (lines.isEmpty()) return;
    // Added to what an earlier quit left unread; names and reasons only, so the file holds nothing
    // secret, and it is the user's alone all the same. One that cannot be read is kept aside.
    QStringList all;
    if (const SideFile::Contents earlier = SideFile::read(wordsName(), kWordsLimit); earlier.read())
        all = linesOf(earlier.bytes);
    else if (earlier.refused())
        SideFile::setAside(wordsName());
    all << lines;
    // Within the reader's bound: the oldest go first.
    QByteArray bytes = (all.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    while (bytes.size() > kWordsLimit && all.size() > 1) {
        all.removeFirst();
        bytes = (all.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    }
    QString why;
    if (!SideFile::write(wordsName(), bytes.left(kWordsLimit), &why))
        qCWarning(lcPlatform) << "the keyring's word for the next start cannot be written:" << why;
}

void keepMessageForNextStart(const QString& text) {
    const QString line = text.simplified();
    if (!line.isEmpty()) keepWordForNextStart({kMessageMark + line});
}

QStringList takeWordsOfLastRun(QStringList* messages) {
    const SideFile::Contents record = SideFile::read(wordsName(), kWordsLimit);
    if (record.absent()) return {};
    if (record.refused()) {
        // Said once, and kept for the user to look at, out of the next start's way.
        const QString aside = SideFile::setAside(wordsName());
        return {aside.isEmpty() ? QStringLiteral("%1 cannot be read (%2).")
                                      .arg(QDir::toNativeSeparators(wordsFile()), record.why)
                                : QStringLiteral("%1 cannot be read (%2); it is kept as %3.")
                                      .arg(QDir::toNativeSeparators(wordsFile()), record.why,
                                           QDir::toNativeSeparators(aside))};
    }
    QString why;
    if (!SideFile::write(wordsName(), {}, &why))
        qCWarning(lcPlatform) << "the keyring's word of the last run cannot be removed:" << why;
    QStringList lines;
    for (const QString& line : linesOf(record.bytes)) {
        if (!line.startsWith(kMessageMark))
            lines << line;
        else if (messages && !messages->contains(line.mid(1)))
            *messages << line.mid(1);
    }
    return lines;
}

void afterWrites(QObject* context, std::function<void()> then) {
    if (writesOut() == 0 && gHandlersRunning == 0) return then();
    gAfterWrites.append({context, context != nullptr, std::move(then)});
    // The writes out now are waited for with the longer bound of a quit that waits for them.
    for (Call* c : std::as_const(gQueue))
        c->rearm();
}

} // namespace CredentialStore
