#include "common/platform/ProgramStart.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

bool gQuitBegun = false;
const Resets::Registration kReset(QStringLiteral("ProgramStart"), [] { gQuitBegun = false; });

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
    , instance_(program) {
    instance_.whileWaiting([this](bool first) { return waitStep(first); });
    // Once the quit has begun, a later start is no longer handed to this instance.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &instance_, &SingleInstance::StopServing);
}

ProgramStart::~ProgramStart() = default;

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
    return !signals_.received();
}

std::optional<int> ProgramStart::claim(const QStringList& files) {
    if (signals_.received()) return 0;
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
        if (signals_.received()) return 0;
        break;
    }
    return std::nullopt;
}

void ProgramStart::setQuit(std::function<void()> quit, bool atStartUp) {
    quit_ = std::move(quit);
    if (!quit_) {
        signals_.setQuit({});
        return;
    }
    signals_.setQuit([this, atStartUp](int) {
        if (!inLoop_ && !atStartUp) {
            // A quit made before the event loop runs would be dropped by the toolkit.
            heldForLoop_ = true;
            SignalQuit::closeBoxes();
            return;
        }
        if (quit_) quit_();
    });
}

void ProgramStart::quitBegins() {
    gQuitBegun = true;
}

bool ProgramStart::quitHasBegun() {
    return gQuitBegun;
}

void ProgramStart::mainWindowShown() {
    qCInfo(lcPlatform) << "start: the main window is shown";
}

int ProgramStart::run() {
    inLoop_ = true;
    if (std::exchange(heldForLoop_, false))
        QTimer::singleShot(0, [this] {
            quitBegins();
            if (quit_) quit_();
        });
    const int code = QCoreApplication::exec();
    inLoop_ = false;
    return code;
}
