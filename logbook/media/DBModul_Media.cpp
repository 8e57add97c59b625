#include "logbook/media/DBModul_Media.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_MediaBlob.h"
#include "logbook/media/WinMedia.h"
#include "logbook/texts/Localisations.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace DBModul {
namespace {

const QString kIoException = QStringLiteral(" Input/Output Exception");

QDateTime utcNow() {
    const WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>();
    return entry ? entry->UtcNow() : QDateTime::currentDateTimeUtc();
}

void told(MediaStored stored, const QString& name, const QString& why = {}) {
    if (stored == MediaStored::NoLog) return;
    MsgBox(stored == MediaStored::Stored ? Localisations::Msg_FileAdded() + QLatin1Char(' ') + name
                                         : NotAddedText(name, why));
    RefillOpenMediaWindow();
}

} // namespace

void RefillOpenMediaWindow() {
    App* app = App::instance();
    if (app && app->WinMediaIsOpen)
        if (WinMedia* m = WinMedia::instance()) {
            const QPointer<WinMedia> window(m);
            FillMediaBox(*m->ListTable, QString(), [window] {
                if (window) window->Listed();
            });
        }
}

QString NotAddedText(const QString& name, const QString& why) {
    QString text = Localisations::Msg_FileNotAdded() + QLatin1Char(' ') + name;
    if (!why.isEmpty()) text += QLatin1Char('\n') + why;
    return text;
}

FileStamp FileStamp::of(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool ChangedWhileRead(const WholeFile::Opened& file, const FileStamp& before, qint64 copied) {
    return copied != file.size() || FileStamp::of(file.descriptor()) != before;
}

QString ChangedWhileReadText() {
    return QStringLiteral("It changed while it was read (another program wrote to it or cut it): add it "
                          "again once that program has written it whole.");
}

QString OfNoKindText() {
    return QStringLiteral("It is not a picture, a movie or a sound this computer can open.");
}

QString RefusalText(WholeFile::Refusal refusal, const QString& why, qint64 limit) {
    if (refusal == WholeFile::Refusal::TooLarge) return Localisations::Msg_Fileistoolarge_().arg(limit);
    return QStringLiteral("The file could not be read: ") + why;
}

QString RefusalText(PrivateCopy::Failure failure, const QString& why, qint64 limit) {
    switch (failure) {
    case PrivateCopy::Failure::TooLarge:
        return Localisations::Msg_Fileistoolarge_().arg(limit);
    case PrivateCopy::Failure::File:
        return QStringLiteral("The file could not be read: ") + why;
    default:
        // The folder's own sentence, or the stop's.
        return why;
    }
}

void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text) {
    const QDateTime now = utcNow();
    if (!file.isEmpty()) {
        qint64 limit = 0;
        if (const std::optional<WholeFile::Opened> opened = OpenMediaFile(file, &limit)) {
            const QString name = QFileInfo(file).fileName();
            PrivateCopy::Failure failure = PrivateCopy::Failure::None;
            QString why;
            const FileStamp before = FileStamp::of(opened->descriptor());
            const std::shared_ptr<PrivateCopy> copy =
                PrivateCopy::Make(*opened, limit, nullptr, &failure, &why);
            LogDatabase* db = DBase();
            if (!copy) {
                qCWarning(lcMedia()) << "attachment not stored:" << file << why;
                told(MediaStored::Failed, name, RefusalText(failure, why, limit));
            } else if (ChangedWhileRead(*opened, before, copy->size())) {
                qCWarning(lcMedia()) << "attachment not stored:" << file << "changed while it was read";
                told(MediaStored::Failed, name, ChangedWhileReadText());
            } else if (db) {
                const MediaWritten w = WriteMediaFile(db->file(), call, name, type, now, *copy, nullptr);
                told(w.outcome == MediaWritten::Outcome::Stored ? MediaStored::Stored : MediaStored::Failed,
                     name,
                     w.message.isEmpty()
                         ? QString()
                         : Localisations::Msg_Databaseerror() + QLatin1Char('\n') + w.message);
            }
        }
    }
    if (!text.isEmpty()) {
        const QString name = QStringLiteral("TextClip");
        QString why;
        const MediaStored stored = StoreMedia(call, name, type, text, now, &why);
        told(stored, name, why);
    }
}

std::optional<WholeFile::Opened> OpenMediaFile(const QString& file, qint64* limit) {
    *limit = MediaSizeLimit();
    if (*limit <= 0) return std::nullopt;
    WholeFile::Opened opened = WholeFile::Open(file, *limit);
    if (!opened.isOpen()) {
        qCWarning(lcMedia()) << "attachment not stored:" << file << opened.why();
        MsgBox(NotAddedText(QFileInfo(file).fileName(), RefusalText(opened.refusal(), opened.why(), *limit)));
        return std::nullopt;
    }
    return opened;
}

void FillMediaBox(const QString& call) {
    WinMedia* m = WinMedia::Show();
    if (m) FillMediaBox(*m->ListTable, call);
}

