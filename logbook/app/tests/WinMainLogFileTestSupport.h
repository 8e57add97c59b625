#pragma once

// A main window with the log-file commands' stand-ins recording, the small country list of the
// migration fixtures, and helpers for log files and their bytes.

#include "logbook/app/tests/WinMainTestSupport.h"

#include "logbook/db/tests/MigrationTestSupport.h"

#include "logbook/db/DBModul_Migrations.h"

#include <QCryptographicHash>
#include <QDir>

class WinMainLogFileTest : public WinMainTest {
protected:
    bool quitAsked = false;

    void SetUp() override {
        WinMainTest::SetUp();
        resetStandIns();
        app->quitProgram = [this] { quitAsked = true; };
        app->quitWaitMs = 0;
        migtest::loadCountries(xdg);
    }
    void TearDown() override {
        resetStandIns();
        DXCC::Reset();
        WinMainTest::TearDown();
    }

    // A version-8 log with `count` QSOs, not left as the program's log and not named in the settings.
    QString makeLog(const QString& name, int count) {
        const std::optional<QString> made = DBModul::CreateDBFile(xdg.path(name));
        EXPECT_TRUE(made.has_value());
        std::vector<QSO> qsos;
        for (int i = 0; i < count; ++i) {
            QSO q;
            q.Callsign = QStringLiteral("DL%1ABC").arg(i % 10);
            q.DateTime = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC)
                             .addSecs(qint64(i) * 600)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            q.Band = QStringLiteral("20m");
            q.QRG = QStringLiteral("14025");
            q.Mode = QStringLiteral("CW");
            q.rstRX = q.rstTX = QStringLiteral("599");
            q.QSL = q.LotWQSL = q.eQSL = QStringLiteral("W");
            q.note = QStringLiteral("note %1 of a log long enough to fill several pages").arg(i);
            q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2023, 1, 1)));
            qsos.push_back(q);
        }
        EXPECT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
        DBModul::ClearDBase();
        QFile::remove(prefsPath());
        return made.value_or(QString());
    }

    static QByteArray checksum(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }

    // One value of the log's `prefs` (empty when missing) and the number of QSOs.
    // Waits for the lock an index build's commit holds a moment after the opening.
    static QString prefsValue(const QString& path, const char* entry) {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "select value from prefs where entry=?");
        q.bind(1, entry);
        return q.executeStep() ? QString::fromUtf8(q.getColumn(0).getText()) : QString();
    }
    // Waits for the lock of a batch an import commits meanwhile.
    static int qsoCount(const QString& path) {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY, 30000);
        return db.execAndGet("select count(*) from logbook").getInt();
    }

    QString logName() {
        plist p(prefsPath());
        return p.root->GetString(QStringLiteral("LogName"), QStringLiteral("<none>"));
    }
    void setLogName(const QString& path) {
        writePrefs([&](plistDict& d) { d.SetString(QStringLiteral("LogName"), path); });
    }
};
