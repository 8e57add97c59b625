// The Club Log exchange: change queue, preparations, modification records, deletions, and the
// one socket's request queue.
#include "logbook/online/Clublog.h"

#include "common/platform/Logging.h"
#include "common/platform/NetworkStatus.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/MainWindow.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Clublog.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/formats/ADIF.h"
#include "logbook/online/ClublogUploadWork.h"
#include "logbook/online/WinMain_Online.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Clublog {

QString UserName, Password, Callsign, ApiKey;
bool RealTime = false;
bool AutomaticRequestsPaused = false;
AskedHook asked{lcOnline, AskedHook::Kind::Built};

namespace {

struct State {
    std::deque<HttpSocket::Request> queue;
    bool outstanding = false;
    // The uploads' work off the window's thread, made with the first upload; a quit ends it within
    // kUploadEndMs. `uploading` holds from its start until what it handed back has all arrived.
    std::unique_ptr<QObject> owner;
    std::unique_ptr<OwnedThread> upload;
    bool uploading = false;
    bool uploadAgain = false;
    // The account the service refused; automatic requests wait until it changes.
    QString refusedUser, refusedPassword, refusedCall;
};
State& state() {
    static State s;
    return s;
}

QString currentLog() {
    return DBModul::DBase() ? DBModul::DBase()->file() : QString();
}

QString host() {
    return WinMain_Online::ServiceAddress(QStringLiteral("ClublogURL"), QStringLiteral("https://clublog.org"));
}

bool networkUp() {
    if (const std::optional<bool> up = MainWindow::NetworkAvailable()) return *up;
    return NetworkStatus::available();
}

// True when the log's passwords are in; else `task` runs once the keyring has answered for them
// (nothing waits for it meanwhile).
bool passwordsIn(std::function<void()> task) {
    WinMain_Online* w = MainWindow::Get<WinMain_Online>();
    return !w || w->WithLogPasswords(nullptr, std::move(task));
}

// Automatic requests (real-time saves, edits, deletions, the log opening) wait after a refusal of
// the account until it changes; the operator's own uploads clear the wait.
bool paused() {
    // Every request of the account passes here first: none goes out without the log's password,
    // which the keyring is asked for now if it is still out (the work that asked runs again once
    // it is in, passwordsIn).
    if (WinMain_Online* w = MainWindow::Get<WinMain_Online>()) {
        w->NeedLogPasswords();
        if (w->LogPasswordsPending()) return true;
    }
    State& s = state();
    if (!AutomaticRequestsPaused) return false;
    if (UserName != s.refusedUser || Password != s.refusedPassword || Callsign != s.refusedCall) {
        AutomaticRequestsPaused = false;
        return false;
    }
    return true;
}

void sendNext() {
    State& s = state();
    if (s.outstanding || s.queue.empty()) return;
    WinMain_Online* w = MainWindow::Get<WinMain_Online>();
    if (!w) {
        s.queue.clear();
        return;
    }
    HttpSocket::Request r = std::move(s.queue.front());
    s.queue.pop_front();
    s.outstanding = true;
    w->http(WinMain_Online::Http::clubLog).sendSecret(r, QStringLiteral("ClublogURL"));
}

void post(HttpSocket::Request r) {
    state().queue.push_back(std::move(r));
    sendNext();
}

// The one link the log store calls for real-time work.
class StoreLink final : public DBModul::ClublogLink {
public:
    bool RealTime() const override { return Clublog::RealTime; }
    void NewFileUploadInit() override {
        // Each checks the account itself, and runs again once the log's password is in.
        Clublog::NewFileUploadInit();
    }
    void ModifyInit(const QSO& before, QSO& after) override {
        if (!paused()) Clublog::ModifyInit(before, after);
    }
    void DeletedUploadInit() override {
        Clublog::DeletedUploadInit();
    }
};
StoreLink& storeLink() {
    static StoreLink link;
    return link;
}

void writeReady(const std::vector<DBModul::QueueRow>& rows) {
    const auto missing = DBModul::WriteReadyRows(rows);
    if (missing && *missing > 0) Notice(QStringLiteral("Clublogerror 3"));
}

// One QSO to prepare: its plain record, or (with `first`) a modification record.
struct Item {
    qint64 id = 0;
    QSO second;
    std::optional<QSO> first;
};

// Preparations run in chunks of one transaction each; a large one goes on in timer turns, so the
// window stays alive, and what follows it (the upload start) waits for its end. Preparations asked
// for meanwhile queue behind it.
struct Preparation {
    std::deque<Item> items;
    std::deque<std::function<void()>> thens;
    bool running = false;
};
Preparation& preparation() {
    static Preparation p;
    return p;
}
constexpr std::size_t kChunk = 1000;

void prepareChunk() {
    Preparation& p = preparation();
    std::vector<DBModul::QueueRow> rows;
    rows.reserve(std::min(kChunk, p.items.size()));
    while (!p.items.empty() && rows.size() < kChunk) {
        Item it = std::move(p.items.front());
        p.items.pop_front();
        rows.push_back({it.id, it.first ? ModificationRecord(Callsign, *it.first, it.second)
                                        : ADIF::MakeADIFQSO(it.second)});
    }
    if (!rows.empty()) writeReady(rows);
}

void runPreparation() {
    Preparation& p = preparation();
    QElapsedTimer turn;
    turn.start();
    while (!p.items.empty() && turn.elapsed() < 40)
        prepareChunk();
    if (!p.items.empty()) {
        QTimer::singleShot(0, [] { runPreparation(); });
        return;
    }
    p.running = false;
    while (!p.thens.empty() && !p.running) {
        auto then = std::move(p.thens.front());
        p.thens.pop_front();
        then();
    }
}

// Prepares `items`, then runs `then`: at once for a small set, else after the last chunk.
void prepareThen(std::vector<Item> items, std::function<void()> then) {
    Preparation& p = preparation();
    for (Item& it : items)
        p.items.push_back(std::move(it));
    p.thens.push_back(std::move(then));
    if (p.running) return;
    if (p.items.size() > kChunk) {
        p.running = true;
        QTimer::singleShot(0, [] { runPreparation(); });
        return;
    }
    prepareChunk();
    while (!p.thens.empty() && !p.running) {
        auto next = std::move(p.thens.front());
        p.thens.pop_front();
        next();
    }
}

std::vector<Item> plain(std::optional<std::vector<std::pair<qint64, QSO>>> qsos) {
    std::vector<Item> out;
    if (!qsos) return out;
    out.reserve(qsos->size());
    for (auto& [id, q] : *qsos)
        out.push_back({id, std::move(q), std::nullopt});
    return out;
}

} // namespace

