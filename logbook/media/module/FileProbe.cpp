#include "logbook/media/module/FileProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>

namespace {

Q_LOGGING_CATEGORY(lcProbe, "talvor.media.probe")

// The discoverer lists a file's tracks in a few kilobytes; more is no listing of a media file.
constexpr qsizetype kMaxOutput = qsizetype(1) << 20;

// The descriptor behind this process's name for a private copy ("/proc/self/fd/N"), -1 for any
// other name: the child is given that descriptor under the same number, so that the same name
// opens the same file there.
int descriptorOf(const QString& path) {
    static const QRegularExpression self(QStringLiteral("^/proc/self/fd/(\\d+)$"));
    const QRegularExpressionMatch m = self.match(path);
    bool ok = false;
    const int fd = m.hasMatch() ? m.captured(1).toInt(&ok) : -1;
    return ok ? fd : -1;
}

} // namespace

QString FileProbe::program() {
    return QStandardPaths::findExecutable(QStringLiteral("gst-discoverer-1.0"));
}

FileProbe::FileProbe(const QString& path, int timeoutMs, std::function<void(Multimedia::FileKind)> done)
    : done_(std::move(done)) {
    const QString discoverer = program();
    if (discoverer.isEmpty()) {
        qCWarning(lcProbe) << "gst-discoverer-1.0 (Debian's gstreamer1.0-plugins-base-apps) is missing: no file "
                              "can be told a movie or a sound";
        finish(Multimedia::FileKind::Neither);
        return;
    }
    child_ = new QProcess(this);
    child_->setProcessChannelMode(QProcess::SeparateChannels);
    child_->setStandardInputFile(QProcess::nullDevice());
    child_->setStandardErrorFile(QProcess::nullDevice());
    const int fd = descriptorOf(path);
    if (fd >= 0)
        child_->setChildProcessModifier([fd] {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0) ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
        });
    connect(child_, &QProcess::readyReadStandardOutput, this, [this] {
        out_ += child_->readAllStandardOutput();
        if (out_.size() <= kMaxOutput) return;
        qCDebug(lcProbe) << "the discoverer said more than a listing holds: ended";
        child_->kill();
        finish(Multimedia::FileKind::Neither);
    });
    connect(child_, &QProcess::finished, this, [this] { ended(); });
    connect(child_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        qCWarning(lcProbe) << "the discoverer cannot be started:" << child_->errorString();
        finish(Multimedia::FileKind::Neither);
    });
    // Killed at the bound, whatever it waits for (a library's lock, a file that delivers nothing).
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        qCDebug(lcProbe) << "the discoverer did not answer within its time: killed";
        child_->kill();
        finish(Multimedia::FileKind::NotInTime);
    });
    deadline_.start(qMax(0, timeoutMs));
    // Its own bound (whole seconds) ends a slow look with its error when it can, before ours kills it.
    const int seconds = qMax(1, timeoutMs / 1000);
    // A URI, so that no name is read as an option.
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    child_->start(discoverer, {QStringLiteral("-t"), QString::number(seconds), uri}, QIODevice::ReadOnly);
}

FileProbe::~FileProbe() {
    if (!child_ || child_->state() == QProcess::NotRunning) return;
    // A child still looking is killed and reaped from the event loop: its process object goes once
    // it has ended, not with the probe (which would wait for it here), or with the application
    // when the program ends first (a killed child is gone at once).
    child_->disconnect(this);
    child_->setParent(QCoreApplication::instance());
    QProcess* child = child_;
    QObject::connect(child, &QProcess::finished, child, &QObject::deleteLater);
    child->kill();
}

void FileProbe::ended() {
    out_ += child_->readAllStandardOutput();
    if (child_->exitStatus() != QProcess::NormalExit) {
        qCDebug(lcProbe) << "the discoverer ended by a signal";
        finish(Multimedia::FileKind::Neither);
        return;
    }
    const Multimedia::FileKind kind = kindOf(out_, &undecoded_);
    qCDebug(lcProbe).noquote() << "the discoverer says:" << QString::fromUtf8(out_.left(4096));
    finish(kind);
}

Multimedia::FileKind FileProbe::kindOf(const QByteArray& out, QString* undecoded) {
    // "    video #1: VP8" then its "      Width: 320" and "      Height: 240"; "    audio #2: ...".
    static const QRegularExpression stream(QStringLiteral("^\\s*([a-z]+) #\\d+:"));
    static const QRegularExpression field(QStringLiteral("^\\s*(Width|Height): (\\d+)\\s*$"));
    // Under "Missing plugins", one line for each element the file needs that this computer lacks:
    // " (gstreamer|1.0|gst-discoverer-1.0|AV1 decoder|decoder-video/x-av1)". A picture's decoder
    // missing, the library still plays the file (its sound, a black picture) and says nothing:
    // the file is told as such here. Its tracks may be listed or not.
    static const QRegularExpression missing(
        QStringLiteral("^\\s*\\(gstreamer\\|[^|]*\\|[^|]*\\|([^|]*)\\|decoder-(video/[^|,]+)[^|]*\\)\\s*$"));
    for (const QByteArray& raw : out.split('\n')) {
        const QRegularExpressionMatch m = missing.match(QString::fromUtf8(raw));
        if (!m.hasMatch()) continue;
        if (undecoded) {
            QString name = m.captured(1).trimmed();
            if (name.endsWith(QLatin1String(" decoder"))) name.chop(8);
            *undecoded = name.isEmpty() ? m.captured(2) : name;
        }
        return Multimedia::FileKind::UndecodedMovie;
    }
    bool sound = false, picture = false, inVideo = false;
    int width = 0, height = 0;
    const auto videoEnds = [&] {
        if (inVideo && width > 0 && height > 0) picture = true;
        // A picture track without a size is a movie without a picture: a sound, as the player tells it.
        if (inVideo) sound = true;
        inVideo = false;
        width = height = 0;
    };
    for (const QByteArray& raw : out.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QRegularExpressionMatch s = stream.match(line);
        if (s.hasMatch()) {
            videoEnds();
            const QString what = s.captured(1);
            inVideo = what == QLatin1String("video");
            if (what == QLatin1String("audio")) sound = true;
            continue;
        }
        const QRegularExpressionMatch f = field.match(line);
        if (inVideo && f.hasMatch()) (f.captured(1) == QLatin1String("Width") ? width : height) = f.captured(2).toInt();
    }
    videoEnds();
    if (picture) return Multimedia::FileKind::Movie;
    return sound ? Multimedia::FileKind::Sound : Multimedia::FileKind::Neither;
}

void FileProbe::finish(Multimedia::FileKind kind) {
    if (finished_) return;
    finished_ = true;
    deadline_.stop();
    QTimer::singleShot(0, this, [this, kind] {
        // The caller may delete the probe in its answer: nothing of it is touched after.
        const auto done = std::move(done_);
        if (done) done(kind);
    });
}
