// The media window's viewers: which one shows an attachment, and the picture scaled into its place.
#include "logbook/media/WinMedia.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/PrivateCopy.h"
#include "common/ui/FormList.h"
#include "common/ui/PictureReader.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/DBModul_MediaBlob.h"
#include "logbook/media/MediaPlayerView.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTextEdit>
#include <QUrl>

#include <atomic>
#include <new>

void WinMedia::showingOther() {
    ++showing_;
    // What is read for an earlier selection stops at its next step, and what it hands back is
    // not shown; a picture's decode, which has no steps but is bounded by its pixels, ends on its
    // own before the next read begins (startNewest): one read at a time, however fast the operator
    // selects, the last one selected read next. A drawing, whose draw its pixels do not bound, is
    // drawn apart from them (drawStored).
    copier_->stop();
    // A drawing has no steps: it is left to end on its own, its picture dropped.
    if (drawer_) drawer_->end(0);
}

void WinMedia::playStored(qint64 id) {
    MoviePlayer1->clear();
    const DBModul::LogDatabase* db = DBModul::DBase();
    if (!db) return;
    const QString log = db->file();
    const int showing = showing_;
    copier_->startNewest([this, log, id, showing](const OwnedThread::Job& job) -> std::function<void()> {
        QString why;
        std::shared_ptr<const PrivateCopy> copy = DBModul::CopyMediaContent(log, id, &job.stopFlag(), &why);
        return [this, copy = std::move(copy), why, showing]() mutable {
            if (showing != showing_) return OwnedThread::LetGo(std::move(copy));
            if (!copy) qCWarning(lcMedia) << "attachment cannot be played:" << why;
            MoviePlayer1->setFile(std::move(copy));
            MoviePlayer1->play();
        };
    });
}

namespace {

// A stored picture of this many bytes or fewer is read out of the log into memory on the window's
// thread (so little is read at once); a larger one is copied out off the window's thread. Either
// is decoded off it: what a decode costs follows what its decoder meets (every frame of a GIF, the
// picture an icon holds, a PNG's depth), which a few bytes can make large whatever its header
// tells, so none is quick enough for the window.
constexpr qint64 kPictureInMemory = qint64(2) << 20;

// The drawings being drawn, those left to end on their own among them.
std::atomic<int> drawingsUnderWay{0};

} // namespace

void WinMedia::showStoredPicture(qint64 id) {
    // Read at most at the size the viewer can have (its screen's): a picture too large to be held
    // whole is read at a size it can be held at, and resizes are drawn from that.
    const QScreen* s = screen();
    const QSize bound = s ? (QSizeF(s->availableSize()) * s->devicePixelRatio()).toSize() : QSize(4096, 4096);
    const DBModul::LogDatabase* db = DBModul::DBase();
    const std::optional<qint64> size = DBModul::MediaSize(id);
    if (!db || !size) return pictureRead(QImage());
    const std::function<void(bool)> observer = pictureDecodeObserver;
    const bool inMemory = *size <= kPictureInMemory;
    const QByteArray bytes = inMemory ? DBModul::MediaContent(id).value_or(QByteArray()) : QByteArray();
    const QString log = db->file();
    const int showing = showing_;
    if (inMemory && PictureReader::IsDrawing(bytes))
        return drawStored([bytes, bound](QString* why) { return PictureReader::Read(bytes, bound, -1, why); });
    copier_->startNewest([this, log, id, bound, showing, inMemory, bytes, observer](const OwnedThread::Job& job) -> std::function<void()> {
        QImage image;
        QString why;
        std::shared_ptr<const PrivateCopy> copy;
        if (!inMemory) {
            QString failure;
            copy = DBModul::CopyMediaContent(log, id, &job.stopFlag(), &failure);
            if (!copy && !job.stopping()) qCWarning(lcMedia) << "picture cannot be read:" << failure;
        }
        // Another attachment selected meanwhile: no decode for this one.
        if (job.stopping()) return {};
        if (copy) {
            QFile f(copy->path());
            if (f.open(QIODevice::ReadOnly) && PictureReader::IsDrawing(&f))
                return [this, copy = std::move(copy), bound, showing]() mutable {
                    if (showing != showing_) return OwnedThread::LetGo(std::move(copy));
                    drawStored([copy = std::move(copy), bound](QString* why) {
                        QFile f(copy->path());
                        return f.open(QIODevice::ReadOnly) ? PictureReader::Read(&f, bound, -1, why) : QImage();
                    });
                };
        }
        if (observer) observer(true);
        if (inMemory) {
            image = PictureReader::Read(bytes, bound, -1, &why);
        } else if (copy) {
            QFile f(copy->path());
            if (f.open(QIODevice::ReadOnly)) image = PictureReader::Read(&f, bound, -1, &why);
        }
        if (observer) observer(false);
        if (!why.isEmpty()) qCInfo(lcMedia) << "picture" << id << "not shown:" << why;
        return [this, image, why, showing] {
            if (showing == showing_) pictureRead(image, why);
        };
    });
}