QString BandId(const QString& band) {
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?"));
    const auto m = number.match(band.trimmed());
    if (!m.hasMatch()) return QStringLiteral("0");
    QString t = m.captured(0);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    while (t.size() > 1 && t.startsWith(u'0') && t[1] != u'.')
        t.remove(0, 1);
    return t;
}

QString ModificationRecord(const QString& callsign, QSO& first, QSO& second) {
    return QStringLiteral("<qslcall:") + QString::number(callsign.size()) + u'>' + callsign + u' ' +
           ADIF::MakeADIFQSO(first) + QStringLiteral("\r\n") + ADIF::MakeADIFQSO(second) + QStringLiteral("\r\n");
}

void Init() {
    asked(QStringLiteral("Clublog.Init"));
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    ApiKey = p.root->GetString(QStringLiteral("ClublogApiKey"), QString()).trimmed();
    DBModul::SetClublog(&storeLink());
    DBModul::PrepareQueueTriggers();
    auto uploads = [] {
        if (RealTime && !paused()) {
            DeletedUploadInit();
            FileUpload();
        }
    };
    // The log's opening may still be waiting for its password from the keyring.
    if (WinMain_Online* w = MainWindow::Get<WinMain_Online>())
        w->AfterLogPasswords(uploads);
    else
        uploads();
}

constexpr int kUploadEndMs = 2000;

void endUpload() {
    State& s = state();
    if (s.upload) s.upload->end(kUploadEndMs);
    s.uploading = false;
}

