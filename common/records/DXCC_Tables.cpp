// SQL text outside logbook/db: this is the country data file's own reader, which sits below the log
// database and is shared with the country-list editor.
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "common/records/DXCC_State.h"
#include "common/records/RecordsTexts.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace DXCC {

// What a load read and what it has to say, kept apart from the module's tables until installed.
struct LoadedTables {
    std::unique_ptr<detail::Tables> tables = std::make_unique<detail::Tables>();
    bool editor = false;
    bool connected = false;
    bool havePrefixes = false;
    bool iotaFailed = false;
};

namespace {

// Shared, so that a snapshot taken for another thread keeps the tables it read after a load.
std::shared_ptr<detail::Tables>& tablesSlot() {
    static std::shared_ptr<detail::Tables> t = std::make_shared<detail::Tables>();
    return t;
}

Variant& variantSlot() {
    static Variant v = Variant::Logbook;
    return v;
}

// What the lookups of this thread read while a SnapshotScope lives on it.
thread_local const TablesSnapshot* scopeSnapshot = nullptr;
thread_local QStringList* scopeMissing = nullptr;

// Column positions by name, letter case ignored (the code asks for DXCC where the file says dxcc);
// -1 for a column the table lacks, which then reads as empty.
int columnIndex(SQLite::Statement& q, const char* name) {
    for (int i = 0; i < q.getColumnCount(); ++i)
        if (QString::fromUtf8(q.getColumnName(i)).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString textAt(SQLite::Statement& q, int col) {
    if (col < 0) return {};
    return QString::fromUtf8(q.getColumn(col).getText());
}

qint32 intAt(SQLite::Statement& q, int col) {
    if (col < 0) return 0;
    return q.getColumn(col).getInt();
}

// The keys and dates of the dated rows: a few hundred texts repeated over tens of thousands of
// rows, each converted once and then shared by every row that holds it. One per column, as
// neighbouring rows mostly repeat the text of the row before.
class SharedTexts {
public:
    QString at(SQLite::Statement& q, int col) {
        if (col < 0) return {};
        const std::string_view bytes(q.getColumn(col).getText());
        if (last_ && last_->first == bytes) return last_->second;
        auto it = seen_.find(bytes);
        if (it == seen_.end())
            it = seen_.emplace(std::string(bytes), QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))).first;
        last_ = &*it; // nodes stay put while the map grows
        return it->second;
    }

private:
    const std::pair<const std::string, QString>* last_ = nullptr;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> seen_;
};

// Runs one of the dated-row queries; false when the table is not there (no result set). The rows
// are counted first so the list is allocated once; a count that fails leaves the read to fail or
// not on its own, as it would without it.
bool loadDated(SQLite::Database& db, const char* countSql, const char* sql, std::vector<Prefixtype>& rows) {
    try {
        rows.reserve(rows.size() + std::size_t(std::max<qint64>(db.execAndGet(countSql).getInt64(), 0)));
    } catch (const std::exception&) {
    }
    try {
        SQLite::Statement q(db, sql);
        const int cPre = columnIndex(q, "prefix");
        const int cKey = columnIndex(q, "DXCC");
        const int cFrom = columnIndex(q, "fromdate");
        const int cTo = columnIndex(q, "todate");
        SharedTexts keys, froms, tos;
        while (q.executeStep()) {
            Prefixtype& p = rows.emplace_back();
            p.Pre = textAt(q, cPre);
            p.DXCC = keys.at(q, cKey);
            p.fromdate = froms.at(q, cFrom);
            p.todate = tos.at(q, cTo);
        }
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

bool loadCountries(SQLite::Database& db, std::vector<Country>& rows) {
    try {
        SQLite::Statement q(db, "select * from  dxcc ");
        const int cKey = columnIndex(q, "dxcc");
        const int cName = columnIndex(q, "cntry");
        const int cCnt = columnIndex(q, "cnt");
        const int cItu = columnIndex(q, "itu");
        const int cZone = columnIndex(q, "zone");
        const int cAdif = columnIndex(q, "adif");
        const int cLoc = columnIndex(q, "locator");
        while (q.executeStep()) {
            Country c;
            c.DXCC = textAt(q, cKey);
            c.Cntry = textAt(q, cName);
            c.Cnt = textAt(q, cCnt);
            c.ITU = intAt(q, cItu);
            c.Zone = intAt(q, cZone);
            c.ADIF = intAt(q, cAdif);
            c.Locator = textAt(q, cLoc);
            rows.push_back(std::move(c));
        }
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

// False when the file is no readable database.
bool loadIota(const QString& iotaFile, detail::Tables& t) {
    try {
        SQLite::Database db(QFile::encodeName(iotaFile).toStdString(), SQLite::OPEN_READONLY);
        db.exec("select count(*) from sqlite_master"); // a file that is no database fails here
        std::unique_ptr<SQLite::Statement> q;
        try {
            q = std::make_unique<SQLite::Statement>(db, "select reference from islands where dxcc=?");
        } catch (const SQLite::Exception&) {
            return true; // no island table: no references, no message
        }
        for (std::size_t i = 1; i < t.DXEntry.size(); ++i) {
            Country& c = t.DXEntry[i];
            if (c.ADIF <= 0) continue;
            q->reset();
            q->bind(1, c.ADIF);
            if (q->executeStep()) c.Iota = QString::fromUtf8(q->getColumn(0).getText());
        }
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

// A load on a worker: its result, and what is left to do on the thread that asked once it is in.
struct Pending {
    quint64 id = 0;
    std::thread::id owner;
    std::future<std::shared_ptr<LoadedTables>> result;
    // Joined, not only waited for: a thread still ending when the program exits trips the leak
    // checker's stop of all threads.
    std::thread worker;
    std::shared_ptr<LoadedTables> loaded; // installed, its messages not shown yet
    std::function<void()> done;

    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() {
        if (worker.joinable()) worker.join();
    }
};

std::unique_ptr<Pending>& pendingSlot() {
    static std::unique_ptr<Pending> p;
    return p;
}
// Read on every use of the tables: whether a worker's tables are still to be installed.
std::atomic<bool> tablesWaiting{false};

void install(LoadedTables& l) {
    if (!l.connected) {
        detail::replaceTables(std::make_unique<detail::Tables>());
        return;
    }
    // A file without prefixes keeps the validity of the tables it replaces.
    if (!l.editor && !l.havePrefixes) l.tables->valid = tablesSlot()->valid;
    detail::replaceTables(std::move(l.tables));
}

void showMessages(const LoadedTables& l) {
    if (!l.connected)
        MsgBox(l.editor ? QStringLiteral("Can't open DXCC Data File!")
                        : RecordsTexts::current().Msg_CannotconnecttodatabaseDXCC);
    else if (l.iotaFailed)
        MsgBox(RecordsTexts::current().Msg_CannotopenIOTADataFile);
}

// Waits for the worker and installs its tables; only the thread that asked installs them.
void installWaitingTables() {
    Pending* p = pendingSlot().get();
    if (!p || std::this_thread::get_id() != p->owner) return;
    p->loaded = p->result.get();
    if (!p->loaded) p->loaded = std::make_shared<LoadedTables>();
    tablesWaiting.store(false);
    install(*p->loaded);
}

// From the event loop once the worker is done; a load dropped meanwhile has another id.
void finishLoad(quint64 id) {
    // The operator may be typing by now: the load's messages and what runs after it must not take
    // the keyboard.
    const Notifier::Unattended unattended;
    if (!pendingSlot() || pendingSlot()->id != id) return;
    if (tablesWaiting.load()) installWaitingTables();
    const std::unique_ptr<Pending> p = std::move(pendingSlot());
    showMessages(*p->loaded);
    if (p->done) p->done();
}

// Waits out a load still running and drops its tables; what it was to run when done is returned.
std::function<void()> dropPendingLoad() {
    const std::unique_ptr<Pending> p = std::move(pendingSlot());
    tablesWaiting.store(false);
    if (!p) return {};
    if (p->result.valid()) p->result.wait();
    return std::move(p->done);
}

} // namespace

namespace detail {

Tables& tables() {
    // Nothing written through this on a scope's thread: entryOrReport keeps its missing keys in the
    // scope, and loads are the window thread's.
    if (scopeSnapshot) [[unlikely]]
        return const_cast<Tables&>(*scopeSnapshot->tables);
    if (tablesWaiting.load(std::memory_order_relaxed)) [[unlikely]]
        installWaitingTables();
    return *tablesSlot();
}

void replaceTables(std::unique_ptr<Tables> t) {
    tablesSlot() = std::move(t);
}

} // namespace detail

TablesSnapshot SnapshotTables() {
    TablesSnapshot snapshot;
    detail::tables(); // a load waiting in the background is installed first
    snapshot.tables = tablesSlot();
    snapshot.variant = variant();
    std::copy(&qrg[0][0], &qrg[0][0] + 13 * 5, &snapshot.qrg[0][0]);
    std::copy(&qrgtwo[0][0], &qrgtwo[0][0] + 12 * 3, &snapshot.qrgtwo[0][0]);
    std::copy(&qrgfour[0][0], &qrgfour[0][0] + 2 * 3, &snapshot.qrgfour[0][0]);
    return snapshot;
}

SnapshotScope::SnapshotScope(const TablesSnapshot& snapshot)
    : snapshot_(snapshot) {
    scopeSnapshot = &snapshot_;
    scopeMissing = &missing_;
}

SnapshotScope::~SnapshotScope() {
    scopeSnapshot = nullptr;
    scopeMissing = nullptr;
}

namespace detail {

QStringList* scopeMissingKeys() {
    return scopeMissing;
}

} // namespace detail

namespace detail {

namespace {

// Day::parse for the dates of the dated rows, which share a few texts: the same memory as the text
// before gives the same answer.
class DayTexts {
public:
    bool parse(const QString& t, qint32& number) {
        for (Seen& s : seen_)
            if (s.data == t.constData() && s.size == t.size()) {
                number = s.number;
                return s.plain;
            }
        Seen& s = seen_[next_++ % 2];
        s.data = t.constData();
        s.size = t.size();
        s.number = 0;
        s.plain = Day::parse(t, s.number);
        number = s.number;
        return s.plain;
    }

private:
    struct Seen {
        const QChar* data = nullptr;
        qsizetype size = -1;
        qint32 number = 0;
        bool plain = false;
    };
    Seen seen_[2]; // the last from and to dates
    unsigned next_ = 0;
};

} // namespace

DatedIndex::Slot& DatedIndex::place(std::u16string_view t, quint64 h, quint32 keyAt, quint32 group, bool& added) {
    std::size_t i = h & mask_;
    for (; slots_[i].used; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.hash == quint32(h) && s.keyLength == t.size() &&
            std::u16string_view(keys_.data() + s.keyAt, s.keyLength) == t) {
            added = false;
            return s;
        }
    }
    Slot& s = slots_[i];
    s.hash = quint32(h);
    s.keyAt = keyAt;
    s.keyLength = quint32(t.size());
    s.rowsAt = group;
    s.used = true;
    added = true;
    ++used_;
    return s;
}

void DatedIndex::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.used) continue;
        std::size_t i = s.hash & mask_;
        while (slots_[i].used)
            i = (i + 1) & mask_;
        slots_[i] = s;
    }
}

// One pass over the rows: each text is upper-cased straight into the pool (and dropped again when
// the index has it already), its slot found by a hash computed once, and its starts hashed on the
// way. The rows are then laid out per text in list order by counting, so nothing is allocated per
// row.
void DatedIndex::build(const std::vector<Prefixtype>& list, const ViewMap<qint32>& entries, bool startsKnown) {
    *this = {};
    const std::size_t count = list.empty() ? 0 : list.size() - 1;
    std::size_t chars = 0;
    for (std::size_t i = 1; i <= count; ++i)
        chars += std::size_t(list[i].Pre.size());
    // Reserved once: slots point into the pool while it is being filled.
    keys_.reserve(chars);
    std::size_t size = 16;
    while (size < count * 2)
        size *= 2;
    slots_.assign(size, Slot());
    mask_ = size - 1;

    // While building, a slot's rowsAt holds its text's number; `rowsOf` counts each text's rows.
    std::vector<quint32> textOf(count + 1);
    std::vector<quint32> rowsOf;
    rowsOf.reserve(count);
    for (std::size_t i = 1; i <= count; ++i) {
        const quint32 at = quint32(keys_.size());
        quint64 h = kBasis;
        for (const QChar c : list[i].Pre) {
            const char16_t u = upperChar(c).unicode();
            keys_.push_back(u);
            h = step(h, u);
        }
        const std::u16string_view t(keys_.data() + at, keys_.size() - at);
        bool added = false;
        const quint32 text = place(t, mixed(h), at, quint32(rowsOf.size()), added).rowsAt;
        if (added) rowsOf.push_back(0);
        ++rowsOf[text];
        textOf[i] = text;
        if (!added) {
            keys_.resize(at);
        } else if (startsKnown) {
            quint64 hs = kBasis;
            for (std::size_t n = 1; n < t.size(); ++n) {
                hs = step(hs, t[n - 1]);
                if (used_ * 2 >= slots_.size()) grow();
                bool startAdded = false;
                place(t.substr(0, n), mixed(hs), at, quint32(rowsOf.size()), startAdded).longer = true;
                if (startAdded) rowsOf.push_back(0);
            }
        }
        if (used_ * 2 >= slots_.size()) grow();
    }

    // Each text's rows one after the other: `next` is where its next row goes.
    std::vector<quint32> next(rowsOf.size());
    quint32 at = 0;
    for (std::size_t k = 0; k < rowsOf.size(); ++k) {
        next[k] = at;
        at += rowsOf[k];
    }
    for (Slot& s : slots_) {
        if (!s.used) continue;
        s.rowCount = rowsOf[s.rowsAt];
        s.rowsAt = next[s.rowsAt];
    }

    DayTexts dates;
    // Rows of one key mostly follow each other and share its text (the load reads each repeated
    // text once), so the last key's entry is reused while the text is the same memory.
    QStringView lastKey;
    bool haveLast = false;
    qint32 lastEntry = -1;
    rows_.resize(count);
    for (std::size_t i = 1; i <= count; ++i) {
        const Prefixtype& p = list[i];
        DatedRow r;
        r.row = qint32(i);
        r.plain = dates.parse(p.fromdate, r.from) && dates.parse(p.todate, r.to);
        r.key = &p.DXCC;
        if (!haveLast || p.DXCC.constData() != lastKey.data() || p.DXCC.size() != lastKey.size()) {
            const auto it = entries.find(u16(Upper(p.DXCC).view()));
            lastEntry = it == entries.end() ? -1 : it->second;
            lastKey = p.DXCC;
            haveLast = true;
        }
        r.entry = lastEntry;
        rows_[next[textOf[i]]++] = r;
    }
}

void Tables::buildIndexes() {
    prefixIndex = {};
    fullCallIndex = {};
    keyIndex.clear();
    keyIndex.reserve(DXEntry.size());
    adifIndex.clear();
    longestPrefix = 0;
    for (qint32 i = 1; i < qint32(DXEntry.size()); ++i) {
        keyIndex.try_emplace(std::u16string(u16(upper(DXEntry[std::size_t(i)].DXCC))), i);
        if (!adifIndex.contains(DXEntry[i].ADIF)) adifIndex.insert(DXEntry[i].ADIF, i);
    }
    prefixIndex.build(Prefix, keyIndex, true);
    for (qint32 i = 1; i < qint32(Prefix.size()); ++i)
        longestPrefix = std::max(longestPrefix, Prefix[std::size_t(i)].Pre.size());
    fullCallIndex.build(FullCall, keyIndex, false);
}

const DatedRow* searchDated(const std::vector<Prefixtype>& rows, const DatedIndex& index, QStringView upperText,
                            const Day& day) {
    return firstValid(rows, index.find(upperText), day);
}

const DatedRow* firstValid(const std::vector<Prefixtype>& rows, DatedIndex::Rows found, const Day& day) {
    const auto [begin, end] = found;
    for (const DatedRow* r = begin; r != end; ++r) {
        const bool valid = r->plain && day.plain
                               ? r->from <= day.number && r->to >= day.number
                               : rows[std::size_t(r->row)].fromdate <= day.asText() &&
                                     rows[std::size_t(r->row)].todate >= day.asText();
        if (valid) return r;
    }
    return nullptr;
}

} // namespace detail

void SetVariant(Variant v) {
    variantSlot() = v;
}
Variant variant() {
    if (scopeSnapshot) [[unlikely]]
        return scopeSnapshot->variant;
    return variantSlot();
}

void DXCCInit() {
    DXCCInitFrom(Paths::dataFile(QStringLiteral("DXCC.rsd")),
                 variant() == Variant::Editor ? QString() : Paths::dataFile(QStringLiteral("IOTA.rsd")));
}

std::shared_ptr<LoadedTables> LoadTables(const QString& dxccFile, const QString& iotaFile) {
    auto l = std::make_shared<LoadedTables>();
    l->editor = variant() == Variant::Editor;
    detail::Tables& t = *l->tables;
    try {
        // Read-only: a missing file must not be created, and the logbook never writes it. The
        // connection never leaves this call, so SQLite need not lock it for every column read.
        SQLite::Database db(QFile::encodeName(dxccFile).toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
        db.exec("select count(*) from sqlite_master"); // a file that is no database fails here
        if (l->editor) t.valid = true;
        l->havePrefixes = loadDated(db, "select count(*) from prefix", "select * from  prefix order by prefix", t.Prefix);
        const bool haveFullCalls = loadDated(db, "select count(*) from fullcalls", "select * from  fullcalls ", t.FullCall);
        const bool haveCountries = loadCountries(db, t.DXEntry);
        if (!l->editor && l->havePrefixes) t.valid = true;
        // A database without any of the three tables is not a country data file at all.
        l->connected = l->havePrefixes || haveFullCalls || haveCountries;
    } catch (const SQLite::Exception&) {
        l->connected = false;
    }
    if (!l->connected) return l;
    if (!l->editor && !iotaFile.isEmpty()) l->iotaFailed = !loadIota(iotaFile, t);
    t.buildIndexes();
    return l;
}

void DXCCInitFrom(const QString& dxccFile, const QString& iotaFile) {
    const std::function<void()> done = dropPendingLoad();
    const std::shared_ptr<LoadedTables> l = LoadTables(dxccFile, iotaFile);
    install(*l);
    showMessages(*l);
    if (done) done();
}

void DXCCInitInBackground(std::function<void()> done) {
    const QString dxccFile = Paths::dataFile(QStringLiteral("DXCC.rsd"));
    const QString iotaFile = variant() == Variant::Editor ? QString() : Paths::dataFile(QStringLiteral("IOTA.rsd"));
    DXCCInitInBackground([dxccFile, iotaFile] { return LoadTables(dxccFile, iotaFile); }, std::move(done));
}

void DXCCInitInBackground(std::function<std::shared_ptr<LoadedTables>()> load, std::function<void()> done) {
    static quint64 lastId = 0;
    auto p = std::make_unique<Pending>();
    p->id = ++lastId;
    p->owner = std::this_thread::get_id();
    const std::function<void()> earlier = dropPendingLoad();
    p->done = [earlier, done = std::move(done)] {
        if (earlier) earlier();
        if (done) done();
    };
    QObject* receiver = QCoreApplication::instance();
    std::promise<std::shared_ptr<LoadedTables>> promise;
    p->result = promise.get_future();
    p->worker = std::thread([load = std::move(load), receiver, id = p->id, promise = std::move(promise)]() mutable {
        try {
            promise.set_value(load());
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        if (receiver) QMetaObject::invokeMethod(receiver, [id] { finishLoad(id); }, Qt::QueuedConnection);
    });
    pendingSlot() = std::move(p);
    tablesWaiting.store(true);
}

bool DXCCLoading() {
    return tablesWaiting.load();
}

void Reset() {
    dropPendingLoad();
    detail::replaceTables(std::make_unique<detail::Tables>());
    ResetBandPlan();
    SetVariant(Variant::Logbook);
}

bool DXCCBaseValid() {
    return detail::tables().valid;
}
qint32 prefixcount() {
    return qint32(detail::tables().Prefix.size()) - 1;
}
qint32 FullCallCount() {
    return qint32(detail::tables().FullCall.size()) - 1;
}
qint32 dxcount() {
    return qint32(detail::tables().DXEntry.size()) - 1;
}

const Prefixtype& Prefix(qint32 i) {
    const auto& v = detail::tables().Prefix;
    return v[i >= 1 && i < qint32(v.size()) ? std::size_t(i) : 0];
}
const Prefixtype& FullCall(qint32 i) {
    const auto& v = detail::tables().FullCall;
    return v[i >= 1 && i < qint32(v.size()) ? std::size_t(i) : 0];
}
const Country& DXEntry(qint32 i) {
    const auto& v = detail::tables().DXEntry;
    return v[i >= 1 && i < qint32(v.size()) ? std::size_t(i) : 0];
}

QStringList SortedKeys() {
    QStringList keys;
    const auto& v = detail::tables().DXEntry;
    for (std::size_t i = 1; i < v.size(); ++i)
        keys << v[i].DXCC;
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

// --- Band plan ---

// The outer edges take in each band's allocation in every IARU region, so that a QSO of any
// region's log lies in its band (75 m phone, 6 m below 50.080 MHz, 2 m FM above 146 MHz).
const double Defaultqrg[13][5] = {
    {0, 0, 0, 0, 0},
    {0, 1800, 1835, 1835, 2000},
    {0, 3500, 3580, 3600, 4000},
    {0, 7000, 7040, 7050, 7300},
    {0, 10100, 10130, 10150, 10150},
    {0, 14000, 14068, 14100, 14350},
    {0, 18068, 18110, 18130, 18168},
    {0, 21000, 21068, 21150, 21450},
    {0, 24890, 24920, 24930, 24990},
    {0, 28000, 28068, 28300, 29700},
    {0, 50000, 50150, 51000, 54000},
    {0, 144000, 144200, 144250, 148000},
    {0, 420000, 430200, 430300, 450000},
};
const double Defaultqrgtwo[12][3] = {
    {0, 0, 0},         {0, 1240, 1300},     {0, 2320, 2450},   {0, 3400, 3475},
    {0, 5650, 5850},   {0, 10000, 10500},   {0, 24000, 24250}, {0, 5325, 5425},
    {0, 70000, 70500}, {0, 220000, 225000}, {0, 135, 138},     {0, 472, 479},
};
const double Defaultqrgfour[2][3] = {{0, 0, 0}, {0, 902, 928}};

double qrg[13][5];
double qrgtwo[12][3];
double qrgfour[2][3];
static const Resets::Registration kReset(QStringLiteral("DXCC"), [] { Reset(); });

namespace {
// The band plan holds its defaults before any window has read the settings. (The default tables
// are constants, initialised before any code runs, so copying them here is safe.)
[[maybe_unused]] const bool bandPlanAtDefaults = (ResetBandPlan(), true);
} // namespace

void ResetBandPlan() {
    std::copy(&Defaultqrg[0][0], &Defaultqrg[0][0] + 13 * 5, &qrg[0][0]);
    std::copy(&Defaultqrgtwo[0][0], &Defaultqrgtwo[0][0] + 12 * 3, &qrgtwo[0][0]);
    std::copy(&Defaultqrgfour[0][0], &Defaultqrgfour[0][0] + 2 * 3, &qrgfour[0][0]);
}

} // namespace DXCC
