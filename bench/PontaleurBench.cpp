// The keyer router's reader: 1 MB of the keyer's frames (radio bytes in every frame, keep-alive
// answers, WinKey echo) through the window's reader; and a transceiver byte's way from the keyer's
// pseudo-terminal to a peer on the logbook's link, timed byte by byte at 5,000 bytes a second.
#include "common/platform/LocalLink.h"
#include "bench/BenchMain.h"
#include "pontaleur/WinMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// One transceiver byte in frame `frame` of a sequence, as the keyer sends it.
QByteArray radioSequence(quint8 c, int frame) {
    QByteArray out;
    for (int k = 1; k < frame; ++k)
        out += QByteArray::fromRawData(k == 1 ? "\x00\x80\x80\x80" : "\x40\x80\x80\x80", 4);
    out += char((frame > 1 ? 0x40 : 0) | 0x20 | (c & 0x80 ? 0x04 : 0));
    out += char(0x80 | (c & 0x7F));
    out += char(0x80);
    out += char(0x80);
    return out;
}

QByteArray keyerInput(qsizetype size) {
    // A keep-alive answer (7E FE) and an echo 'K' in frame 3 now and then.
    const QByteArray keepAlive = QByteArray::fromHex("00808080408080FE00808080418080FE");
    const QByteArray echo = QByteArray::fromHex("0080808040808080488080CB");
    QByteArray out;
    out.reserve(size + 64);
    int i = 0;
    while (out.size() < size) {
        out += radioSequence(quint8(i * 37), 1 + i % 4);
        if (i % 97 == 0) out += keepAlive;
        if (i % 53 == 0) out += echo;
        ++i;
    }
    return out;
}

void BM_ReadOneMegabyte(benchmark::State& state) {
    pontaleur::WinMain w;
    w.TimerMicroHam->stop();
    const QByteArray input = keyerInput(1 << 20);
    for (auto _ : state) {
        w.ReadKeyerBytes(input);
        benchmark::DoNotOptimize(w.bytes);
    }
    state.SetBytesProcessed(state.iterations() * input.size());
    state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_ReadOneMegabyte)->Unit(benchmark::kMillisecond)->Iterations(20);

int openPtyMaster(QString& slave) {
    const int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) return -1;
    char name[128] = {};
    ::ptsname_r(m, name, sizeof name);
    termios t{};
    ::tcgetattr(m, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m, TCSANOW, &t);
    slave = QString::fromLocal8Bit(name);
    return m;
}

int connectTo(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void BM_RadioByteToPeer(benchmark::State& state) {
    QTemporaryDir dir;
    pontaleur::WinMain w;
    w.TimerMicroHam->stop();
    w.quitProgram = [] {};
    QString slave;
    const int master = openPtyMaster(slave);
    if (master < 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    w.FillPortList();
    w.PopPort->addItem(slave, slave);
    w.PopPort->setCurrentIndex(w.PopPort->count() - 1);
    w.PopPort_Change();
    w.IPCTalvor->setPath(dir.filePath(QStringLiteral("Talvor")));
    w.IPCTalvor->listen();
    const int peer = connectTo(w.IPCTalvor->path());
    QElapsedTimer wait;
    wait.start();
    while (!w.IPCTalvor->isConnected() && wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (peer < 0 || !w.microKeyer->isOpen() || !w.IPCTalvor->isConnected()) {
        state.SkipWithError(QStringLiteral("router not set up: peer %1, port %2 (%3), link %4")
                                .arg(peer)
                                .arg(w.microKeyer->isOpen())
                                .arg(w.microKeyer->errorString())
                                .arg(int(w.IPCTalvor->state()))
                                .toStdString()
                                .c_str());
        return;
    }
    const int count = int(state.range(0));
    std::vector<double> latencies;
    for (auto _ : state) {
        latencies.clear();
        std::atomic<bool> done{false};
        // The keyer and the peer in one thread: write a byte every 200 us, time its message.
        std::thread keyer([&] {
            using clock = std::chrono::steady_clock;
            const auto period = std::chrono::microseconds(200);
            auto next = clock::now();
            QByteArray pending;
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(next);
                next += period;
                const QByteArray seq = radioSequence(quint8('A' + i % 26), 1);
                const auto sent = clock::now();
                if (::write(master, seq.constData(), size_t(seq.size())) != seq.size()) break;
                // The message "TRX:" + byte is six bytes on the link.
                while (pending.size() < 6) {
                    pollfd p{peer, POLLIN, 0};
                    if (::poll(&p, 1, 100) <= 0) break;
                    char buf[64];
                    const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    pending.append(buf, int(n));
                }
                if (pending.size() < 6) break;
                pending.remove(0, 6);
                latencies.push_back(std::chrono::duration<double, std::milli>(clock::now() - sent).count());
            }
            done = true;
        });
        // The router idles in its event loop as in the program.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done) loop.quit();
        });
        check.start(5);
        loop.exec();
        keyer.join();
    }
    ::close(peer);
    ::close(master);
    if (latencies.size() != size_t(count)) {
        state.SkipWithError("bytes lost");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_ms"] = latencies.back();
}
BENCHMARK(BM_RadioByteToPeer)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