void FileUpload() {
    if (!passwordsIn([] { FileUpload(); })) return;
    if (paused()) return;
    State& s = state();
    if (s.uploading) {
        s.uploadAgain = true;
        return;
    }
    if (!s.upload) {
        s.owner = std::make_unique<QObject>();
        s.upload = std::make_unique<OwnedThread>(s.owner.get(), kUploadEndMs);
        EndWithTheLoop(s.owner.get(), [] { endUpload(); });
    }
    ClublogUploadWork t;
    t.userName = UserName;
    t.Password = Password;
    t.Callsign = Callsign;
    t.ApiKey = ApiKey;
    t.LogFile = currentLog();
    t.Host = host();
    t.NetworkUp = networkUp();
    t.Status = [](const QString& text, const QColor& colour) {
        if (WinMain_Online* online = MainWindow::Get<WinMain_Online>()) online->ShowClublogStatus(text, colour);
    };
    t.Message = [](const QString& text) { Notice(text); };
    t.Request = [](const HttpSocket::Request& r) { post(r); };
    const bool started = s.upload->start([t = std::move(t)](const OwnedThread::Job& job) {
        t.run(job);
        // After everything the upload posted.
        return std::function<void()>([] {
            State& st = state();
            st.uploading = false;
            if (st.uploadAgain) {
                st.uploadAgain = false;
                FileUpload();
            }
        });
    });
    if (!started) {
        qCWarning(lcOnline) << "no thread for the Club Log upload";
        return;
    }
    s.uploading = true;
}

void NewFileUploadInit() {
    // Asked for once the log's password is in.
    if (!passwordsIn([] { NewFileUploadInit(); })) return;
    asked(QStringLiteral("Clublog.NewFileUploadInit"));
    if (paused()) return;
    prepareThen(plain(DBModul::ReadClublogQsos(DBModul::ClublogSet::New)), [] {
        ModifyInit();
        // The deletions queue behind the upload on the one socket: no wait is needed between them.
        DeletedUploadInit();
    });
}

void FullFileUploadInit() {
    asked(QStringLiteral("Clublog.FullFileUploadInit"));
    prepareThen(plain(DBModul::ReadClublogQsos(DBModul::ClublogSet::All)), [] { FileUpload(); });
}

void PartlyFileUploadInit() {
    asked(QStringLiteral("Clublog.PartlyFileUploadInit"));
    if (WinMain_Online* online = MainWindow::Get<WinMain_Online>())
        online->ShowClublogStatus(QStringLiteral("Clublog: Preparing for upload ..."), QColor(Qt::black));
    std::vector<qint64> ids;
    for (const qint64 id : MainWindow::SelectedLogIds())
        ids.push_back(id);
    MainWindow::ClearLogSelection();
    prepareThen(ids.empty() ? std::vector<Item>{} : plain(DBModul::ReadClublogQsos(DBModul::ClublogSet::All, &ids)),
                [] { FileUpload(); });
}

void ModifyInit() {
    // Asked for once the log's password is in.
    if (!passwordsIn([] { ModifyInit(); })) return;
    asked(QStringLiteral("Clublog.ModifyInit"));
    if (paused()) return; // the rows stay "M" for the rebuild after the account is put right
    std::vector<Item> items;
    if (auto qsos = DBModul::ReadClublogQsos(DBModul::ClublogSet::Modified)) {
        items.reserve(qsos->size());
        for (auto& [id, qso] : *qsos) {
            QSO first;
            first.Callsign = qso.Callsign;
            first.DateTime = qso.DateTime;
            first.Band = qso.Band;
            first.Mode = qso.Mode;
            first.dxcc = std::make_shared<Country>();
            items.push_back({id, std::move(qso), std::move(first)});
        }
    }
    prepareThen(std::move(items), [] { FileUpload(); });
}

void ModifyInit(const QSO& before, QSO& after) {
    asked(QStringLiteral("Clublog.ModifyInit ") + QString::number(after.id));
    if (paused()) return;
    after.Power.clear();
    after.eQSL.clear();
    after.rstRX.clear();
    after.rstTX.clear();
    prepareThen({{after.id, after, before}}, [] { FileUpload(); });
}

