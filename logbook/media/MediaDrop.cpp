#include "logbook/media/MediaDrop.h"

#include "common/platform/ChildOf.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/PrivateCopy.h"
#include "common/platform/WholeFile.h"
#include "common/ui/PictureReader.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/DBModul_MediaBlob.h"
#include "logbook/media/MediaKind.h"
#include "logbook/media/WinMedia.h"
#include "logbook/texts/Localisations.h"

#include <QFile>
#include <QFileInfo>

struct MediaDrop::Job {
    QString call, name, kind, text;
    bool isText = false;
    QDateTime utc;
    // The log the drop was made on, and its size limit then.
    QString log;
    qint64 limit = 0;
    // Opened at the drop; read on the thread into the copy.
    std::shared_ptr<WholeFile::Opened> file;
    std::shared_ptr<PrivateCopy> copy;
    PrivateCopy::Failure failure = PrivateCopy::Failure::None;
    QString why;
    // The file as it was at the drop; whether it changed before its copy was whole.
    DBModul::FileStamp dropped;
    bool changed = false;
    bool picture = false;
    // A picture by its bytes that no reader here takes: its format's name.
    QString unread;
};

namespace {

const QString kLogClosed = QStringLiteral("The log was closed before the file was stored.");

QDateTime utcNow() {
    const WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>();
    return entry ? entry->UtcNow() : QDateTime::currentDateTimeUtc();
}

} // namespace

MediaDrop& MediaDrop::of(QObject* window) {
    return ChildOf<MediaDrop>(window);
}

MediaDrop::MediaDrop(QObject* window)
    : QObject(window)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    logWatch_.setInterval(100);
    connect(&logWatch_, &QTimer::timeout, this, [this] {
        if (current_ && logGone()) thread_->stop();
    });
    // The quit ends the work under way, whenever the window itself goes.
    EndWithTheLoop(this, [this] {
        if (pending() > 0) qCWarning(lcMedia) << pending() << "dropped file(s) not stored: the program ends";
        thread_->end(kEndMs);
        if (current_) OwnedThread::LetGo(std::move(current_->copy));
        current_.reset();
        waiting_.clear();
    });
}

MediaDrop::~MediaDrop() {
    if (pending() > 0) qCWarning(lcMedia) << pending() << "dropped file(s) not stored: the window goes";
}

int MediaDrop::pending() const {
    return int(waiting_.size()) + (current_ ? 1 : 0);
}

void MediaDrop::dropFile(const QString& call, const QString& file, const QString& kind) {
    if (!DBModul::DBase()) return;
    auto job = std::make_shared<Job>();
    // Opened now, not read: a pipe or a device is refused here at once, and what is copied is the
    // file that was dropped, whatever comes under its name meanwhile.
    std::optional<WholeFile::Opened> opened = DBModul::OpenMediaFile(file, &job->limit);
    if (!opened || !DBModul::DBase()) return;
    job->file = std::make_shared<WholeFile::Opened>(std::move(*opened));
    job->dropped = DBModul::FileStamp::of(job->file->descriptor());
    job->call = call;
    job->name = QFileInfo(file).fileName();
    job->kind = kind;
    job->utc = utcNow();
    job->log = DBModul::DBase()->file();
    waiting_.push_back(std::move(job));
    next();
}

void MediaDrop::dropText(const QString& call, const QString& text) {
    if (!DBModul::DBase()) return;
    // Nothing before it: stored and told at once, as the answer to the drop.
    if (pending() == 0) {
        DBModul::SaveMedia(call, QStringLiteral("Text"), QString(), text);
        return;
    }
    auto job = std::make_shared<Job>();
    job->isText = true;
    job->call = call;
    job->name = QStringLiteral("TextClip");
    job->text = text;
    job->utc = utcNow();
    job->log = DBModul::DBase()->file();
    waiting_.push_back(std::move(job));
}

bool MediaDrop::logGone() const {
    const DBModul::LogDatabase* db = DBModul::DBase();
    return !current_ || !db || db->file() != current_->log;
}