namespace {

// A list the log could not be read for (another connection held it beyond the reader's wait) is
// read again this often, for this long, and the operator told when it never could be.
constexpr int kFillRetryMs = 500;
constexpr int kFillRetryForMs = 20000;
// The read's steps (a lock's wait, the select, a pause before the next try) each see the stop
// within a few milliseconds.
constexpr int kFillEndMs = 1000;
constexpr int kFillPauseSliceMs = 10;
const char* const kFillName = "talvorMediaFill";

// The reading of one list's rows, off the window's thread: a child of the list, one read at a time,
// the newest fill winning; it ends with the list, or with the loop at a quit.
class ListFill final : public QObject {
public:
    explicit ListFill(FormList& list)
        : QObject(&list)
        , reader(this, kFillEndMs) {
        setObjectName(QLatin1String(kFillName));
        EndWithTheLoop(this, [this] { reader.end(kFillEndMs); });
    }
    OwnedThread reader;
    // The newest fill asked for, and the last one whose rows (or failure) have come.
    quint64 asked = 0, came = 0;
};

ListFill* fillOf(const FormList& list) {
    return static_cast<ListFill*>(list.findChild<QObject*>(QLatin1String(kFillName), Qt::FindDirectChildrenOnly));
}

// On the window's thread, when the read of fill `fill` has ended: the list filled with its rows
// (those asked to be deleted meanwhile left out), or the operator told that it never could be read,
// unless a newer fill was asked for, another log was opened or the window was closed meanwhile.
void filled(ListFill& f, quint64 fill, const QString& log, const std::optional<std::vector<MediaRow>>& rows,
            const std::function<void()>& then) {
    if (fill != f.asked) return;
    f.came = fill;
    auto& list = *static_cast<FormList*>(f.parent());
    LogDatabase* db = DBase();
    if (!db || db->file() != log || !list.window()->isVisible()) return;
    if (!rows) {
        qCWarning(lcMedia()) << "the attachment list of" << log << "could not be read";
        // It comes while the operator may type elsewhere: a notice, which leaves the keyboard alone.
        Notice(QStringLiteral("The attachments of %1 could not be read: the log stayed locked. Open the "
                              "Multimedia window again to list them.")
                   .arg(QDir::toNativeSeparators(log)));
        return;
    }
    const QSet<qint64> hidden = PendingMediaDeletions(log);
    list.removeAllRows();
    list.setUpdatesEnabled(false);
    for (const MediaRow& r : *rows)
        if (!hidden.contains(r.id)) list.addRow({QString::number(r.id), r.callsign, r.type, r.name, r.datetime});
    list.setUpdatesEnabled(true);
    if (then) then();
}

} // namespace

void FillMediaBox(FormList& list, const QString& call, std::function<void()> then) {
    list.removeAllRows();
    ListFill* f = fillOf(list);
    if (!f) f = new ListFill(list);
    const quint64 fill = ++f->asked;
    LogDatabase* db = DBase();
    if (!db) {
        f->came = fill;
        f->reader.stop();
        return;
    }
    const QString log = db->file();
    // Those asked to be deleted before the read are left out however late it reads; those asked
    // for while it reads, when its rows come.
    const QSet<qint64> hidden = PendingMediaDeletions(log);
    const qint64 deadline = QDeadlineTimer(kFillRetryForMs).deadline();
    f->reader.startNewest([f, fill, log, call, hidden, deadline,
                           then = std::move(then)](const OwnedThread::Job& job) -> std::function<void()> {
        std::optional<std::vector<MediaRow>> rows;
        for (;;) {
            rows = MediaRowsOfLog(log, call, hidden, job.stopFlag());
            if (rows || job.stopping() || QDeadlineTimer::current().deadline() >= deadline) break;
            for (int paused = 0; paused < kFillRetryMs && !job.stopping(); paused += kFillPauseSliceMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(kFillPauseSliceMs));
        }
        if (job.stopping()) return {};
        return [f, fill, log, rows = std::move(rows), then] { filled(*f, fill, log, rows, then); };
    });
}

bool FillingMediaBox(const FormList& list) {
    const ListFill* f = fillOf(list);
    return f && f->came != f->asked;
}

QString LoadText(qint64 id) {
    const std::optional<QByteArray> bytes = MediaContent(id);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

QString MediaCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Talvor");
}

void EmptyMediaCache() {
    QDir folder(MediaCacheFolder());
    if (!folder.exists()) return;
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.fileName().startsWith(QLatin1String("Talvor_"))) QFile::remove(f.absoluteFilePath());
}

void LoadPDF(qint64 id) {
    LogDatabase* db = DBase();
    QString path, why;
    if (!db || !OpenDB()) return;
    db->Close();
    switch (WritePDFCopy(db->file(), id, MediaCacheFolder(), &path, nullptr, &why)) {
    case MediaRead::Done:
        // The viewer reads the copy after we return, so it stays until the next start empties the folder.
        ExternalActions::openUrl(QUrl::fromLocalFile(path).toString());
        return;
    case MediaRead::NoRow:
        return;
    case MediaRead::Failed:
        qCWarning(lcMedia()) << "PDF copy not written:" << why;
        MsgBox(kIoException);
        return;
    }
}

bool SaveDataAsFile(qint64 id, const QString& path) {
    LogDatabase* db = DBase();
    if (!db || !OpenDB()) return false;
    db->Close();
    QString why;
    switch (WriteMediaContent(db->file(), id, path, nullptr, &why)) {
    case MediaRead::Done:
        return true;
    case MediaRead::NoRow:
        return false;
    case MediaRead::Failed:
        qCWarning(lcMedia()) << "attachment not saved to" << path << why;
        MsgBox(kIoException);
        return false;
    }
    return false;
}

void DeleteMediaRecord(qint64 id) {
    DeleteMediaRecords({id});
}

} // namespace DBModul
