#pragma once

// Another program holding an SQLite file's lock: Debian's sqlite3 inside BEGIN EXCLUSIVE, which
// keeps every other connection from reading or writing the file until it commits; or (Kind::Read)
// inside a read, which lets a writer begin and write its journal but not commit.

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>
#include <QTimer>

class SqliteLock {
public:
    enum class Kind { Exclusive, Read };
    explicit SqliteLock(const QString& file, Kind kind = Kind::Exclusive)
        : file_(file)
        , kind_(kind) {
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.setStandardOutputFile(QProcess::nullDevice());
        p_.start(QStringLiteral("sqlite3"), {file});
        // Its own wait for the lock: a look of waitLocked() may hold the file for a moment.
        p_.write(kind == Kind::Exclusive ? ".timeout 10000\nBEGIN EXCLUSIVE;\n"
                                         : ".timeout 10000\nBEGIN;\nSELECT count(*) FROM sqlite_master;\n");
    }
    ~SqliteLock() { release(); }
    SqliteLock(const SqliteLock&) = delete;
    SqliteLock& operator=(const SqliteLock&) = delete;

    // Whether a writer is refused now (looked at with a connection that does not wait).
    bool locks() const {
        try {
            SQLite::Database db(QFile::encodeName(file_).toStdString(), SQLite::OPEN_READWRITE);
            db.exec(kind_ == Kind::Exclusive ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
            db.exec("ROLLBACK");
            return false;
        } catch (const std::exception&) {
            return true;
        }
    }
    // Waits (events running) until the lock is held, at most 10 s.
    bool waitLocked() {
        const QDeadlineTimer deadline(10000);
        while (!locks()) {
            if (deadline.hasExpired() || p_.state() == QProcess::NotRunning) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }
    // Keeps the lock `ms` longer (the events running), then commits: how long another program
    // keeps its transaction open.
    void releaseAfter(int ms) {
        QTimer::singleShot(ms, &p_, [this] { release(); });
    }
    // Commits and ends the program.
    void release() {
        if (p_.state() == QProcess::NotRunning) return;
        p_.write("COMMIT;\n.quit\n");
        p_.closeWriteChannel();
        p_.waitForFinished(10000);
    }

private:
    QString file_;
    Kind kind_;
    QProcess p_;
};