void MediaDrop::next() {
    if (current_ || waiting_.empty()) return;
    current_ = waiting_.front();
    waiting_.pop_front();
    const std::shared_ptr<Job> job = current_;
    if (job->isText) {
        if (logGone()) return finish(DBModul::NotAddedText(job->name, kLogClosed));
        // The failure's words go into the one notice of this clip.
        QString why;
        const DBModul::MediaStored stored =
            DBModul::StoreMedia(job->call, job->name, QStringLiteral("Text"), job->text, job->utc, &why);
        if (stored == DBModul::MediaStored::NoLog) return finish(QString());
        return finish(stored == DBModul::MediaStored::Stored
                          ? Localisations::Msg_FileAdded() + QLatin1Char(' ') + job->name
                          : DBModul::NotAddedText(job->name, why));
    }
    logWatch_.start();
    const bool started = thread_->start([this, job](const OwnedThread::Job& t) -> std::function<void()> {
        job->copy = PrivateCopy::Make(*job->file, job->limit, &t.stopFlag(), &job->failure, &job->why);
        job->changed = job->copy && DBModul::ChangedWhileRead(*job->file, job->dropped, job->copy->size());
        job->file.reset();
        // A picture is told by its header, read from the copy here: none of its pixels is decoded,
        // so a header that claims more than its file holds costs nothing. Whether it can be shown
        // is the media window's to say when it is.
        if (job->copy && !job->changed && job->kind.isEmpty()) {
            QFile f(job->copy->path());
            if (f.open(QIODevice::ReadOnly)) {
                const PictureReader::Header header = PictureReader::Tell(&f);
                // A drawing refused before its size is told is a picture all the same: the
                // window says why it is not shown.
                job->picture = header.isPicture() && (!header.size.isEmpty() || !header.refused.isEmpty());
                job->unread = header.unread;
            }
        }
        return [this, job] { copied(job); };
    });
    if (!started)
        finish(DBModul::NotAddedText(job->name, QStringLiteral("No thread could be started for it.")));
}

void MediaDrop::copied(const std::shared_ptr<Job>& job) {
    if (job != current_) return;
    if (logGone()) return finish(DBModul::NotAddedText(job->name, kLogClosed));
    if (!job->copy) {
        qCWarning(lcMedia) << "attachment not stored:" << job->name << job->why;
        return finish(
            DBModul::NotAddedText(job->name, DBModul::RefusalText(job->failure, job->why, job->limit)));
    }
    if (job->changed) {
        qCWarning(lcMedia) << "attachment not stored:" << job->name << "changed while it was read";
        return finish(DBModul::NotAddedText(job->name, DBModul::ChangedWhileReadText()));
    }
    if (!job->kind.isEmpty()) return kindTold(job, job->kind);
    if (job->picture) return kindTold(job, QStringLiteral("Picture"));
    // A picture no reader here takes is no movie or sound either: told as what it is, at once.
    if (!job->unread.isEmpty()) {
        qCWarning(lcMedia) << "attachment not stored:" << job->name << "is a" << job->unread << "picture, not read here";
        return finish(DBModul::NotAddedText(job->name, PictureReader::UnreadText(job->unread)));
    }
    // Only opening it tells a movie from a sound or from a file that merely carries such a name.
    MediaKind::Probe(job->copy->path(), job->name, this,
                     [this, job](const QString& kind, const QString& why) { kindTold(job, kind, why); });
}

void MediaDrop::kindTold(const std::shared_ptr<Job>& job, const QString& kind, const QString& why) {
    if (job != current_) return;
    if (kind.isEmpty())
        return finish(DBModul::NotAddedText(job->name, why.isEmpty() ? DBModul::OfNoKindText() : why));
    if (logGone()) return finish(DBModul::NotAddedText(job->name, kLogClosed));
    job->kind = kind;
    if (kind == QLatin1String("Movie")) WinMedia::PlayMovie(job->copy);
    const bool started = thread_->start([this, job](const OwnedThread::Job& t) -> std::function<void()> {
        const DBModul::MediaWritten w = DBModul::WriteMediaFile(job->log, job->call, job->name, job->kind,
                                                                job->utc, *job->copy, &t.stopFlag());
        return [this, job, w] { written(job, int(w.outcome), w.message); };
    });
    if (!started)
        finish(DBModul::NotAddedText(job->name, QStringLiteral("No thread could be started for it.")));
}

void MediaDrop::written(const std::shared_ptr<Job>& job, int outcome, const QString& message) {
    if (job != current_) return;
    using Outcome = DBModul::MediaWritten::Outcome;
    switch (Outcome(outcome)) {
    case Outcome::Stored:
        return finish(Localisations::Msg_FileAdded() + QLatin1Char(' ') + job->name);
    case Outcome::Stopped:
        return finish(DBModul::NotAddedText(job->name, logGone() ? kLogClosed
                                                                 : QStringLiteral("The work was stopped.")));
    case Outcome::Failed:
        qCWarning(lcMedia) << "attachment not stored:" << job->name << message;
        return finish(DBModul::NotAddedText(job->name, Localisations::Msg_Databaseerror() +
                                                           QLatin1Char('\n') + message));
    }
}

void MediaDrop::finish(const QString& text) {
    logWatch_.stop();
    const bool sameLog = !logGone();
    // A large copy's close frees its blocks, which takes its time: not on the window's thread.
    if (current_) OwnedThread::LetGo(std::move(current_->copy));
    current_.reset();
    // The answer comes later than the drop: a notice, which leaves the keyboard where it is.
    if (!text.isEmpty()) Notice(text);
    if (sameLog) DBModul::RefillOpenMediaWindow();
    next();
}