void WinMedia::drawStored(std::function<QImage(QString* why)> read) {
    if (drawer_) drawer_->end(0);
    if (drawingsUnderWay.load() >= kMostDrawings) {
        qCInfo(lcMedia) << "a drawing is not drawn:" << drawingsUnderWay.load() << "are still being drawn";
        return pictureRead(QImage(), tr("%1 drawings selected before it are still being drawn. Select it again "
                                        "in a moment.")
                                         .arg(drawingsUnderWay.load()));
    }
    // Never waited for: not by the next selection, not by the window's close. The program's end
    // waits for it within its bound, as a drawing holds the toolkit's fonts.
    drawer_ = std::make_unique<OwnedThread>(this, 0);
    drawer_->holdsToolkitState();
    const std::function<void(bool)> observer = pictureDecodeObserver;
    const int showing = showing_;
    ++drawingsUnderWay;
    const bool started = drawer_->start(
        [this, read = std::move(read), observer, showing](const OwnedThread::Job&) -> std::function<void()> {
            QImage image;
            QString why;
            {
                struct Counted {
                    ~Counted() { --drawingsUnderWay; }
                } counted;
                if (observer) observer(true);
                image = read(&why);
                if (observer) observer(false);
            }
            if (!why.isEmpty()) qCInfo(lcMedia) << "drawing not shown:" << why;
            return [this, image, why, showing] {
                if (showing == showing_) pictureRead(image, why);
            };
        });
    if (started) return;
    --drawingsUnderWay;
    pictureRead(QImage(), tr("No thread could be started to draw it."));
}

void WinMedia::pictureRead(const QImage& image, const QString& why) {
    pic = image;
    if (!pic.isNull())
        DrawPicture();
    else if (why.isEmpty())
        ImagePicture->setText(tr("This attachment cannot be shown: it is not a picture this computer can read."));
    else
        ImagePicture->setText(tr("This picture cannot be shown. %1").arg(why));
}

void WinMedia::shownGone() {
    MoviePlayer1->clear();
    showingOther();
    shownId_ = -1;
    ImagePicture->clear();
    pic = QImage();
    TextOut->clear();
}

void WinMedia::Listed() {
    if (shownId_ < 0) return;
    for (int r = 0; r < ListTable->rowCount(); ++r)
        if (idOf(r) == shownId_) return;
    shownGone();
}

void WinMedia::ShowData(int row) {
    MoviePlayer1->stop();
    showingOther();
    const QString type = ListTable->cell(row, ColType);
    const qint64 id = idOf(row);
    auto is = [&](const char* t) { return type.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    // A PDF goes to the desktop's viewer: the viewers keep what they show.
    if (!is("PDF")) shownId_ = id;
    if (is("Picture")) {
        ImagePicture->show();
        MoviePlayer1->hide();
        TextOut->hide();
        // The previous attachment's picture never stands for this one, whether or not it draws.
        ImagePicture->clear();
        pic = QImage();
        showStoredPicture(id);
    } else if (is("Sound") || is("Movie")) {
        ImagePicture->hide();
        TextOut->hide();
        MoviePlayer1->show();
        playStored(id);
    } else if (is("Text")) {
        ImagePicture->hide();
        MoviePlayer1->hide();
        TextOut->show();
        TextOut->setPlainText(DBModul::LoadText(id));
    } else if (is("PDF")) {
        // Handed to the desktop's viewer through a private copy, written off the window's thread.
        const DBModul::LogDatabase* db = DBModul::DBase();
        if (!db) return;
        const QString log = db->file(), folder = DBModul::MediaCacheFolder();
        exportStored(
            [log, id, folder](const std::atomic<bool>& stop, QString& path, QString& why) {
                return DBModul::WritePDFCopy(log, id, folder, &path, &stop, &why);
            },
            [](DBModul::MediaRead read, const QString& path, const QString& why) {
                if (read == DBModul::MediaRead::Done) {
                    // The viewer reads the copy later: it stays until the next start empties the folder.
                    ExternalActions::openUrl(QUrl::fromLocalFile(path).toString());
                } else if (read == DBModul::MediaRead::Failed) {
                    qCWarning(lcMedia) << "PDF copy not written:" << why;
                    Notice(QStringLiteral(" Input/Output Exception"));
                }
            });
    }
}

void WinMedia::DrawPicture() {
    if (pic.isNull() || ImagePicture->isHidden()) return;
    const double W = pic.width(), H = pic.height();
    const double w = ImagePicture->width(), h = ImagePicture->height();
    if (w <= 0 || h <= 0) return;
    double tw = 0, th = 0;
    // The binding side loses 8 pixels after the scaling, whatever the picture's size.
    if (W / w < H / h) {
        const double f = H / h;
        tw = W / f - 8;
        th = h - 8;
    } else {
        const double f = W / w;
        tw = w - 8;
        th = H / f - 8;
    }
    const int targetW = int(tw), targetH = int(th);
    if (targetW < 1 || targetH < 1) return;
    try {
        const QImage scaled = pic.scaled(targetW, targetH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull()) throw std::bad_alloc();
        ImagePicture->setPixmap(QPixmap::fromImage(scaled));
    } catch (const std::bad_alloc&) {
        MsgBox(QStringLiteral("Out of Memory"));
    }
}
