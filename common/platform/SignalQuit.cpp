#include "common/platform/SignalQuit.h"

#include "common/platform/Logging.h"
#include "common/platform/ProgramQuit.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; the handler writes to gWrite.
int gRead = -1, gWrite = -1;
struct sigaction gBefore[kSignals.size()];

extern "C" void onSignal(int signal) {
    // Only what is safe in a signal handler: one write of one byte, errno kept.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(gWrite, &byte, 1);
    errno = saved;
}

} // namespace

SignalQuit::SignalQuit(std::function<void(int)> take, QObject* parent)
    : QObject(parent)
    , take_(std::move(take)) {
    if (gWrite >= 0) {
        qCWarning(lcPlatform) << "signal quit: a handler is in place already";
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPlatform) << "signal quit: no pipe:" << strerror(errno);
        return;
    }
    gRead = fds[0];
    gWrite = fds[1];
    notifier_ = new QSocketNotifier(gRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalQuit::readPipe);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &sa, &gBefore[i]);
    installed_ = true;
}

SignalQuit::~SignalQuit() {
    if (!installed_) return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &gBefore[i], nullptr);
    delete notifier_;
    ::close(gRead);
    ::close(gWrite);
    gRead = gWrite = -1;
}

void SignalQuit::readPipe() {
    if (gRead < 0) return;
    unsigned char bytes[16];
    ssize_t n;
    while ((n = ::read(gRead, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i) {
            const int signal = int(bytes[i]);
            qCInfo(lcPlatform) << "signal" << signal << "received: quitting";
            ProgramQuit::signalled();
            if (take_) take_(signal);
        }
}

void SignalQuit::closeBoxes() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    for (int i = 0; i < 16; ++i) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || !modal->close()) break;
    }
}
