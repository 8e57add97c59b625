#include "logbook/db/DBModul_Recount.h"

#include "common/platform/ChildOf.h"
#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "logbook/db/DBModul_Sql.h"
#include "logbook/db/DBModul_StatusRenewal.h"
#include "logbook/db/DBModul_StopHandlers.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace DBModul {

using detail::RawStatement;

namespace {

// A wait of the window's for the log as recent as this pauses the reading before its next slice.
constexpr int kWaitedMs = 100;
// How often the statuses are read again for a log that changed since the last read, before the
// recount gives up.
constexpr int kStatusAttempts = 20;

std::mutex observerLock;
Recount::Observer& observerSlot() {
    static Recount::Observer o;
    return o;
}
void observe(Recount::Step step, std::size_t rows, const std::atomic<bool>& stop) {
    Recount::Observer o;
    {
        const std::lock_guard lock(observerLock);
        o = observerSlot();
    }
    if (o) o(step, rows, stop);
}

struct RecountRow {
    qint64 rowid, id;
    QString call, dateTime, key, cnt;
    qint64 cq, itu, adif;
    // The row's share of its country's status: band index, mode class (0 when the band is outside
    // the table) and whether it is confirmed on paper / by LoTW.
    qint8 band, mode;
    bool paper, lotw;
};

// The day of a stored "yyyy-MM-dd..." text as the date parser reads it, without its format
// parser for the plain form every saved QSO has.
QDate dayOf(const QString& dateTime) {
    if (dateTime.size() >= 10 && dateTime[4] == u'-' && dateTime[7] == u'-') {
        int v[3] = {};
        bool digits = true;
        const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
        for (int k = 0; k < 3 && digits; ++k)
            for (int i = from[k]; i < from[k] + len[k]; ++i) {
                const char16_t c = dateTime[i].unicode();
                if (c < u'0' || c > u'9') {
                    digits = false;
                    break;
                }
                v[k] = v[k] * 10 + (c - u'0');
            }
        if (digits) return QDate(v[0], v[1], v[2]);
    }
    return QDate::fromString(dateTime.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Texts that repeat across a whole log (keys, continents, bands, modes) read once per distinct
// text: one shared QString, or one computed value, per UTF-8 byte string.
template <class T> class PerText {
public:
    template <class Make> const T& get(std::string_view bytes, Make&& make) {
        auto it = map_.find(bytes);
        if (it == map_.end()) it = map_.emplace(std::string(bytes), make(bytes)).first;
        return it->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, T, Hash, std::equal_to<>> map_;
};

QString fromBytes(std::string_view b) {
    return QString::fromUtf8(b.data(), qsizetype(b.size()));
}

bool letter(std::string_view t, char a, char b) {
    return t.size() == 1 && (std::toupper(static_cast<unsigned char>(t[0])) == a ||
                             std::toupper(static_cast<unsigned char>(t[0])) == b);
}

bool countedKey(const QString& key) {
    return !key.isEmpty() && key != QLatin1String("??");
}

// What the connection has seen of the log: unchanged at the write, the statuses counted from the
// rows in memory are the log's.
struct Seen {
    qint64 changes = -1, version = -1;
    bool operator==(const Seen&) const = default;
};
Seen seenNow(LogDatabase& db) {
    Seen s;
    s.changes = sqlite3_total_changes64(db.handle()->getHandle());
    RawStatement v(db, "PRAGMA data_version");
    if (v.ok() && v.step() == SQLITE_ROW) s.version = v.integer(0);
    return s;
}

// The mark the write leaves on the log's cache until its last transaction (RepairStatusCache).
constexpr const char* kRecountMark = "recount";
// What one slice of the write holds the log for at most, besides its row count.
constexpr std::chrono::milliseconds kWriteSliceTime{25};

} // namespace

void Recount::SetObserver(Observer observer) {
    const std::lock_guard lock(observerLock);
    observerSlot() = std::move(observer);
}

Recount::Result Recount::Run(const QString& file, bool keepZones, const DXCC::TablesSnapshot& tables,
                             const std::atomic<bool>& stop, const Progress& progress) {
    Result result;
    if (file.isEmpty()) return result;
    // Every call is resolved on the tables of the start, whatever a load does meanwhile; a key they
    // lack is the unknown entity, told nowhere off the window's thread.
    const DXCC::SnapshotScope scope(tables);
    LogDatabase db(file);
    db.SetBusyHandler(WaitUnlessStopped, const_cast<std::atomic<bool>*>(&stop));
    if (!db.Connect()) {
        qCDebug(lcDb()) << "no recount of" << file << db.ErrorMessage();
        return result;
    }
    sqlite3* handle = db.handle()->getHandle();
    sqlite3_progress_handler(handle, 1000, InterruptWhenStopped, const_cast<std::atomic<bool>*>(&stop));
    struct HandlerOff {
        sqlite3* h;
        ~HandlerOff() { sqlite3_progress_handler(h, 0, nullptr, nullptr); }
    } handlerOff{handle};
    auto stopped = [&] {
        result.end = Result::End::Stopped;
        return result;
    };
    auto failed = [&](const QString& message) {
        result.end = Result::End::Failed;
        result.error = message;
        return result;
    };
    auto giveWay = [&] {
        while (!stop.load() && LogDatabase::SomeoneWaited(kWaitedMs))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };

    // The first pass, read in slices: each a short read of its own, so that no writer waits for a
    // read of the whole log. Its count too: one count of a long log's table reads all of an index
    // under one read lock, and a save of the window's waits for its end.
    const Seen readState = seenNow(db);
    qint64 total = 0;
    {
        const std::string countSql =
            "select count(*), max(rowid) from (select rowid from logbook where rowid > ? "
            "order by rowid limit " +
            std::to_string(kSliceRows) + ")";
        RawStatement count(db, countSql.c_str());
        if (!count.ok()) return failed(count.message());
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            giveWay();
            if (stop.load()) return stopped();
            count.bind(1, after);
            if (count.step() != SQLITE_ROW) {
                const QString message = count.message();
                count.reset();
                if (stop.load()) return stopped();
                return failed(message);
            }
            const qint64 n = count.integer(0);
            after = count.integer(1);
            count.reset();
            if (n == 0) break;
            total += n;
            observe(Step::Counted, std::size_t(total), stop);
        }
    }
    if (progress.counted) progress.counted(total);

    std::vector<RecountRow> rows;
    rows.reserve(std::size_t(total));
    std::vector<std::size_t> rewrite; // rows whose stored country differs from the new one
    PerText<QString> texts;
    PerText<int> bandOf, modeOf;
    // The counted band (1–12, else 0) and, on a counted band, the mode, each looked up once per text.
    const auto bandAndMode = [&bandOf, &modeOf](std::string_view bandText, std::string_view modeText) {
        const int band = bandOf.get(bandText, [](std::string_view b) {
            const int x = DXCC::mBandtox(fromBytes(b));
            return x >= 1 && x <= 12 ? x : 0;
        });
        const int mode =
            band ? modeOf.get(modeText, [](std::string_view m) { return DXCC::ModeToxMode(fromBytes(m)); })
                 : 0;
        return std::pair{band, mode};
    };
    const std::string sliceSql =
        "select rowid, id, callsign, datetime, dxcc, cnt, cq, itu, dxccadif, band, mode, "
        "qsl, lotwqsl from logbook where rowid > ? order by rowid limit " +
        std::to_string(kSliceRows);
    RawStatement q(db, sliceSql.c_str());
    if (!q.ok()) return failed(q.message());
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        giveWay();
        if (stop.load()) return stopped();
        const std::size_t first = rows.size();
        q.bind(1, after);
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            const auto [band, mode] = bandAndMode(q.utf8(9), q.utf8(10));
            const auto text = [&](int column) {
                return q.isNull(column) ? QString() : texts.get(q.utf8(column), fromBytes);
            };
            rows.push_back({q.integer(0), q.integer(1), q.text(2), q.text(3), text(4), text(5), q.integer(6),
                            q.integer(7), q.integer(8), qint8(band), qint8(mode),
                            letter(q.utf8(11), 'X', 'R'), letter(q.utf8(12), 'X', 'X')});
        }
        q.reset();
        if (rc != SQLITE_DONE) {
            if (stop.load()) return stopped();
            return failed(q.message());
        }
        if (rows.size() == first) break;
        after = rows.back().rowid;

        // Resolved outside the read, which holds no lock meanwhile.
        for (std::size_t i = first; i < rows.size(); ++i) {
            if (stop.load()) return stopped();
            RecountRow& r = rows[i];
            const Country c = DXCC::GetDXCC(r.call, dayOf(r.dateTime));
            QString cnt = r.cnt;
            qint64 cq = r.cq, itu = r.itu;
            if (c.DXCC != QLatin1String("##")) {
                cnt = c.Cnt;
                if (!keepZones) {
                    cq = c.Zone;
                    itu = c.ITU;
                }
            }
            if (c.DXCC.compare(r.key, Qt::CaseInsensitive) != 0)
                result.changes.push_back({r.call, r.key, c.DXCC});
            if (c.DXCC != r.key || cnt != r.cnt || cq != r.cq || itu != r.itu || c.ADIF != r.adif) {
                r.key = c.DXCC;
                r.cnt = cnt;
                r.cq = cq;
                r.itu = itu;
                r.adif = c.ADIF;
                rewrite.push_back(i);
            }
        }
        if (progress.resolved) progress.resolved(qint64(rows.size()));
        observe(Step::Resolved, rows.size(), stop);
    }

