// The three side files of the settings folder as the start and a log's opening meet them when they
// are not what the program wrote: a pipe no one writes, a folder, a link out of the folder, a file
// past its bound, bytes that are no list, an entry past what the form takes. The start and each
// opening end, nothing outside the settings folder changes (no file followed, no other SQLite file
// rebuilt, no refused QSO stored), and the operator is told once a run.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "logbook/app/WinMain.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "common/platform/SideFile.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Compaction.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>

namespace {

enum class Form { Fifo, Folder, LinkOut, Oversized, NoList, PastTheForm };

QByteArray sumOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unread>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

class SideFilesTest : public WinMainEntryTest {};

TEST_F(SideFilesTest, WhatIsNotTheProgramsOwnFileIsToldOnceAndNothingOutsideTheSettingsFolderChanges) {
    makeLog();
    const QString fixture = DBModul::DBase()->file();
    DBModul::ClearDBase();
    // Another SQLite file of the user's, with free pages a rebuild would take away.
    const QString other = xdg.path(QStringLiteral("other.sqlite"));
    {
        SQLite::Database db(QFile::encodeName(other).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table t(x); insert into t values(randomblob(100000)); delete from t");
    }
    const QString held = QStringLiteral("HeldQSOs.json"), owed = QStringLiteral("YourLogRebuilds.json"),
                  words = QStringLiteral("KeyringNotKept.txt");
    const QString qso =
        QStringLiteral(R"({"log": "%1", "callsign": "%2", "datetime": "%3", "qrg": "14025.0", )"
                       R"("mode": "CW", "rsttx": "599", "rstrx": "599", "qsl": "W", )"
                       R"("lotwqsl": "W", "power": "100"})");
    const QString past = QStringLiteral("[") +
                         qso.arg(fixture, QString(40000, QLatin1Char('K')), "2024-06-01 12:00:00") +
                         QStringLiteral(", ") + qso.arg(fixture, "", "2024-06-01 12:00:00") +
                         QStringLiteral(", ") + qso.arg(fixture, "K1NOD", "not a date") + QStringLiteral("]");
    // What a link out of the folder points at: a file the program would act on if it followed it.
    const QByteArray sound =
        (QStringLiteral("[") + qso.arg(fixture, "K1LNK", "2024-06-01 12:00:00") + "]").toUtf8();
    const QByteArray otherOwed =
        QStringLiteral(R"([{"file": "%1", "log": "", "entries": [], "n": "1"}])").arg(other).toUtf8();
    const struct {
        const char* what;
        QString name;
        Form form;
        QByteArray content; // of the file, or of the link's target
        int told;
    } cases[] = {
        {"held: a pipe", held, Form::Fifo, {}, 1},
        {"held: a folder", held, Form::Folder, {}, 1},
        {"held: a link out", held, Form::LinkOut, sound, 1},
        {"held: oversized", held, Form::Oversized, {}, 1},
        {"held: no list", held, Form::NoList, "{\"log\": 1}", 1},
        {"held: past the form", held, Form::PastTheForm, past.toUtf8(), 1},
        {"rebuilds: a pipe", owed, Form::Fifo, {}, 1},
        {"rebuilds: a folder", owed, Form::Folder, {}, 1},
        {"rebuilds: a link out", owed, Form::LinkOut, otherOwed, 1},
        {"rebuilds: oversized", owed, Form::Oversized, {}, 1},
        {"rebuilds: no list", owed, Form::NoList, "{\"file\":", 1},
        // A debt naming a file that is neither the log opened nor a backup made of it: not done.
        {"rebuilds: another SQLite file", owed, Form::PastTheForm, otherOwed, 0},
        {"keyring: a pipe", words, Form::Fifo, {}, 1},
        {"keyring: a folder", words, Form::Folder, {}, 1},
        {"keyring: a link out", words, Form::LinkOut, "Mail password: not kept\n", 1},
        {"keyring: oversized", words, Form::Oversized, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SideFile::forgetTold();
        w->KeptSavesTold = false;
        notes->clear();
        const QString file = SideFile::path(c.name);
        const QString outside = xdg.path(QStringLiteral("outside-") + c.name);
        const QByteArray name = QFile::encodeName(file);
        switch (c.form) {
        case Form::Fifo:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            break;
        case Form::Folder:
            ASSERT_TRUE(QDir().mkdir(file));
            break;
        case Form::LinkOut:
            put(outside, c.content);
            ASSERT_TRUE(QFile::link(outside, file));
            break;
        case Form::Oversized: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(qint64(8) << 20)); // past every side file's bound
            break;
        }
        case Form::NoList:
        case Form::PastTheForm:
            put(file, c.content);
            break;
        }
        const QByteArray outsideBefore = sumOf(outside), otherBefore = sumOf(other);
        // Beside the settings folder; the log's own companions (a journal a build of the window's
        // holds a moment) are the log's.
        const auto besides = [&] {
            QStringList names =
                QDir(xdg.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
            names.removeIf([&](const QString& n) { return n.startsWith(QFileInfo(fixture).fileName()); });
            return names;
        };
        const QStringList before = besides();

        // The start's reading of the keyring's word, then two openings of the log.
        QStringList toldAtStart = CredentialStore::takeWordsOfLastRun();
        for (int opening = 0; opening < 2; ++opening) {
            w->LogInit(fixture);
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000));
            ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), fixture);
            EXPECT_EQ(text(QStringLiteral("select count(*) from logbook")), "0")
                << "a refused QSO was stored";
            ASSERT_TRUE(
                WindowDriver::waitTurning([] { return !DBModul::Compaction::program().running(); }, 20000));
            DBModul::ClearDBase();
            toldAtStart << CredentialStore::takeWordsOfLastRun();
        }
        const QStringList told = (notes->messages + toldAtStart).filter(c.name);
        EXPECT_EQ(told.size(), c.told) << (notes->messages + toldAtStart).join(" | ").toStdString();
        EXPECT_EQ(sumOf(outside), outsideBefore);
        EXPECT_EQ(sumOf(other), otherBefore) << "another SQLite file was rebuilt";
        EXPECT_EQ(besides(), before);

        // The case's leavings go (within the settings folder only).
        for (const QString& left :
             QDir(Paths::preferencesFolder())
                 .entryList({c.name + QStringLiteral("*")}, QDir::AllEntries | QDir::System))
            QFile::remove(Paths::preferencesFolder() + QLatin1Char('/') + left) ||
                QDir(Paths::preferencesFolder() + QLatin1Char('/') + left).removeRecursively();
        QFile::remove(outside);
    }
}

