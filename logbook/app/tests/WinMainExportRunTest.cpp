// Log › Export ADIF of a log too large to write at once, with the disk held: the window answers
// meanwhile, a QSO saved then is stored, a second export is refused, the file is whole; and a quit
// ends the export within its bound, leaving no file behind.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own export state.
#include "logbook/app/WinMain.h"

#include "logbook/formats/AdifFile.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDir>

#include <atomic>

#include <unistd.h>

namespace {

// A disk that takes no buffer until the test lets it (30 s at most).
std::atomic<bool> diskEntered{false}, diskReleased{false}, writerWaits{false};

void writerWaiting() {
    writerWaits = true;
}

ssize_t heldWrite(int fd, const char* data, size_t size) {
    diskEntered = true;
    for (int i = 0; i < 30000 && !diskReleased; ++i)
        ::usleep(1000);
    return ::write(fd, data, size);
}

// More than the writer's buffer, so its own thread writes to the disk.
constexpr int kQSOs = 6000;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 loggedCount(const QString& file, const QString& where = {}) {
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY, 10000);
    return db.execAndGet(("select count(*) from logbook" + where).toStdString()).getInt64();
}

} // namespace

class WinMainExportRunTest : public WinMainEntryTest {
protected:
    QString folder;

    void SetUp() override {
        WinMainEntryTest::SetUp();
        diskEntered = false;
        diskReleased = false;
        writerWaits = false;
        AdifFileWriter::SetWriteFunction(&heldWrite);
        AdifFileWriter::SetWaitObserver(&writerWaiting);
        folder = xdg.path(QStringLiteral("exports"));
        ASSERT_TRUE(QDir().mkpath(folder));
        makeLog();
        std::vector<QSO> qsos;
        for (int i = 0; i < kQSOs; ++i) {
            QSO q = dbtest::statusQso(QStringLiteral("DL%1AB").arg(i % 10), "20m", "CW", "W", "W");
            q.DateTime = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC)
                             .addSecs(qint64(i) * 60)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            q.note = QStringLiteral("QSO %1 of a log whose export takes the writer's own thread").arg(i);
            qsos.push_back(q);
        }
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos, DBModul::Upload::Later));
        DBModul::SetLogListQuery(DBModul::ViewModeQuery(0, 2024)); // every QSO
        DBModul::LogQuery();
        ASSERT_EQ(w->ListLog->rowCountShown(), kQSOs);
        showActive();
    }
    void TearDown() override {
        diskReleased = true;
        AdifFileWriter::SetWriteFunction(nullptr);
        AdifFileWriter::SetWaitObserver(nullptr);
        WinMainEntryTest::TearDown();
    }

    // The export chosen in the menu into `path`, held at its first buffer to the disk.
    void exportHeld(const QString& path) {
        notes->files.push_back(path);
        bar->action(QStringLiteral("LogExportADIF"))->trigger();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return diskEntered.load(); })) << "the export never wrote";
    }
    QStringList folderEntries() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(WinMainExportRunTest, AQSOSavedDuringAnExportIsStoredASecondExportIsRefusedAndTheFileIsWhole) {
    const QString log = DBModul::DBase()->file();
    const QString path = folder + QStringLiteral("/whole.adif");
    exportHeld(path);
    EXPECT_TRUE(w->LogExportRunning);

    // A second export meanwhile is refused before its dialog; the first goes on.
    const int beeps = notes->beeps;
    const QString second = folder + QStringLiteral("/second.adif");
    notes->files.push_back(second);
    bar->action(QStringLiteral("LogExportADIF"))->trigger();
    EXPECT_GT(notes->beeps, beeps);
    ASSERT_EQ(notes->files.size(), 1u) << "the refused export asked for a file";
    notes->files.clear();

    // The operator logs a QSO while the export's disk is held: it is stored at once.
    fillFormButCall();
    WindowDriver driver(&window());
    driver.type("EditCall", "OH2NEW");
    driver.key("EditCall", Qt::Key_Tab);
    driver.click("PushSaveQSO");
    EXPECT_EQ(loggedCount(log, QStringLiteral(" where callsign='OH2NEW'")), 1);
    EXPECT_TRUE(w->LogExportRunning);
    EXPECT_FALSE(QFileInfo::exists(path)) << "the target appeared before the export was whole";

    diskReleased = true;
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return !w->LogExportRunning; }, 60000));
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
    const QByteArray bytes = readAll(path);
    // The QSOs of the log when the export began, each whole, and nothing else in the folder.
    EXPECT_EQ(bytes.count("<eor>\r\n\r\n"), kQSOs);
    EXPECT_TRUE(bytes.endsWith("<eor>\r\n\r\n"));
    EXPECT_FALSE(bytes.contains("OH2NEW"));
    EXPECT_TRUE(bytes.contains("QSO 0 of a log"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("QSO %1 of a log").arg(kQSOs - 1).toUtf8()));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("whole.adif")});
    EXPECT_EQ(loggedCount(log), kQSOs + 1);
}

TEST_F(WinMainExportRunTest, AQuitDuringALargeExportEndsItWithinItsBoundAndLeavesNoFile) {
    const QString path = folder + QStringLiteral("/cut.adif");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier file of that name\n");
    }
    exportHeld(path);
    // The export waits for its disk: the quit must end that wait.
    ASSERT_TRUE(WindowDriver::waitUntil([] { return writerWaits.load(); }, 60000))
        << "the writer never waited";

    // The quit begins once the loop runs; the disk stays held throughout (for far longer than the
    // export's bound), so only the quit can have ended the export's wait.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(diskReleased.load());

    // As the quit ends, the export has ended: the earlier file stays as it was, and no work file is
    // left that could pass for the export (an export the quit left waiting still holds its own).
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("cut.adif")});
    EXPECT_EQ(readAll(path), QByteArray("an earlier file of that name\n"));
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
    EXPECT_TRUE(launches.launches.isEmpty());
}