    // The statuses the cache is written from: each counted country's cells, the countries in order
    // of first appearance.
    QStringList keys;
    QHash<QString, StatusBuilder> status;
    QHash<QString, qint32> adifOf;
    const auto count = [&](const QString& key, int band, int mode, bool paper, bool lotw) {
        if (!countedKey(key)) return;
        auto it = status.find(key);
        if (it == status.end()) {
            keys << key;
            adifOf.insert(key, DXCC::GetAdifNumber(key, tables));
            it = status.insert(key, StatusBuilder());
        }
        if (band) it->AddCell(band, mode, paper, lotw);
    };
    for (const RecountRow& r : rows)
        count(r.key, r.band, r.mode, r.paper, r.lotw);

    // The log changed since it was read (a QSO saved, edited or deleted meanwhile): the statuses are
    // counted again from a read of the log as it is, in slices as the first pass, outside the write,
    // each row under the country the write leaves it with. A read of the whole table inside the
    // write would keep a save of the window's waiting longer than it waits.
    const std::string againSql =
        "select rowid, id, callsign, datetime, dxcc, band, mode, qsl, lotwqsl from logbook "
        "where rowid > ? order by rowid limit " +
        std::to_string(kSliceRows);
    RawStatement again(db, againSql.c_str());
    if (!again.ok()) return failed(again.message());
    const auto recountStatuses = [&]() -> std::optional<Result> {
        keys.clear();
        status.clear();
        adifOf.clear();
        qint64 from = std::numeric_limits<qint64>::min();
        for (;;) {
            giveWay();
            if (stop.load()) return stopped();
            again.bind(1, from);
            int rc;
            qint64 last = from;
            while ((rc = again.step()) == SQLITE_ROW) {
                last = again.integer(0);
                QString key = again.isNull(4) ? QString() : texts.get(again.utf8(4), fromBytes);
                // A row the write rewrites gets the recount's country; another (saved or edited
                // since the read) keeps the one it has.
                const auto it = std::lower_bound(rows.begin(), rows.end(), last,
                                                 [](const RecountRow& r, qint64 id) { return r.rowid < id; });
                if (it != rows.end() && it->rowid == last && it->id == again.integer(1) &&
                    it->call == again.text(2) && it->dateTime == again.text(3) &&
                    std::binary_search(rewrite.begin(), rewrite.end(), std::size_t(it - rows.begin())))
                    key = it->key;
                const auto [band, mode] = bandAndMode(again.utf8(5), again.utf8(6));
                count(key, band, mode, letter(again.utf8(7), 'X', 'R'), letter(again.utf8(8), 'X', 'X'));
            }
            again.reset();
            if (rc != SQLITE_DONE) {
                if (stop.load()) return stopped();
                return failed(again.message());
            }
            if (last == from) return std::nullopt;
            from = last;
            observe(Step::StatusesRead, rows.size(), stop);
        }
    };

