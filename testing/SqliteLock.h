#pragma once

// Another program holding an SQLite file's lock: Debian's sqlite3 inside BEGIN EXCLUSIVE, which
// keeps every other connection from reading or writing the file until it commits.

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
    explicit SqliteLock(const QString& file)
        : file_(file) {
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QStringLiteral("sqlite3"), {file});
        // Its own wait for the lock: a look of waitLocked() may hold the file for a moment.
        p_.write(".timeout 10000\nBEGIN EXCLUSIVE;\n");
    }
    ~SqliteLock() { release(); }
    SqliteLock(const SqliteLock&) = delete;
    SqliteLock& operator=(const SqliteLock&) = delete;

    // Whether a writer is refused now (looked at with a connection that does not wait).
    bool locks() const {
        try {
            SQLite::Database db(QFile::encodeName(file_).toStdString(), SQLite::OPEN_READWRITE);
            db.exec("BEGIN IMMEDIATE");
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
    QProcess p_;
};
