// The Club Log change queue as the exchange reads and writes it.
#include "logbook/db/DBModul_Clublog.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/LogDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>

namespace DBModul {

std::optional<std::vector<std::pair<qint64, QSO>>> ReadClublogQsos(ClublogSet set, const std::vector<qint64>* ids) {
    if (!OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    QString sql = QStringLiteral("select l.id, l.callsign, l.datetime, l.band, l.qrg, l.mode, l.qslindate, "
                                 "l.qsloutdate, l.qsl, l.lotwqsl, l.dxccadif from logbook l");
    if (set == ClublogSet::New)
        sql += QStringLiteral(" join aux a on a.id = l.id where a.clublog = 'W'");
    else if (set == ClublogSet::Modified)
        sql += QStringLiteral(" join aux a on a.id = l.id where a.clublog = 'M'");
    sql += QStringLiteral(" order by l.id");
    std::vector<std::pair<qint64, QSO>> out;
    try {
        SQLite::Statement& st = db.Prepared(sql.toUtf8().constData());
        std::vector<bool> wanted;
        if (ids)
            for (const qint64 id : *ids) {
                if (id < 0) continue;
                if (std::size_t(id) >= wanted.size()) wanted.resize(std::size_t(id) + 1);
                wanted[std::size_t(id)] = true;
            }
        const auto text = [&](int c) { return QString::fromUtf8(st.getColumn(c).getText()); };
        while (st.executeStep()) {
            const qint64 id = st.getColumn(0).getInt64();
            if (ids && (id < 0 || std::size_t(id) >= wanted.size() || !wanted[std::size_t(id)])) continue;
            QSO q;
            q.Callsign = text(1);
            q.DateTime = text(2);
            q.Band = text(3);
            q.QRG = text(4);
            q.Mode = text(5);
            q.QSLInDate = text(6);
            q.QSLOutDate = text(7);
            q.QSL = text(8);
            q.LotWQSL = text(9);
            q.dxcc = std::make_shared<Country>();
            q.dxcc->ADIF = int(st.getColumn(10).getInt64());
            out.emplace_back(id, std::move(q));
        }
        st.reset();
    } catch (const SQLite::Exception& e) {
        db.SetError(e);
        db.Close();
        return std::nullopt;
    }
    db.Close();
    return out;
}

std::optional<int> WriteReadyRows(const std::vector<QueueRow>& rows) {
    if (!OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    int missing = 0;
    try {
        db.Begin();
        SQLite::Statement& st = db.Prepared("update aux set clublog = 'R', cladif = ? where id = ?");
        for (const QueueRow& r : rows) {
            st.reset();
            st.clearBindings();
            const QByteArray t = r.text.toUtf8();
            st.bind(1, t.constData(), t.size());
            st.bind(2, static_cast<int64_t>(r.id));
            st.exec();
            if (db.handle()->getChanges() == 0) ++missing;
        }
        st.reset();
    } catch (const SQLite::Exception& e) {
        db.SetError(e);
        ErrorRollback(db);
        return std::nullopt;
    }
    if (!db.Commit()) {
        ErrorRollback(db);
        return std::nullopt;
    }
    db.Close();
    return missing;
}

bool MarkRowsSent(const std::vector<QueueRow>& rows) {
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    try {
        db.Begin();
        SQLite::Statement& st =
            db.Prepared("update aux set clublog = 'X', cladif = '' where id = ? and clublog = 'R' and cladif = ?");
        for (const QueueRow& r : rows) {
            st.reset();
            st.clearBindings();
            const QByteArray t = r.text.toUtf8();
            st.bind(1, static_cast<int64_t>(r.id));
            st.bind(2, t.constData(), t.size());
            st.exec();
        }
        st.reset();
    } catch (const SQLite::Exception& e) {
        db.SetError(e);
        ErrorRollback(db);
        return false;
    }
    if (!db.Commit()) {
        ErrorRollback(db);
        return false;
    }
    db.Close();
    return true;
}

std::optional<std::vector<QueueRow>> QueuedDeletions() {
    if (!OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    // Searched through the index of the waiting deletions only: without it the search reads the
    // whole queue (a row per QSO). A log that lacks it gets it off the window's thread
    // (DeletionQueueIndex), whose end asks for the upload of the deletions again.
    const auto indexed = db.SQLSelect(
        QStringLiteral("select 1 from sqlite_master where type='index' and name='AuxDeletionQueuedIdx'"));
    if (!indexed || indexed->rowCount() != 1) {
        db.Close();
        return indexed ? std::optional<std::vector<QueueRow>>(std::vector<QueueRow>()) : std::nullopt;
    }
    const auto rs = db.SQLSelect(QStringLiteral("select id, cladif from aux where clublog = 'D' order by id"));
    db.Close();
    if (!rs) return std::nullopt;
    std::vector<QueueRow> out;
    for (int r = 0; r < rs->rowCount(); ++r)
        out.push_back({rs->integer(r, 0), rs->text(r, 1)});
    return out;
}

namespace {
bool execOne(const QString& sql, qint64 id) {
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    if (!db.SQLExecute(sql, {QVariant(id)}) || !db.Commit()) {
        ErrorRollback(db);
        return false;
    }
    db.Close();
    return true;
}
} // namespace

bool MarkDeletionPosted(qint64 id) {
    return execOne(QStringLiteral("update aux set clublog = 'DS' where id = ? and clublog = 'D'"), id);
}

bool RemoveAnsweredDeletion(qint64 id) {
    return execOne(QStringLiteral("delete from aux where id = ? and clublog = 'DS'"), id);
}

std::optional<std::vector<QueueRow>> ReadReadyRows(const QString& file, QString* error) {
    if (file.isEmpty() || !QFile::exists(file)) {
        if (error) *error = QStringLiteral("no such file");
        return std::nullopt;
    }
    try {
        // A read-only connection of its own: the main connection's writes wait for this read (busy
        // time-out on both sides) instead of failing.
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY, 5000);
        SQLite::Statement st(db, "select id, cladif from aux where clublog = 'R' order by id");
        std::vector<QueueRow> out;
        while (st.executeStep())
            out.push_back({st.getColumn(0).getInt64(), QString::fromUtf8(st.getColumn(1).getText())});
        return out;
    } catch (const SQLite::Exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

} // namespace DBModul