    // Second part, the write, in slices: each a transaction of its own of at most kWriteSliceRows
    // QSOs that commits early once the window waits for the log, so that a save of the window's
    // waits for one row and a commit, never for the whole rewrite. From the first slice on the
    // cache is marked unsure; the last transaction writes it whole and clears the mark. A write cut
    // off leaves the QSOs rewritten so far (each under the country it resolves to) with the mark,
    // which the log's next opening answers by counting every status again.
    giveWay();
    if (stop.load()) return stopped();
    bool begun = false;
    const auto cutOff = [&] {
        if (begun) db.Rollback();
        begun = false;
        return stopped();
    };
    auto run = [&](const char* sql) {
        RawStatement st(db, sql);
        if (!st.ok() || !st.run()) throw SQLite::Exception(st.message().toStdString());
    };
    try {
        // A QSO edited since the read keeps what its edit gave it.
        RawStatement up(db, "update logbook set dxcc=?, cnt=?, cq=?, itu=?, dxccadif=? "
                            "where rowid=? and id=? and callsign=? and datetime=?");
        if (!up.ok()) throw SQLite::Exception(up.message().toStdString());
        for (std::size_t k = 0; k < rewrite.size();) {
            giveWay();
            if (stop.load()) return cutOff();
            db.Begin();
            begun = true;
            if (!detail::MarkStatusCacheUnsure(db, kRecountMark))
                throw SQLite::Exception(db.ErrorMessage().toStdString());
            // The recount's own rewrites are not changes for Club Log: the change trigger goes for
            // this transaction only, so that other connections never see the log without it.
            QByteArray trigger;
            {
                RawStatement t(db, "select sql from sqlite_master where type='trigger' and name='QSO_Modified'");
                if (!t.ok()) throw SQLite::Exception(t.message().toStdString());
                if (t.step() == SQLITE_ROW) trigger = QByteArray(t.utf8(0).data(), qsizetype(t.utf8(0).size()));
            }
            if (!trigger.isEmpty()) run("DROP TRIGGER QSO_Modified");
            const auto sliceStart = std::chrono::steady_clock::now();
            for (int n = 0; k < rewrite.size(); ++n) {
                if (stop.load()) return cutOff();
                if (n > 0 && (n >= kWriteSliceRows || LogDatabase::SomeoneWaited(kWaitedMs) ||
                              std::chrono::steady_clock::now() - sliceStart > kWriteSliceTime))
                    break;
                const RecountRow& r = rows[rewrite[k]];
                up.bind(1, r.key);
                up.bind(2, r.cnt);
                up.bind(3, r.cq);
                up.bind(4, r.itu);
                up.bind(5, r.adif);
                up.bind(6, r.rowid);
                up.bind(7, r.id);
                up.bind(8, r.call);
                up.bind(9, r.dateTime);
                if (!up.run()) throw SQLite::Exception(up.message().toStdString());
                ++k;
                observe(Step::Writing, k, stop);
            }
            if (!trigger.isEmpty()) run(trigger.constData());
            if (stop.load()) return cutOff();
            if (!db.Commit()) {
                const QString message = db.ErrorMessage();
                if (stop.load()) return cutOff();
                db.Rollback();
                return failed(message);
            }
            begun = false;
            result.rewritten = true;
        }

        // The cache, whole, in one short transaction. Each attempt that finds that another
        // connection wrote to the log since it was read reads the statuses again, outside the
        // write; a log that changes at every attempt is left as it was (marked, when QSOs were
        // rewritten).
        Seen statusState{sqlite3_total_changes64(handle), readState.version};
        for (int attempt = 0;; ++attempt) {
            giveWay();
            if (stop.load()) return cutOff();
            db.Begin();
            begun = true;
            if (seenNow(db) == statusState) break;
            db.Rollback();
            begun = false;
            if (attempt == kStatusAttempts)
                return failed(QStringLiteral("The log kept changing during the recount."));
            statusState = seenNow(db);
            if (std::optional<Result> ended = recountStatuses()) return *ended;
        }
        run("delete from dxlist");
        RawStatement ins(db, "insert into dxlist(dxcc, info, dxccadif) values(?, ?, ?)");
        if (!ins.ok()) throw SQLite::Exception(ins.message().toStdString());
        int written = 0;
        for (const QString& key : std::as_const(keys)) {
            if (stop.load()) return cutOff();
            const StatusBuilder& b = status[key];
            ins.bind(1, key);
            ins.bind(2, b.IsEmpty() ? QString(QStringLiteral("... ")).repeated(12) : b.Text());
            ins.bind(3, qint64(adifOf.value(key)));
            if (!ins.run()) throw SQLite::Exception(ins.message().toStdString());
            ++written;
        }
        if (!detail::ClearStatusCacheMark(db, kRecountMark))
            throw SQLite::Exception(db.ErrorMessage().toStdString());
        if (stop.load()) return cutOff();
        if (!db.Commit()) {
            const QString message = db.ErrorMessage();
            db.Rollback();
            // A stop that came during the commit interrupted it: the cache is as it was.
            if (stop.load()) return stopped();
            return failed(message);
        }
        begun = false;
        result.keys = written;
    } catch (const SQLite::Exception& e) {
        if (begun) db.Rollback();
        if (stop.load()) return stopped();
        return failed(QString::fromUtf8(e.what()));
    }
    db.Close();
    result.end = Result::End::Written;
    return result;
}