void FileUploadFinished(const Carried& carried) {
    QStringList ids;
    for (const qint64 r : carried.rows)
        ids << QString::number(r);
    asked(QStringLiteral("Clublog.FileUploadFinished ") + ids.join(u','));
    // An answer for another log than the one open now marks nothing in this one.
    if (!DBModul::DBase() || carried.log != currentLog()) return;
    std::vector<DBModul::QueueRow> rows;
    rows.reserve(std::size_t(carried.rows.size()));
    for (qsizetype k = 0; k < carried.rows.size() && k < carried.texts.size(); ++k)
        rows.push_back({carried.rows[k], carried.texts[k]});
    if (!DBModul::MarkRowsSent(rows)) Notice(QStringLiteral("Clublog Database Error 3"));
}

void DeleteDeadEntries(const Carried& carried) {
    asked(QStringLiteral("Clublog.DeleteDeadEntries %1").arg(carried.deletion));
    if (carried.log != currentLog() || carried.deletion < 0) return;
    DBModul::RemoveAnsweredDeletion(carried.deletion);
}

void DeletedUploadInit() {
    // Asked for once the log's password is in.
    if (!passwordsIn([] { DeletedUploadInit(); })) return;
    asked(QStringLiteral("Clublog.DeletedUploadInit"));
    if (paused() || !networkUp() || !DBModul::DBase()) return;
    State& s = state();
    // One deletion on its way at a time: the next goes after its answer.
    for (const HttpSocket::Request& r : s.queue)
        if (r.context.value<Carried>().deletion >= 0) return;
    const auto rows = DBModul::QueuedDeletions();
    if (!rows) return;
    for (const DBModul::QueueRow& row : *rows) {
        const QStringList key = row.text.split(u';');
        // A key that cannot be read stays queued but holds up no other deletion.
        if (key.size() != 3) continue;
        if (!DBModul::MarkDeletionPosted(row.id)) return;
        Carried c;
        c.log = currentLog();
        c.deletion = row.id;
        HttpSocket::Request r;
        r.method = "POST";
        r.url = QUrl(host() + QStringLiteral("/delete.php"));
        r.body = HttpSocket::formBody({{QStringLiteral("email"), UserName},
                                       {QStringLiteral("password"), Password},
                                       {QStringLiteral("callsign"), Callsign},
                                       {QStringLiteral("dxcall"), key[0]},
                                       {QStringLiteral("datetime"), key[2]},
                                       {QStringLiteral("bandid"), BandId(key[1])},
                                       {QStringLiteral("api"), ApiKey}});
        r.contentType = "application/x-www-form-urlencoded";
        r.context = QVariant::fromValue(c);
        post(r);
        return;
    }
}

void PauseAutomaticRequests() {
    asked(QStringLiteral("Clublog.PauseAutomaticRequests"));
    State& s = state();
    AutomaticRequestsPaused = true;
    s.refusedUser = UserName;
    s.refusedPassword = Password;
    s.refusedCall = Callsign;
    // What waits behind the refused request would be refused alike.
    s.queue.clear();
}

void OperatorAsked() {
    AutomaticRequestsPaused = false;
}

void RequestEnded() {
    state().outstanding = false;
    sendNext();
}

int QueuedRequests() {
    return int(state().queue.size()) + (state().outstanding ? 1 : 0);
}

bool UploadRunning() {
    return state().uploading || preparation().running;
}

const Resets::Registration kReset(QStringLiteral("Clublog"), [] {
    UserName.clear();
    Password.clear();
    Callsign.clear();
    ApiKey.clear();
    RealTime = false;
    AutomaticRequestsPaused = false;
    State& s = state();
    s.queue.clear();
    s.outstanding = false;
    endUpload();
    s.upload.reset();
    s.owner.reset();
    s.uploadAgain = false;
    preparation().items.clear();
    preparation().thens.clear();
    preparation().running = false;
    asked.install(nullptr);
});

} // namespace Clublog
