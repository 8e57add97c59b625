// DXSpots_Store: the store file, its creation and the saving of spots.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace DXSpots {

int ManagerLimit = 0, IotaLimit = 0;
bool SaveSpots = false;

namespace {

const QString kMarker = QStringLiteral("Talvor2008-Manager");

// The failures of saving, each shown once until a save succeeds again.
enum Failure { CreateFile, ConnectNew, Open, MarkerQuery, NoMarker, OtherMarker, Insert };
QSet<int> gShown;
std::vector<DxSpotRecord> gWaiting;
bool gFlushPlanned = false;
std::function<void()> gSaved;

void fail(Failure kind, const QString& text, const QString& detail = {}) {
    if (gShown.contains(kind)) {
        qCWarning(lcCluster) << "spot not saved:" << text << detail;
        return;
    }
    gShown.insert(kind);
    MsgBox(text);
    if (!detail.isEmpty()) MsgBox(detail);
}

QString removeQuotes(const QString& text) {
    QString t = text;
    t.remove(u'\'');
    return t;
}

// Builds a store in `tempPath`, an empty file of this user.
void buildStore(const QString& tempPath) {
    SQLite::Database db(nativePath(tempPath), SQLite::OPEN_READWRITE);
    SpotStoreQueries::CreateSchema(db, kMarker);
}

void insertWaiting(std::vector<DxSpotRecord> records) {
    const QString path = StorePath();
    if (!QFileInfo::exists(path)) CreateDxDB();
    try {
        SQLite::Database db(nativePath(path), SQLite::OPEN_READWRITE, kBusyMs);
        QString error;
        switch (ReadMarker(db, &error)) {
        case Marker::Ok:
            break;
        case Marker::QueryFailed:
            fail(MarkerQuery, QStringLiteral("DX-Spots Database Error 3"), error);
            return;
        case Marker::NoRow:
            fail(NoMarker, QStringLiteral("DX-Spots Database Error 2"));
            return;
        case Marker::Other:
            fail(OtherMarker, QStringLiteral("DX-Spots Database Error 1"));
            return;
        }
        try {
            SpotStoreQueries::InsertSpots(db, records);
        } catch (const std::exception& e) {
            fail(Insert, QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            return;
        }
    } catch (const std::exception&) {
        fail(Open, QStringLiteral("DX-Spots Database Error 4"));
        return;
    }
    gShown.clear();
    SavedNow();
}

const Resets::Registration kReset(QStringLiteral("DXSpots"), [] {
    reset();
    ManagerLimit = IotaLimit = 0;
    SaveSpots = false;
    gSaved = {};
});

} // namespace

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString StorePath() {
    return Paths::dataFile(QStringLiteral("Cluster.rsd"));
}

Marker ReadMarker(SQLite::Database& db, QString* error) {
    try {
        const std::optional<QString> value = SpotStoreQueries::KindMarker(db);
        if (!value) return Marker::NoRow;
        return value->compare(kMarker, Qt::CaseInsensitive) == 0 ? Marker::Ok : Marker::Other;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return Marker::QueryFailed;
    }
}

void CreateDxDB() {
    const QString path = StorePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Built aside and linked into place: a crash leaves no store without its marker, and an
    // existing file is never written.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        fail(CreateFile, Localisations::Msg_Cannotcreatenewdatabase(), temp.errorString());
        return;
    }
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString tempPath = temp.fileName();
    temp.close();
    try {
        buildStore(tempPath);
    } catch (const std::exception& e) {
        QFile::remove(tempPath);
        fail(ConnectNew, Localisations::Msg_Cannotconnecttonewmanagerdatabase(), QString::fromUtf8(e.what()));
        return;
    }
    const QByteArray from = QFile::encodeName(tempPath), to = QFile::encodeName(path);
    const int linked = ::link(from.constData(), to.constData()) == 0 ? 0 : errno;
    QFile::remove(tempPath);
    if (linked != 0 && linked != EEXIST)
        fail(CreateFile, Localisations::Msg_Cannotcreatenewdatabase(),
             QString::fromLocal8Bit(strerror(linked)));
}

void SaveDX(DxSpotRecord& record) {
    record.dxcall = removeQuotes(record.dxcall);
    record.manager = removeQuotes(record.manager);
    if (!SaveSpots) return;
    gWaiting.push_back(record);
    if (!QCoreApplication::instance()) {
        Flush();
        return;
    }
    if (gFlushPlanned) return;
    gFlushPlanned = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { Flush(); });
}

void Flush() {
    gFlushPlanned = false;
    if (gWaiting.empty()) return;
    std::vector<DxSpotRecord> records;
    records.swap(gWaiting);
    insertWaiting(std::move(records));
}

std::vector<StoredSpot> Spots(const QString& call) {
    Flush();
    std::vector<StoredSpot> out;
    const QString path = StorePath();
    if (!QFileInfo::exists(path)) return out;
    try {
        SQLite::Database db(nativePath(path), SQLite::OPEN_READONLY, kBusyMs);
        if (ReadMarker(db) != Marker::Ok) return out;
        SpotStoreQueries::AppendSpots(db, call, out);
    } catch (const std::exception& e) {
        qCWarning(lcCluster) << "spot store not read:" << e.what();
    }
    return out;
}

void SavedNow() {
    if (gSaved) gSaved();
}

void setSavedHandler(std::function<void()> handler) {
    gSaved = std::move(handler);
}

void reset() {
    gShown.clear();
    gWaiting.clear();
    gFlushPlanned = false;
}

} // namespace DXSpots