Recount& Recount::of(QObject* owner) {
    return ChildOf<Recount>(owner);
}

Recount::Recount(QObject* owner)
    : QObject(owner)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    EndWithTheLoop(this, [this] {
        thread_->end(kEndMs);
        feeding_ = false;
        done_ = nullptr;
    });
}

// The window that goes while its recount runs or lists its changes may leave a log the recount
// has rewritten: the lists are read again as it goes.
Recount::~Recount() {
    thread_->end(kEndMs);
    if (std::function<void()> done = std::move(done_)) done();
}

bool Recount::running() const {
    return thread_->running() || feeding_;
}

void Recount::cancel() {
    thread_->stop();
}

bool Recount::start(bool keepZones, RecountView* view, std::function<void()> done) {
    if (running()) return false;
    view_ = view;
    done_ = std::move(done);
    result_.reset();
    total_ = 0;
    if (view_) {
        view_->SetStartEnabled(false);
        view_->Redraw();
        view_->ClearBreak();
    }
    const QString file = DBase() ? DBase()->file() : QString();
    // The tables as they stand, taken here on their own thread.
    auto tables = std::make_shared<const DXCC::TablesSnapshot>(DXCC::SnapshotTables());
    const bool started = thread_->start([this, file, keepZones, tables](const OwnedThread::Job& job) {
        Progress progress;
        progress.counted = [this, &job](qint64 total) {
            job.post([this, total] {
                total_ = std::min<qint64>(total, std::numeric_limits<int>::max());
                if (!view_) return;
                view_->SetLabel(QString::number(total) + QStringLiteral(" QSOs to process..."));
                view_->SetProgressMaximum(int(total_));
                view_->SetCancelHintVisible(true);
            });
        };
        progress.resolved = [this, &job](qint64 rows) {
            job.post([this, rows] {
                if (!view_) return;
                view_->SetProgressValue(int(std::min(rows, total_)));
                if (view_->BreakSet()) thread_->stop();
            });
        };
        auto result = std::make_shared<const Result>(Run(file, keepZones, *tables, job.stopFlag(), progress));
        return std::function<void()>([this, result, file] {
            result_ = result;
            // The log is rewritten: its lists are read again now, not once its changes are listed.
            if (result->end == Result::End::Written || result->rewritten)
                if (std::function<void()> done = std::move(done_)) done();
            // Cut off inside its write: the cache is counted again from the QSOs as they are now.
            if (result->end != Result::End::Written && result->rewritten)
                StatusRenewal::of(QCoreApplication::instance()).renew(file);
            if (result->end == Result::End::Written && view_) {
                // Committed: a cancel could undo nothing now, so none is offered while the changes
                // are listed (a million of them take seconds).
                if (!result->changes.empty()) {
                    view_->SetLabel(
                        QStringLiteral("Written; listing %1 changes...").arg(result->changes.size()));
                    view_->SetCancelHintVisible(false);
                    view_->SetCancelEnabled(false);
                }
                fed_ = 0;
                feeding_ = true;
                feedChanges();
                return;
            }
            finish();
        });
    });
    if (!started) {
        result_ = std::make_shared<const Result>();
        finish();
    }
    return true;
}

