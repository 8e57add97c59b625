#include "common/platform/ProgramStart.h"

#include "common/platform/LeftRunning.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/PrivateCopy.h"
#include "common/platform/SaveFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRasterWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <utility>

namespace {

// A small window with one line of text that takes no keyboard: what a start that waits shows.
class WaitingNotice final : public QRasterWindow {
public:
    explicit WaitingNotice(const QString& text)
        : text_(text) {
        setFlags(Qt::Window | Qt::WindowDoesNotAcceptFocus);
        setTitle(QCoreApplication::applicationName());
        const QFontMetrics fm(QGuiApplication::font());
        resize(fm.horizontalAdvance(text_) + 2 * kMargin, fm.height() + 2 * kMargin);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), QGuiApplication::palette().window());
        p.setPen(QGuiApplication::palette().windowText().color());
        p.drawText(QRect(QPoint(), size()), Qt::AlignCenter, text_);
    }

private:
    static constexpr int kMargin = 16;
    QString text_;
};

} // namespace

ProgramStart::ProgramStart(const QString& program)
    : program_(program)
    , signals_([this](int signal) { take(signal); })
    , instance_(program)
    , watch_([this] {
        if (!ProgramQuit::loopRuns()) closeBoxesUntilTheLoop();
    }) {
    instance_.whileWaiting([this](bool first) { return waitStep(first); });
    // Once the quit has begun, a later start is no longer handed to this instance.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &instance_, &SingleInstance::StopServing);
}

ProgramStart::~ProgramStart() {
    // The application object goes after this: what a work left running holds of the toolkit goes
    // first.
    if (!LeftRunning::EndedWithin(LeftRunning::kEndBoundMs))
        qCWarning(lcPlatform).noquote() << LeftRunning::Count() << "work(s) still running as the program ends";
}

QString ProgramStart::waitingText(const QString& program) {
    return QStringLiteral("%1 waits for the %1 that is quitting to end (at most %2 s).")
        .arg(program)
        .arg(SingleInstance::kEndingWaitMs / 1000);
}

bool ProgramStart::waitStep(bool first) {
    if (first) {
        const QString text = waitingText(program_);
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            notice_ = std::make_unique<WaitingNotice>(text);
            notice_->show();
        }
    }
    QCoreApplication::processEvents();
    signals_.checkNow();
    return !ProgramQuit::isSignalled();
}

std::optional<int> ProgramStart::claim(const QStringList& files) {
    if (ProgramQuit::isSignalled()) return 0;
    const SingleInstance::Outcome outcome = instance_.claim(files);
    notice_.reset();
    switch (outcome) {
    case SingleInstance::Outcome::Running:
        break;
    case SingleInstance::Outcome::Forwarded:
    case SingleInstance::Outcome::Stopped:
        return 0;
    case SingleInstance::Outcome::Ending:
        MsgBox(instance_.failureText(program_));
        return 1;
    case SingleInstance::Outcome::Failed:
        MsgBox(instance_.failureText(program_));
        // A signal during the box: the start ends here, before anything is open that a quit would
        // save. One that comes without a box waits for the program's quit (setQuit).
        signals_.checkNow();
        if (ProgramQuit::isSignalled()) return 0;
        break;
    }
    // The start goes on: what an earlier run that was killed left of its private copies goes, and
    // so do the work files of its exports in the folders it exported to.
    PrivateCopy::RemoveLeftovers();
    SaveFile::removeDeadWorkFilesInWorkFolders();
    return std::nullopt;
}

void ProgramStart::setQuit(std::function<bool()> quit) {
    quit_ = std::move(quit);
}

void ProgramStart::take(int) {
    if (!ProgramQuit::loopRuns() || !quit_) {
        // A quit made before the event loop runs would be dropped by the toolkit, and start-up
        // goes on from where the signal found it: the quit waits for the loop, and start-up opens
        // no more windows (it asks ProgramQuit).
        held_ = true;
        closeBoxesUntilTheLoop();
        return;
    }
    runQuit();
}

void ProgramStart::runQuit() {
    held_ = false;
    // A quit that has ended the program already is not run again (a second signal meanwhile).
    if (!quit_ || ProgramQuit::isFinished()) return;
    // A quit declined leaves the program running as before, its questions shown again; one the
    // program's sequence has begun (or done) ends it.
    if (!quit_() && !ProgramQuit::isFinished()) ProgramQuit::decline();
}

void ProgramStart::closeBoxesUntilTheLoop() {
    SignalQuit::closeBoxes();
    if (closingBoxes_ || !QCoreApplication::instance()) return;
    closingBoxes_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool ProgramStart::eventFilter(QObject* watched, QEvent* event) {
    // A box start-up shows while the quit waits for the loop is answered with its close once its
    // own loop runs (not before it starts, which would leave that loop waiting).
    if (event->type() == QEvent::Show)
        if (auto* window = qobject_cast<QWindow*>(watched); window && window->modality() != Qt::NonModal)
            QTimer::singleShot(0, window, [window] { window->close(); });
    return QObject::eventFilter(watched, event);
}

void ProgramStart::mainWindowShown() {
    qCInfo(lcPlatform) << "start: the main window is shown";
}

int ProgramStart::run() {
    if (closingBoxes_) {
        closingBoxes_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
    }
    int code = 0;
    if (!ProgramQuit::isFinished()) {
        if (held_)
            QTimer::singleShot(0, this, [this] {
                // Unless a signal in the loop has run it first.
                if (held_) runQuit();
            });
        ProgramQuit::setLoopRunning(true);
        code = QCoreApplication::exec();
        ProgramQuit::setLoopRunning(false);
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The quit ended the program during start-up; what start-up showed after it closes the
        // ordinary way.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible()) window->close();
    }
    // The closed windows go now, while the application object they refer to still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ProgramQuit::isFinished() ? ProgramQuit::exitCode() : code;
}