// A rebuild owed for a backup the program made of the log, which cannot be done (the file is no
// database any more, as a full disk gives it up too): the operator is told once a run, and the debt
// stays for the next opening, which tries again.
TEST_F(SideFilesTest, ARebuildGivenUpIsToldOnceAndStaysOwed) {
    makeLog();
    const QString fixture = DBModul::DBase()->file();
    DBModul::ClearDBase();
    const QString backup = Paths::dataFile(QStringLiteral("YourLogBackup_7-8.rsd"));
    put(backup, QByteArray(8192, 'x'));
    const QString owed = SideFile::path(QStringLiteral("YourLogRebuilds.json"));
    const QByteArray debt = QStringLiteral(R"([{"file": "%1", "log": "%2", "entries": [], "n": "1"}])")
                                .arg(backup, fixture)
                                .toUtf8();
    put(owed, debt);
    notes->clear();
    for (int opening = 0; opening < 2; ++opening) {
        w->LogInit(fixture);
        ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), fixture);
        ASSERT_TRUE(
            WindowDriver::waitTurning([] { return !DBModul::Compaction::program().running(); }, 20000));
        DBModul::ClearDBase();
        QFile f(owed);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the debt went with the rebuild given up";
        EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).array().size(), 1);
    }
    const QStringList told = notes->messages.filter(QStringLiteral("was given up"));
    ASSERT_EQ(told.size(), 1) << notes->messages.join(" | ").toStdString();
    EXPECT_TRUE(told[0].contains(backup)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("stays owed"))) << told[0].toStdString();
}