void Recount::feedChanges() {
    if (!feeding_) return;
    const std::vector<Change>& changes = result_->changes;
    for (int n = 0; n < kChangesPerTurn && fed_ < changes.size(); ++n, ++fed_)
        view_->AddChange(changes[fed_].call, changes[fed_].oldKey, changes[fed_].newKey);
    if (fed_ < changes.size()) {
        QTimer::singleShot(0, this, &Recount::feedChanges);
        return;
    }
    feeding_ = false;
    finish();
}

void Recount::finish() {
    const Result& r = *result_;
    if (r.end == Result::End::NoLog) MsgBox(Localisations::Msg_CannotconnecttoDatabase());
    if (r.end == Result::End::Failed) {
        Beep();
        MsgBox(Localisations::Msg_Databaseerror() + QLatin1Char('\n') + r.error);
    }
    if (view_) {
        if (r.end == Result::End::Stopped) {
            view_->SetLabel(QStringLiteral("Terminated"));
            view_->SetProgressMaximum(1);
            view_->SetProgressVisible(false);
        } else if (r.end != Result::End::NoLog) {
            view_->SetLabel(QString::number(r.keys) + QStringLiteral(" DXCCs to update..."));
            view_->SetProgressMaximum(r.keys);
            view_->SetProgressValue(r.keys);
            view_->Redraw();
            view_->SetLabel(r.end == Result::End::Failed ? QStringLiteral("Terminated")
                                                         : QStringLiteral("Done"));
            view_->SetProgressVisible(false);
        }
        view_->SetCancelHintVisible(false);
        view_->SetCancelEnabled(true);
        view_->SetStartEnabled(true);
        view_->SetStartCaption(QStringLiteral("Close"));
    }
    // What the result holds is let go on a thread of its own: a list of a million changes.
    OwnedThread::LetGo(std::move(result_));
    if (std::function<void()> done = std::move(done_)) done();
}

bool ReCalcAllDXCCs(bool keepZones, RecountView* view, QObject* owner, std::function<void()> done) {
    return Recount::of(owner).start(keepZones, view, std::move(done));
}

} // namespace DBModul
