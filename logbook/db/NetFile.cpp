#include "logbook/db/NetFile.h"

#include "common/platform/Logging.h"
#include "common/platform/Paths.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace NetFile {
namespace {

// A net's name as an SQL identifier: quoted, inner quotes doubled.
std::string identifier(const QString& net) {
    QString quoted = net;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return ('"' + quoted + '"').toStdString();
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

QString text(const SQLite::Column& c) {
    return c.isNull() ? QString() : QString::fromUtf8(c.getText());
}

// The existing file, opened for one operation; nothing when it is missing or no database.
std::unique_ptr<SQLite::Database> open() {
    const QString path = Path();
    if (!QFileInfo(path).isFile()) return nullptr;
    try {
        auto db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
        // A file that is not a database fails on its first read, not on opening.
        db->exec("select count(*) from sqlite_master");
        return db;
    } catch (const SQLite::Exception& e) {
        qCWarning(lcDb()) << "net file" << path << "not opened:" << e.what();
        return nullptr;
    }
}

const char* columnName(Column c) {
    switch (c) {
    case Column::Name:
        return "name";
    case Column::Qth:
        return "qth";
    case Column::Date:
        return "date";
    case Column::Note:
        return "note";
    }
    return "name";
}

} // namespace

QString Path() {
    return Paths::dataFile(QStringLiteral("NetControl.rsd"));
}

std::optional<QStringList> Nets() {
    std::unique_ptr<SQLite::Database> db = open();
    if (!db) return std::nullopt;
    QStringList nets;
    try {
        // Statistics and every other table SQLite keeps for itself are no nets.
        SQLite::Statement q(*db, "SELECT name FROM SQLITE_MASTER where type='table' and name<>'sqlite_stat1' "
                                 "and name not like 'sqlite\\_%' escape '\\'");
        while (q.executeStep())
            nets << text(q.getColumn(0));
    } catch (const SQLite::Exception& e) {
        qCWarning(lcDb()) << "net list:" << e.what();
    }
    return nets;
}

AddResult AddNet(const QString& typed, QString* error) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return AddResult::EmptyName;
    std::unique_ptr<SQLite::Database> db = open();
    if (!db) {
        const QString path = Path();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The file is the operator's own: nobody else reads who checked in.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && !QFileInfo(path).isFile()) return AddResult::CannotCreate;
        if (fd >= 0) ::close(fd);
        db = open();
        if (!db) return AddResult::CannotOpen;
    }
    try {
        SQLite::Transaction t(*db);
        db->exec("CREATE TABLE " + identifier(name) +
                 "(callsign VarChar, name VarChar, qth VarChar, date Varchar, note VarChar, PRIMARY KEY(callsign))");
        t.commit();
        qCDebug(lcDb()).noquote() << "net added:" << name;
        return AddResult::Added;
    } catch (const SQLite::Exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return AddResult::Refused;
    }
}

bool DeleteNet(const QString& name) {
    std::unique_ptr<SQLite::Database> db = open();
    if (!db) return false;
    try {
        {
            SQLite::Transaction t(*db);
            db->exec("DROP TABLE " + identifier(name));
            t.commit();
        }
        // Compaction runs outside any transaction.
        db->exec("VACUUM");
        return true;
    } catch (const SQLite::Exception& e) {
        qCWarning(lcDb()) << "net not deleted:" << e.what();
        return false;
    }
}

std::optional<Station> Find(const QString& net, const QString& call) {
    if (call.isEmpty()) return std::nullopt;
    std::unique_ptr<SQLite::Database> db = open();
    if (!db) return std::nullopt;
    try {
        SQLite::Statement q(*db, "select callsign, name, qth, date, note from " + identifier(net) +
                                     " where callsign=?");
        q.bind(1, utf8(call));
        if (!q.executeStep()) return std::nullopt;
        return Station{text(q.getColumn(0)), text(q.getColumn(1)), text(q.getColumn(2)), text(q.getColumn(3)),
                       text(q.getColumn(4))};
    } catch (const SQLite::Exception& e) {
        qCDebug(lcDb()) << "net look-up:" << e.what();
        return std::nullopt;
    }
}

Outcome Store(const QString& net, const QString& call, Column column, const QString& value, QString* error) {
    std::unique_ptr<SQLite::Database> db = open();
    if (!db) return Outcome::CannotOpen;
    if (call.isEmpty()) return Outcome::Failed;
    const std::string table = identifier(net);
    const std::string name = columnName(column);
    try {
        SQLite::Transaction t(*db);
        // The row is made with the call alone when missing, then the one column set. No key
        // constraint is relied on: a net's table made by another program may have none.
        SQLite::Statement update(*db, "update " + table + " set " + name + "=? where callsign=?");
        update.bind(1, utf8(value));
        update.bind(2, utf8(call));
        if (update.exec() == 0) {
            SQLite::Statement insert(*db, "insert into " + table + "(callsign, " + name + ") values(?, ?)");
            insert.bind(1, utf8(call));
            insert.bind(2, utf8(value));
            insert.exec();
        }
        // A table made elsewhere may give the column another type, which turns a text that looks
        // like a number into one ("007" would come back as 7): such a store is not kept.
        SQLite::Statement back(*db, "select " + name + " from " + table + " where callsign=?");
        back.bind(1, utf8(call));
        if (!back.executeStep() || text(back.getColumn(0)) != value) {
            if (error) *error = QStringLiteral("the column %1 does not keep the text as it was typed")
                                    .arg(QString::fromLatin1(name.c_str()));
            return Outcome::Failed;
        }
        t.commit();
        return Outcome::Done;
    } catch (const SQLite::Exception& e) {
        qCDebug(lcDb()) << "net store:" << e.what();
        if (error) *error = QString::fromUtf8(e.what());
        return Outcome::Failed;
    }
}

std::optional<std::vector<Station>> Stations(const QString& net) {
    std::unique_ptr<SQLite::Database> db = open();
    if (!db) return std::nullopt;
    try {
        SQLite::Statement q(*db, "select callsign, name, qth, date, note from " + identifier(net) +
                                     " order by callsign");
        std::vector<Station> rows;
        while (q.executeStep())
            rows.push_back({text(q.getColumn(0)), text(q.getColumn(1)), text(q.getColumn(2)),
                            text(q.getColumn(3)), text(q.getColumn(4))});
        return rows;
    } catch (const SQLite::Exception& e) {
        qCDebug(lcDb()) << "net stations:" << e.what();
        return std::nullopt;
    }
}

Outcome Delete(const QString& net, const QStringList& calls) {
    std::unique_ptr<SQLite::Database> db = open();
    if (!db) return Outcome::CannotOpen;
    try {
        SQLite::Transaction t(*db);
        SQLite::Statement q(*db, "delete from " + identifier(net) + " where callsign=?");
        for (const QString& call : calls) {
            q.bind(1, utf8(call));
            q.exec();
            q.reset();
        }
        t.commit();
        return Outcome::Done;
    } catch (const SQLite::Exception& e) {
        qCDebug(lcDb()) << "net delete:" << e.what();
        return Outcome::Failed;
    }
}

} // namespace NetFile
