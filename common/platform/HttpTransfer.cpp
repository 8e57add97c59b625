#include "common/platform/HttpTransfer.h"

#include "common/platform/CurlLibrary.h"
#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What frames the answers of one chain outside their bodies, in all.
constexpr qint64 kMaxHeaders = 256 * 1024;
// The longest wait for the connection between two looks at the stop and the idle time.
constexpr int kPollMs = 50;
// curl's receive buffer is at most this large (CURL_MAX_READ_SIZE of the version Debian ships).
constexpr qint64 kMaxBuffer = 512 * 1024;
// The longest wait of a request for the system's choice of its proxy (an auto-configuration file
// to fetch), where the request's own idle bound is not shorter.
constexpr int kChoiceMs = 15000;

std::atomic<bool>& unrunnableTold() {
    static std::atomic<bool> told{false};
    return told;
}
const Resets::Registration kReset(QStringLiteral("HttpTransfer"), [] { unrunnableTold() = false; });

// An auto-configuration file that libproxy cannot run leaves every request direct, as browsers go:
// the operator hears of it once per run, on the application's thread.
void tellUnrunnable() {
    if (unrunnableTold().exchange(true)) return;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [] {
                Notice(QStringLiteral("The proxy auto-configuration file cannot be run: web requests go "
                                      "direct, without a proxy."));
            },
            Qt::QueuedConnection);
}

std::mutex& authoritiesMutex() {
    static std::mutex m;
    return m;
}
QString& authorities() {
    static QString file;
    return file;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isTls(const QUrl& url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool sameHost(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(isTls(a) ? 443 : 80) == b.port(isTls(b) ? 443 : 80);
}

bool oneLine(const QByteArray& name, const QByteArray& value) {
    return !name.contains('\r') && !name.contains('\n') && !value.contains('\r') && !value.contains('\n') &&
           !name.contains(':') && !name.trimmed().isEmpty();
}

// What the verification of the server's certificate said, in words (OpenSSL's X509_V_ERR codes).
QString certificateWords(long verify, const QString& detail) {
    // curl checks the name itself, after a chain that verified.
    if (detail.contains(QLatin1String("subject name")) || detail.contains(QLatin1String("host name")))
        return QStringLiteral("for another host");
    switch (verify) {
    case 18: // the certificate itself is self-signed
    case 19:
        return QStringLiteral("self-signed"); // a self-signed one in its chain
    case 10:
        return QStringLiteral("expired");
    case 9:
        return QStringLiteral("not valid yet");
    case 23:
        return QStringLiteral("revoked");
    case 62:
        return QStringLiteral("for another host");
    case 2:
    case 20:
    case 21:
    case 27:
        return QStringLiteral("issued by an unknown authority");
    default:
        return detail;
    }
}

// curl's reading of a proxy in the environment for a request of `scheme`: "<scheme>_proxy" (for
// https its upper-case form too, never HTTP_PROXY, which a web server's caller may set), then
// "all_proxy" or "ALL_PROXY"; a variable set empty counts as unset, as curl's getenv has it.
QByteArray environmentProxy(const QString& scheme) {
    const QByteArray name = scheme.toLower().toLatin1() + "_proxy";
    QByteArray value = qgetenv(name.constData());
    if (value.isEmpty() && name != "http_proxy") value = qgetenv(name.toUpper().constData());
    if (value.isEmpty()) value = qgetenv("all_proxy");
    if (value.isEmpty()) value = qgetenv("ALL_PROXY");
    return value;
}

// Whether the environment sets a proxy variable for the web, HTTP_PROXY among them: where one is
// set, the environment decides for every scheme (one it names no proxy for goes direct, as curl
// goes), and the desktop's settings are not asked, HTTP_PROXY itself being read by no one.
bool environmentSetsProxy() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (!qgetenv(name).isEmpty()) return true;
    return false;
}

// A proxy address curl can carry a request through; others ("pac+http://…", "wpad://") are
// libproxy's ways of naming an auto-configuration, for the system's choice to read.
bool curlCarries(const QByteArray& proxy) {
    const qsizetype scheme = proxy.indexOf("://");
    if (scheme < 0) return true;
    const QByteArray name = proxy.left(scheme).toLower();
    return name == "http" || name == "https" || name == "socks4" || name == "socks4a" || name == "socks5" ||
           name == "socks5h";
}

// One entry of no_proxy against an address, as curl matches them: its protocol's binary form and
// an optional count of leading bits (none or 0: the whole address).
template <int Family, int Bytes>
bool addressMatches(const QByteArray& host, QByteArray entry) {
    int bits = 0;
    if (const qsizetype slash = entry.indexOf('/'); slash >= 0) {
        bits = entry.mid(slash + 1).toInt();
        entry.truncate(slash);
    }
    unsigned char a[16], b[16];
    if (inet_pton(Family, host.constData(), a) != 1 || inet_pton(Family, entry.constData(), b) != 1) return false;
    if (bits > Bytes * 8) return false;
    if (bits <= 0) bits = Bytes * 8;
    for (int i = 0; i < Bytes && bits > 0; ++i, bits -= 8) {
        const unsigned mask = bits >= 8 ? 0xffu : (0xffu << (8 - bits)) & 0xffu;
        if ((a[i] ^ b[i]) & mask) return false;
    }
    return true;
}

// One way to the server: directly, or through a proxy named as curl takes it ("http://host:port",
// "socks5h://host:port"), with the proxy's log-in where the choice came with one.
struct Route {
    bool direct = true;
    QByteArray proxy, user, password;
};

// The connection `tid` (a thread of this process) waits to read from now, or -1: the system call it
// is in, as the system tells it.
int readingFrom(int tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", tid);
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return -1;
    char line[256];
    const ssize_t n = ::read(file, line, sizeof line - 1);
    ::close(file);
    if (n <= 0) return -1;
    line[n] = 0;
    long call = -1;
    unsigned long first = 0;
    if (std::sscanf(line, "%ld %lx", &call, &first) != 2 || call != SYS_recvfrom) return -1;
    return int(first);
}

// Ends the read that the thread `tid` waits in: libproxy reads an auto-configuration file with no
// bound and goes on reading when a signal interrupts it, so its connection is shut down under it
// (it then gives the file up). The connection is taken by its file, not its number: only while the
// thread still reads from the same socket after it was taken is it shut down, so a number freed
// and given to another file meanwhile is never touched.
void endRead(int tid) {
    const int fd = readingFrom(tid);
    if (fd < 0) return;
    const int taken = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (taken < 0) return;
    struct stat now {}, held {};
    if (readingFrom(tid) == fd && ::fstat(fd, &now) == 0 && ::fstat(taken, &held) == 0 && S_ISSOCK(held.st_mode) &&
        now.st_dev == held.st_dev && now.st_ino == held.st_ino)
        ::shutdown(taken, SHUT_RDWR);
    ::close(taken);
}

// libproxy, where Qt's system choice on Linux comes from, asked on threads of this program's own:
// Qt asks it on a thread of Qt's that the program's end waits for, and libproxy fetches an
// auto-configuration file with no bound of its own, so a file that never comes would hold the quit
// and every choice after it. A thread takes one choice at a time from the queue, with a factory
// of its own (which keeps the file it fetched for its next choice); a request waits for its choice
// within its own bound, and one still unanswered then is given up: the read its thread waits in
// inside libproxy is ended (endRead), libproxy gives the file up and fetches it anew at its next
// choice, and meanwhile another thread serves what is queued. Each thread's JavaScript engine is its
// own and stays on it. The threads are never waited for: at the end each is idle or inside
// libproxy, holding nothing of anyone's; there are at most kThreads.
class LibProxyThreads {
public:
    static constexpr int kThreads = 4;
    enum class Outcome { Answered, Stopped, Late };

    // Null where the library is missing.
    static LibProxyThreads* Get() {
        static LibProxyThreads* const threads = [] {
            auto* t = new LibProxyThreads;
            if (!t->load()) {
                delete t;
                return static_cast<LibProxyThreads*>(nullptr);
            }
            return t;
        }();
        return threads;
    }

    // libproxy's answer for `url`, its entries in order (an answer of none: direct); `ran` is false
    // where libproxy could not run the auto-configuration it was given. Stopped when `stopping`
    // held first, Late when no answer came within `boundMs`.
    Outcome choose(const QUrl& url, const std::function<bool()>& stopping, int boundMs, QList<Route>& routes,
                   bool& ran) {
        auto ask = std::make_shared<Ask>();
        ask->url = url.toEncoded();
        const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
        std::unique_lock<std::mutex> lock(mutex_);
        queue_.push_back(ask);
        // A thread inside libproxy's wait takes nothing: another one serves what is queued.
        if (qsizetype(queue_.size()) > idle_ && qsizetype(servers_.size()) < kThreads) {
            auto server = std::make_shared<Server>();
            servers_.push_back(server);
            std::thread([this, server] { serve(*server); }).detach();
        }
        wake_.notify_one();
        while (!ask->done) {
            wakeAbandoned();
            const bool stop = stopping();
            if (stop || Clock::now() >= deadline) {
                std::erase(queue_, ask);
                ask->abandoned = true;
                wakeAbandoned();
                return stop ? Outcome::Stopped : Outcome::Late;
            }
            done_.wait_for(lock, std::min<Clock::duration>(std::chrono::milliseconds(kPollMs),
                                                           deadline - Clock::now()));
        }
        routes = ask->routes;
        ran = ask->ran;
        return Outcome::Answered;
    }

private:
    struct Ask {
        QByteArray url;
        QList<Route> routes;
        bool ran = true, done = false, abandoned = false;
    };
    struct Server {
        int tid = 0;
        // The choice it makes now (none while idle).
        std::shared_ptr<Ask> serving;
    };

    bool load() {
        void* library = dlopen("libproxy.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        make_ = reinterpret_cast<void* (*)()>(dlsym(library, "px_proxy_factory_new"));
        get_ = reinterpret_cast<char** (*)(void*, const char*)>(dlsym(library, "px_proxy_factory_get_proxies"));
        free_ = reinterpret_cast<void (*)(char**)>(dlsym(library, "px_proxy_factory_free_proxies"));
        return make_ && get_ && free_;
    }

    // Ends the reads of every thread still inside libproxy for a choice nobody waits for any more:
    // at every turn of a wait, as one may come to its read only after it was given up. Under the
    // mutex, which a thread takes before its next choice: the read ended is always the given-up one's.
    void wakeAbandoned() {
        for (const auto& server : servers_)
            if (server->tid && server->serving && server->serving->abandoned) endRead(server->tid);
    }

    void serve(Server& self) {
        // Made here and kept: it holds what libproxy read (the file among it) for the next choice.
        void* factory = make_();
        std::unique_lock<std::mutex> lock(mutex_);
        self.tid = int(::gettid());
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return !queue_.empty(); });
            --idle_;
            const std::shared_ptr<Ask> ask = queue_.front();
            queue_.pop_front();
            self.serving = ask;
            lock.unlock();
            QList<Route> routes;
            // None only where libproxy failed as a whole: a file whose script does not compile.
            char** proxies = factory ? get_(factory, ask->url.constData()) : nullptr;
            for (char** entry = proxies; entry && *entry; ++entry) {
                const QUrl proxy(QString::fromUtf8(*entry));
                const QString scheme = proxy.scheme().toLower();
                const QString host = proxy.host().contains(u':') ? u'[' + proxy.host() + u']' : proxy.host();
                Route route;
                route.direct = false;
                route.user = proxy.userName().toUtf8();
                route.password = proxy.password().toUtf8();
                if (scheme == QLatin1String("direct"))
                    route = Route{};
                else if (scheme == QLatin1String("http"))
                    route.proxy = QStringLiteral("http://%1:%2").arg(host).arg(proxy.port(80)).toUtf8();
                else if (scheme == QLatin1String("socks") || scheme == QLatin1String("socks5"))
                    route.proxy = QStringLiteral("socks5h://%1:%2").arg(host).arg(proxy.port(1080)).toUtf8();
                else
                    continue;
                routes << route;
            }
            if (proxies) free_(proxies);
            lock.lock();
            self.serving.reset();
            ask->routes = routes;
            ask->ran = factory && proxies;
            ask->done = true;
            done_.notify_all();
        }
    }

    void* (*make_)() = nullptr;
    char** (*get_)(void*, const char*) = nullptr;
    void (*free_)(char**) = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<Ask>> queue_;
    std::vector<std::shared_ptr<Server>> servers_;
    qsizetype idle_ = 0;
};

// The names and addresses Qt's network access never sends through a proxy.
bool isThisComputer(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.startsWith(QLatin1String("localhost."), Qt::CaseInsensitive))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Whether `list` (no_proxy's value) sends a request for `host` on `port` past the proxy, as curl's
// command reads it: "*" alone every host; entries apart by commas or blanks; a name stands for
// itself and every name under it (a leading or trailing dot aside), without regard to case; an
// address for itself or, with "/bits", its network. An entry "name:port" holds for that port only
// (curl would never match it).
bool skipsProxy(const QString& host, int port, const QByteArray& list) {
    if (list.isEmpty()) return false;
    if (list == "*") return true;
    const QByteArray name = host.toLatin1();
    unsigned char scratch[16];
    const int family = inet_pton(AF_INET, name.constData(), scratch) == 1    ? AF_INET
                       : inet_pton(AF_INET6, name.constData(), scratch) == 1 ? AF_INET6
                                                                             : 0;
    QByteArray plain = name.toLower();
    if (!family && plain.endsWith('.')) plain.chop(1);
    QByteArray spaced = list;
    spaced.replace('\t', ' ').replace(',', ' ');
    for (QByteArray entry : spaced.split(' ')) {
        if (entry.isEmpty()) continue;
        // "name:port", "address:port", "[address]:port"
        if (const qsizetype colon = entry.lastIndexOf(':');
            colon > 0 && (entry.count(':') == 1 || entry.startsWith('[')) && entry.indexOf(']') < colon) {
            bool ok = false;
            const int only = entry.mid(colon + 1).toInt(&ok);
            if (!ok || only != port) continue;
            entry.truncate(colon);
        }
        if (entry.startsWith('[') && entry.endsWith(']')) entry = entry.mid(1, entry.size() - 2);
        if (family == AF_INET) {
            if (addressMatches<AF_INET, 4>(name, entry)) return true;
            continue;
        }
        if (family == AF_INET6) {
            if (addressMatches<AF_INET6, 16>(name, entry)) return true;
            continue;
        }
        entry = entry.toLower();
        if (entry.endsWith('.')) entry.chop(1);
        if (entry.startsWith('.')) entry.remove(0, 1);
        if (entry.isEmpty()) continue;
        if (plain == entry || (plain.endsWith(entry) && plain.at(plain.size() - entry.size() - 1) == '.'))
            return true;
    }
    return false;
}

} // namespace

struct HttpTransfer::Kept {
    std::mutex mutex;
    CURLM* multi = nullptr;
    ~Kept() {
        if (multi)
            if (const CurlLibrary::Api* c = CurlLibrary::Get()) c->multi_cleanup(multi);
    }
    CURLM* take() {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(multi, nullptr);
    }
    // False when another transfer's connections are kept already: the caller lets its own go.
    bool give(CURLM* m) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (multi) return false;
        multi = m;
        return true;
    }
};

struct HttpTransfer::Job {
    struct Head {
        int status = 0;
        QByteArray reason;
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 length = -1;
        QUrl url;
    };

    // Inputs, fixed before the work starts.
    QByteArray method, url, body, caFile;
    QList<QByteArray> headerLines;
    // The way taken, and those to try in turn where its proxy cannot be reached.
    Route route;
    QList<Route> fallbacks;
    bool proxied = false, httpsStart = false;
    int maxRedirects = 0, idleMs = 0;
    qint64 maxBytes = -1, readAhead = kDefaultReadAheadBytes;
    QUrl current;
    std::shared_ptr<Kept> kept;
    // What reaches the owner, on its thread, while it has not ended the work.
    std::function<void(const Head&)> onHeaders;
    std::function<void()> onReady;
    std::function<void(qint64)> onUpload;

    // The work's own, while it runs.
    const OwnedThread::Job* work = nullptr;
    // Set by the program's quit (EndAll), for works whose owners do not end them.
    std::atomic<bool> quit{false};
    Clock::time_point lastActivity = Clock::now();
    qint64 headerBytes = 0, raw = 0, decoded = 0;
    int failCode = 0;
    QString failWords;
    int status = 0;
    QByteArray reason, statusLine;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 length = -1;
    int redirects = 0;
    // A CONNECT went out and its tunnel is not up yet: the next answer is the proxy's.
    bool awaitingTunnel = false;
    // The headers of the answer handed on came to their end.
    bool answered = false;
    int proxyStatus = 0;
    QByteArray proxyLine;
    curl_off_t lastUpload = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The body, shared with the owner.
    std::mutex mutex;
    QByteArray taken;
    bool readyPosted = false;

    // Read on the owner's thread once the work has ended.
    CURLcode result = CURLE_OK;
    long verify = 0;
    QByteArray effectiveUrl;
    QString loadFailure;

    void touch() { lastActivity = Clock::now(); }
    // Ready for the same request through the next way, the last one's proxy having been out of
    // reach: nothing of it came.
    void again() {
        route = fallbacks.takeFirst();
        proxied = !route.direct;
        result = CURLE_OK;
        errorBuffer[0] = 0;
        verify = 0;
        effectiveUrl.clear();
        awaitingTunnel = answered = false;
        status = proxyStatus = 0;
        reason.clear();
        statusLine.clear();
        proxyLine.clear();
        headers.clear();
        length = -1;
        headerBytes = raw = decoded = 0;
        lastUpload = 0;
    }
    void failWith(int code, const QString& words) {
        if (failCode) return;
        failCode = code;
        failWords = words;
    }
    QByteArray header(const QByteArray& name) const {
        for (const auto& [n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
    void post(std::function<void()> f) const {
        if (work) work->post(std::move(f));
    }
    bool stopping() const { return quit.load() || (work && work->stopping()); }
    // Asks the work to stop and wakes it from its wait for the connection, so that it ends at once.
    void stop() {
        quit = true;
        const std::lock_guard<std::mutex> lock(mutex);
        if (multi)
            if (const CurlLibrary::Api* c = CurlLibrary::Get()) c->multi_wakeup(multi);
    }
    // The work's multi handle while it waits on it (under the mutex).
    CURLM* multi = nullptr;
};

namespace {

using Job = HttpTransfer::Job;

// The choice of the connection, direct or through which proxy, made for the job's address and
// handed to curl whole (see perform): what curl then connects to is what was chosen here.
// - The application's own proxy settings (its proxy or its factory), as Qt's network access
//   follows them.
// - Else this computer ("localhost" and the loopback addresses) directly, as Qt's network access
//   goes there: a proxy elsewhere would reach its own (fldigi's answers would be lost).
// - Else, where the environment sets a proxy variable, the environment as curl's command reads it
//   for the request's scheme, no_proxy included: no proxy named for the scheme is direct. A
//   variable naming an auto-configuration ("pac+http://…") is libproxy's to read.
// - Else the system's settings as Qt reads them, through libproxy (the desktop's, an
//   auto-configuration file): its entries in order, each one tried where the one before cannot be
//   reached; an answer of none, or a file libproxy cannot run, is direct.
// False when none can carry the request, or the choice did not come within its bound.
bool chooseProxy(Job& job) {
    const QUrl& url = job.current;
    const bool tls = isTls(url);
    const QNetworkProxyQuery query(url);
    QList<QNetworkProxy> choices;
    const QByteArray named = environmentSetsProxy() ? environmentProxy(url.scheme()) : QByteArray();
    if (!QNetworkProxyFactory::usesSystemConfiguration()) {
        choices = QNetworkProxyFactory::proxyForQuery(query);
    } else if (isThisComputer(url.host())) {
        return true;
    } else if (environmentSetsProxy() && (named.isEmpty() || curlCarries(named))) {
        QByteArray skip = qgetenv("no_proxy");
        if (skip.isEmpty()) skip = qgetenv("NO_PROXY");
        if (!named.isEmpty() && !skipsProxy(url.host(), url.port(tls ? 443 : 80), skip)) {
            // In curl's own reading: a log-in in it, its scheme (plain http without one).
            job.route = Route{false, named, {}, {}};
            job.proxied = true;
        }
        return true;
    } else if (LibProxyThreads* px = LibProxyThreads::Get()) {
        // Not through the application's factory either: that one holds the toolkit's lock over the
        // whole choice, which every socket's connection would wait for meanwhile.
        QList<Route> routes;
        bool ran = true;
        const int bound = job.idleMs > 0 ? std::min(job.idleMs, kChoiceMs) : kChoiceMs;
        switch (px->choose(url, [&] { return job.stopping(); }, bound, routes, ran)) {
        case LibProxyThreads::Outcome::Stopped:
            job.failWith(QNetworkReply::OperationCanceledError, QStringLiteral("the request was cancelled"));
            return false;
        case LibProxyThreads::Outcome::Late:
            job.failWith(QNetworkReply::ProxyTimeoutError,
                         QStringLiteral("the proxy's auto-configuration did not answer within %1 s").arg(bound / 1000.0));
            return false;
        case LibProxyThreads::Outcome::Answered:
            break;
        }
        if (!ran) tellUnrunnable();
        if (!routes.isEmpty()) {
            job.route = routes.takeFirst();
            job.proxied = !job.route.direct;
            job.fallbacks = routes;
        }
        return true;
    } else {
        choices = QNetworkProxyFactory::systemProxyForQuery(query);
    }
    for (const QNetworkProxy& p : std::as_const(choices)) {
        const QString host = p.hostName().contains(u':') ? u'[' + p.hostName() + u']' : p.hostName();
        const QString address = QStringLiteral("%1:%2").arg(host).arg(p.port());
        Route route{false, {}, p.user().toUtf8(), p.password().toUtf8()};
        if (p.type() == QNetworkProxy::NoProxy) {
            route = Route{};
        } else if (p.type() == QNetworkProxy::HttpProxy || (p.type() == QNetworkProxy::HttpCachingProxy && !tls)) {
            route.proxy = (QStringLiteral("http://") + address).toUtf8();
        } else if (p.type() == QNetworkProxy::Socks5Proxy) {
            route.proxy = (QStringLiteral("socks5h://") + address).toUtf8();
        } else {
            continue;
        }
        job.route = route;
        job.proxied = !route.direct;
        return true;
    }
    return false;
}

// The works under way, for the quit's end of them. Never destroyed: a work left running may end
// while the program's statics go.
struct Running {
    std::mutex mutex;
    std::condition_variable none;
    std::vector<Job*> jobs;
};
Running& running() {
    static Running* r = new Running;
    return *r;
}

// The end of one answer's headers: an interim one, the proxy's answer to a tunnel, a redirect that
// is followed, or the answer handed on. False when the transfer is to be given up.
bool headersDone(Job& job) {
    if (job.status >= 100 && job.status < 200) return true;
    if (job.awaitingTunnel) {
        job.proxyStatus = job.status;
        job.proxyLine = job.statusLine;
        if (job.status / 100 == 2) job.awaitingTunnel = false;
        return true;
    }
    // A proxy's challenge that curl answers with the log-in, or its refusal told at the end.
    if (job.proxied && job.status == 407) {
        job.proxyStatus = job.status;
        job.proxyLine = job.statusLine;
        return true;
    }
    const QByteArray location = job.header("Location");
    if (job.maxRedirects > 0 && isRedirect(job.status) && !location.isEmpty() &&
        job.redirects < job.maxRedirects) {
        const QUrl next = job.current.resolved(QUrl::fromEncoded(location));
        // Only 307 and 308 keep the body (a form, perhaps with a password): never to another host.
        if ((job.status == 307 || job.status == 308) && !job.body.isEmpty() && !sameHost(next, job.current)) {
            job.failWith(QNetworkReply::ProtocolUnknownError,
                         QStringLiteral("a redirect to another host would carry the request's body"));
            return false;
        }
        ++job.redirects;
        job.current = next;
        return true;
    }
    if (job.maxBytes >= 0 && job.length > job.maxBytes) {
        job.failWith(HttpTransfer::kTooLarge, QStringLiteral("the answer is larger than its limit"));
        return false;
    }
    Job::Head head{job.status, job.reason, job.headers, job.length, job.current};
    job.answered = true;
    job.post([f = job.onHeaders, head] { f(head); });
    return true;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    Job& job = *static_cast<Job*>(user);
    const size_t n = size * count;
    job.touch();
    if (job.failCode) return 0;
    job.headerBytes += qint64(n);
    if (job.headerBytes > kMaxHeaders) {
        job.failWith(HttpTransfer::kTooLarge,
                     QStringLiteral("the answer's headers are larger than their limit"));
        return 0;
    }
    QByteArray line(data, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 200 OK": a new answer; its body is counted afresh.
        const qsizetype space = line.indexOf(' ');
        job.statusLine = space < 0 ? QByteArray() : line.mid(space + 1);
        const qsizetype second = job.statusLine.indexOf(' ');
        job.status = (second < 0 ? job.statusLine : job.statusLine.left(second)).toInt();
        job.reason = second < 0 ? QByteArray() : job.statusLine.mid(second + 1);
        job.headers.clear();
        job.length = -1;
        job.raw = 0;
        job.decoded = 0;
        return n;
    }
    if (line.isEmpty()) return headersDone(job) ? n : 0;
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return n; // a folded or broken line: nothing of it is relied on
    const QByteArray name = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
    job.headers.append({name, value});
    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
        for (const QByteArray& part : value.split(',')) {
            bool ok = false;
            const qint64 length = part.trimmed().toLongLong(&ok);
            if (!ok || length < 0) {
                job.failWith(QNetworkReply::ProtocolFailure,
                             QStringLiteral("the answer's length is not a number"));
                return 0;
            }
            if (job.length >= 0 && length != job.length) {
                job.failWith(
                    QNetworkReply::ProtocolFailure,
                    QStringLiteral("the answer gives two lengths (%1 and %2)").arg(job.length).arg(length));
                return 0;
            }
            job.length = length;
        }
    } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
        // curl undoes only "chunked" here, and would hand on a body still in any other coding.
        for (const QByteArray& part : value.split(',')) {
            const QByteArray coding = part.trimmed().toLower();
            if (coding.isEmpty() || coding == "chunked" || coding == "identity") continue;
            job.failWith(QNetworkReply::ProtocolFailure,
                         QStringLiteral("the answer's transfer coding \"%1\" is not understood")
                             .arg(QString::fromLatin1(coding)));
            return 0;
        }
    }
    return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    Job& job = *static_cast<Job*>(user);
    const size_t n = size * count;
    if (job.failCode) return 0;
    job.touch();
    // What curl has decoded: a small compressed answer may unpack to any size.
    job.decoded += qint64(n);
    if (job.maxBytes >= 0 && job.decoded > job.maxBytes) {
        job.failWith(HttpTransfer::kTooLarge, QStringLiteral("the answer is larger than its limit"));
        return 0;
    }
    bool post = false;
    {
        const std::lock_guard<std::mutex> lock(job.mutex);
        job.taken.append(data, qsizetype(n));
        post = !std::exchange(job.readyPosted, true);
    }
    if (post) job.post(job.onReady);
    return n;
}

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    Job& job = *static_cast<Job*>(user);
    switch (type) {
    case CURLINFO_HEADER_OUT:
        // What curl sent tells whose answer comes next, whatever was foreseen: after a CONNECT (the
        // first hop through the proxy, a redirect's, a repeat with the proxy's log-in) the proxy's.
        job.touch();
        if (size >= 8 && std::memcmp(data, "CONNECT ", 8) == 0) job.awaitingTunnel = true;
        break;
    case CURLINFO_DATA_IN:
        // The body as it came from the connection, before curl takes its chunks apart: their
        // framing costs as much as the body and counts with it.
        job.touch();
        job.raw += qint64(size);
        if (job.maxBytes >= 0 && job.raw > job.maxBytes)
            job.failWith(HttpTransfer::kTooLarge, QStringLiteral("the answer is larger than its limit"));
        break;
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_OUT:
    case CURLINFO_SSL_DATA_IN:
    case CURLINFO_SSL_DATA_OUT:
        job.touch();
        break;
    default:
        break;
    }
    return 0;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    Job& job = *static_cast<Job*>(user);
    if (job.stopping())
        job.failWith(QNetworkReply::OperationCanceledError, QStringLiteral("the request was cancelled"));
    if (job.failCode) return 1;
    if (!job.body.isEmpty() && uploaded > job.lastUpload) {
        job.lastUpload = uploaded;
        job.post([f = job.onUpload, sent = qint64(uploaded)] { f(sent); });
    }
    return 0;
}

void perform(Job& job) {
    // Loaded here, on the work's thread, at the first transfer: the window's thread never waits for it.
    const CurlLibrary::Api* c = CurlLibrary::Get(&job.loadFailure);
    CURL* e = c ? c->easy_init() : nullptr;
    if (!e) {
        job.result = CURLE_FAILED_INIT;
        return;
    }
    CURLM* m = job.kept->take();
    if (!m) m = c->multi_init();
    if (!m) {
        c->easy_cleanup(e);
        job.result = CURLE_FAILED_INIT;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(job.mutex);
        job.multi = m;
    }
    curl_slist* lines = nullptr;
    for (const QByteArray& line : std::as_const(job.headerLines))
        lines = c->slist_append(lines, line.constData());
    const auto set = [&](CURLoption option, auto value) { c->easy_setopt(e, option, value); };
    set(CURLOPT_URL, job.url.constData());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, job.errorBuffer);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure address never leads to a plain one.
    set(CURLOPT_REDIR_PROTOCOLS_STR, job.httpsStart ? "https" : "http,https");
    set(CURLOPT_FOLLOWLOCATION, job.maxRedirects > 0 ? 1L : 0L);
    // Not for none: curl counts the repeat of a request with a proxy's log-in against it too.
    if (job.maxRedirects > 0) set(CURLOPT_MAXREDIRS, long(job.maxRedirects));
    set(CURLOPT_UNRESTRICTED_AUTH, 0L);
    // Cookies live within this chain of redirects, never beyond it.
    set(CURLOPT_COOKIEFILE, "");
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.isEmpty()) set(CURLOPT_CAINFO, job.caFile.constData());
    set(CURLOPT_BUFFERSIZE, long(std::clamp<qint64>(job.readAhead, 1024, kMaxBuffer)));
    // The choice is made (chooseProxy): curl is kept from making one of its own from the
    // environment, its proxy variables and no_proxy alike.
    set(CURLOPT_NOPROXY, "");
    if (job.route.direct) {
        set(CURLOPT_PROXY, "");
    } else {
        set(CURLOPT_PROXY, job.route.proxy.constData());
        if (!job.route.user.isEmpty()) {
            set(CURLOPT_PROXYUSERNAME, job.route.user.constData());
            set(CURLOPT_PROXYPASSWORD, job.route.password.constData());
            set(CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
        }
    }
    set(CURLOPT_USERAGENT, "Mozilla/5.0");
    set(CURLOPT_HTTPHEADER, lines);
    if (job.method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else if (job.method == "GET" && job.body.isEmpty()) {
        set(CURLOPT_HTTPGET, 1L);
    } else {
        if (job.method != "POST") set(CURLOPT_CUSTOMREQUEST, job.method.constData());
        set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
        set(CURLOPT_POSTFIELDS, job.body.constData());
    }
    set(CURLOPT_HEADERFUNCTION, onHeader);
    set(CURLOPT_HEADERDATA, &job);
    set(CURLOPT_WRITEFUNCTION, onBody);
    set(CURLOPT_WRITEDATA, &job);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, onProgress);
    set(CURLOPT_XFERINFODATA, &job);
    // Not for a log: curl calls the debug function only when verbose, and that function is where
    // the body is counted as it comes off the connection (its chunks' framing with it), where idle
    // time is reset by every byte either way, and where a CONNECT sent is seen.
    set(CURLOPT_VERBOSE, 1L);
    set(CURLOPT_DEBUGFUNCTION, onDebug);
    set(CURLOPT_DEBUGDATA, &job);

    c->multi_add_handle(m, e);
    job.touch();
    bool done = false;
    for (;;) {
        int running = 0;
        if (c->multi_perform(m, &running) != CURLM_OK) break;
        int left = 0;
        while (CURLMsg* msg = c->multi_info_read(m, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
                job.result = msg->data.result;
                done = true;
            }
        if (done || running == 0) break;
        if (job.stopping()) {
            job.failWith(QNetworkReply::OperationCanceledError, QStringLiteral("the request was cancelled"));
            break;
        }
        if (job.failCode) break;
        if (job.idleMs > 0 && Clock::now() - job.lastActivity > std::chrono::milliseconds(job.idleMs)) {
            job.failWith(QNetworkReply::TimeoutError,
                         QStringLiteral("no data within %1 s").arg(job.idleMs / 1000.0));
            break;
        }
        c->multi_poll(m, nullptr, 0, kPollMs, nullptr);
    }
    if (!done && !job.failCode)
        job.failWith(QNetworkReply::UnknownNetworkError, QStringLiteral("the transfer failed"));
    c->easy_getinfo(e, CURLINFO_SSL_VERIFYRESULT, &job.verify);
    char* effective = nullptr;
    if (c->easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        job.effectiveUrl = effective;
    {
        const std::lock_guard<std::mutex> lock(job.mutex);
        job.multi = nullptr;
    }
    // An answer not read to its end closes its connection here; a whole one stays for the next.
    c->multi_remove_handle(m, e);
    c->easy_cleanup(e);
    c->slist_free_all(lines);
    if (!job.kept->give(m)) c->multi_cleanup(m);
}

// The request through the way chosen and, where its proxy cannot be reached before anything came
// (its port closed, its name unknown), through each next one in turn.
void carry(Job& job) {
    perform(job);
    while (!job.fallbacks.isEmpty() && job.proxied && !job.failCode && job.loadFailure.isEmpty() &&
           job.redirects == 0 && job.status == 0 && !job.stopping() &&
           (job.result == CURLE_COULDNT_CONNECT || job.result == CURLE_COULDNT_RESOLVE_PROXY)) {
        job.again();
        perform(job);
    }
}

// The outcome of an ended transfer: 0 or a code of QNetworkReply's, with words.
int outcome(const Job& job, QString& words, QString& certificate) {
    if (!job.loadFailure.isEmpty()) {
        words = job.loadFailure;
        return QNetworkReply::UnknownNetworkError;
    }
    const QString detail = QString::fromUtf8(job.errorBuffer);
    if (job.failCode) {
        words = job.failWords;
        return job.failCode;
    }
    const QString proxyWords = QString::fromLatin1(job.proxyLine);
    if (job.result != CURLE_OK && job.awaitingTunnel && job.proxyStatus > 0) {
        if (job.proxyStatus == 407) {
            words = QStringLiteral("the proxy asks for a log-in: ") + proxyWords;
            return QNetworkReply::ProxyAuthenticationRequiredError;
        }
        words = QStringLiteral("the proxy refused the tunnel: ") + proxyWords;
        return QNetworkReply::ProxyConnectionRefusedError;
    }
    switch (job.result) {
    case CURLE_OK:
        if (job.proxied && job.status == 407) {
            words = QStringLiteral("the proxy asks for a log-in: ") + proxyWords;
            return QNetworkReply::ProxyAuthenticationRequiredError;
        }
        if (job.status == 0) {
            words = QStringLiteral("the answer is no HTTP answer");
            return QNetworkReply::ProtocolFailure;
        }
        // curl calls a status line with no end of headers after it (the connection closed, or a
        // line of a NUL byte) a whole answer.
        if (!job.answered) {
            words = QStringLiteral("the answer ended within its headers");
            return QNetworkReply::ProtocolFailure;
        }
        return 0;
    case CURLE_URL_MALFORMAT:
        words = QStringLiteral("the address is not valid: ") + detail;
        return QNetworkReply::ProtocolUnknownError;
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (detail.contains(QLatin1String("HTTP/0.9"))) {
            words = QStringLiteral("the answer is no HTTP answer");
            return QNetworkReply::ProtocolFailure;
        }
        if (job.httpsStart && job.redirects > 0) {
            words = QStringLiteral("a redirect from https to plain http");
            return QNetworkReply::InsecureRedirectError;
        }
        words = QStringLiteral("a redirect to another scheme");
        return QNetworkReply::ProtocolUnknownError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        words = QStringLiteral("the proxy was not found: ") + detail;
        return QNetworkReply::ProxyNotFoundError;
    case CURLE_COULDNT_RESOLVE_HOST:
        words = QStringLiteral("host not found");
        return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_CONNECT:
        if (job.proxied) {
            words = QStringLiteral("the proxy refused the connection: ") + detail;
            return QNetworkReply::ProxyConnectionRefusedError;
        }
        words = QStringLiteral("the connection was refused");
        return QNetworkReply::ConnectionRefusedError;
    case CURLE_OPERATION_TIMEDOUT:
        words = QStringLiteral("the server stopped answering");
        return QNetworkReply::TimeoutError;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
        certificate = certificateWords(job.verify, detail);
        words = QStringLiteral("the server's certificate is not trusted") +
                (certificate.isEmpty() ? QString() : QStringLiteral(": ") + certificate);
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_TOO_MANY_REDIRECTS:
        words = QStringLiteral("too many redirects");
        return QNetworkReply::TooManyRedirectsError;
    case CURLE_BAD_CONTENT_ENCODING:
        words = QStringLiteral("the answer's content coding is not understood");
        return QNetworkReply::ProtocolFailure;
    case CURLE_WEIRD_SERVER_REPLY:
        words = detail.contains(QLatin1String("Nul byte"), Qt::CaseInsensitive)
                    ? QStringLiteral("a header of the answer holds a NUL byte")
                    : QStringLiteral("the answer is no HTTP answer");
        return QNetworkReply::ProtocolFailure;
    case CURLE_OUT_OF_MEMORY:
        // What curl says when a header line passes its own bound (100 KiB).
        words = QStringLiteral("a line of the answer is too long");
        return QNetworkReply::ProtocolFailure;
    case CURLE_GOT_NOTHING:
        words = QStringLiteral("the connection was closed");
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_PARTIAL_FILE:
        words = job.answered ? QStringLiteral("the answer broke off")
                             : QStringLiteral("the answer broke off within its headers");
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        if (detail.contains(QLatin1String("chunk"), Qt::CaseInsensitive)) {
            words = QStringLiteral("the answer's chunks are broken");
            return QNetworkReply::ProtocolFailure;
        }
        words = !job.status    ? QStringLiteral("the connection was closed")
                : job.answered ? QStringLiteral("the answer broke off")
                               : QStringLiteral("the answer broke off within its headers");
        return QNetworkReply::RemoteHostClosedError;
    default:
        words = detail.isEmpty() ? QStringLiteral("a network error") : detail;
        return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

bool HttpTransfer::EndAll(int ms) {
    Running& r = running();
    std::unique_lock<std::mutex> lock(r.mutex);
    for (Job* job : r.jobs)
        job->stop();
    return r.none.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [&] { return r.jobs.empty(); });
}

void HttpTransfer::SetExtraAuthorities(const QString& pemFile) {
    const std::lock_guard<std::mutex> lock(authoritiesMutex());
    authorities() = pemFile;
}

QString HttpTransfer::ExtraAuthorities() {
    const std::lock_guard<std::mutex> lock(authoritiesMutex());
    return authorities();
}

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent)
    , kept_(std::make_shared<Kept>()) {}

HttpTransfer::~HttpTransfer() {
    // The work is woken and asked to stop (see dropWork): it holds only its job and the kept
    // connections, never this object.
    dropWork();
}

QByteArray HttpTransfer::header(const QByteArray& name) const {
    for (const auto& [n, value] : headers_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QByteArray HttpTransfer::readAll() {
    if (!job_) return {};
    const std::lock_guard<std::mutex> lock(job_->mutex);
    job_->readyPosted = false;
    return std::exchange(job_->taken, {});
}

void HttpTransfer::dropWork() {
    if (work_) {
        // Woken from its wait, the work ends within a moment and its thread is joined; one still
        // inside a step of curl's after the bound (a name look-up of the system's) is left to end
        // on its own.
        if (job_) job_->stop();
        work_->end(kDropMs);
        work_.reset();
    }
    job_.reset();
}

void HttpTransfer::abort() {
    dropWork();
    running_ = false;
}

void HttpTransfer::giveUp(int code, const QString& words) {
    if (!running_) return;
    dropWork();
    fail(code, words);
}

void HttpTransfer::fail(int code, const QString& words) {
    running_ = false;
    finished_ = true;
    error_ = code;
    errorString_ = words;
    emit finished();
}

void HttpTransfer::start(const Request& request) {
    abort();
    finished_ = false;
    status_ = 0;
    reason_.clear();
    headers_.clear();
    contentLength_ = -1;
    url_ = request.url;
    error_ = 0;
    errorString_.clear();
    certificateWords_.clear();
    running_ = true;

    auto job = std::make_shared<Job>();
    job_ = job;
    const auto later = [this, job](int code, const QString& words) {
        // After the caller's command has returned, as any other failure.
        QTimer::singleShot(0, this, [this, job, code, words] {
            if (job == job_) fail(code, words);
        });
    };
    const QUrl& url = request.url;
    if (!isWeb(url)) {
        later(QNetworkReply::ProtocolUnknownError, QStringLiteral("not a web address"));
        return;
    }
    if (!url.isValid() || url.host().isEmpty()) {
        later(QNetworkReply::ProtocolUnknownError,
              QStringLiteral("the address is not valid: ") +
                  (url.isValid() ? QStringLiteral("it names no host") : url.errorString()));
        return;
    }
    const bool tls = isTls(url);
    job->httpsStart = tls;
    // Never a log-in in the address: it would go as the server's authentication.
    job->url = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded();
    job->current = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    job->method = request.method.toUpper();
    job->body = request.body;
    job->maxRedirects = std::max(0, request.maxRedirects);
    job->idleMs = request.idleMs;
    job->maxBytes = request.maxBytes;
    job->readAhead = request.readAheadBytes > 0 ? request.readAheadBytes : kDefaultReadAheadBytes;
    job->caFile = ExtraAuthorities().toLocal8Bit();
    job->kept = kept_;
    for (const auto& [name, value] : request.headers) {
        const QByteArray lower = name.trimmed().toLower();
        // What frames the exchange is curl's own; a line break would start a header of its own.
        if (lower == "content-length" || lower == "connection" || lower == "transfer-encoding" ||
            lower == "expect" || !oneLine(name, value))
            continue;
        // "Name;" is curl's way to send a header with no value ("Name:" would remove it).
        job->headerLines << (value.isEmpty() ? name.trimmed() + ';' : name.trimmed() + ": " + value);
    }
    // curl would ask whether a larger body may come and wait for the answer.
    job->headerLines << "Expect:";
    job->onHeaders = [this](const Job::Head& head) {
        status_ = head.status;
        reason_ = head.reason;
        headers_ = head.headers;
        contentLength_ = head.length;
        url_ = head.url;
        emit headersReceived();
    };
    job->onReady = [this] { emit readyRead(); };
    job->onUpload = [this, total = qint64(request.body.size())](qint64 sent) {
        emit uploadProgress(std::min(sent, total), total);
    };
    work_ = std::make_unique<OwnedThread>(this, kEndMs);
    // The work holds the job only; `this` is used by what it hands back, on this object's thread,
    // which arrives only while this object has not ended the work.
    static bool endsWithTheLoop = false;
    if (!std::exchange(endsWithTheLoop, true))
        if (QCoreApplication* app = QCoreApplication::instance()) EndWithTheLoop(app, [] { EndAll(kEndMs); });
    const bool started = work_->start([this, job](const OwnedThread::Job& work) -> std::function<void()> {
        Running& r = running();
        {
            const std::lock_guard<std::mutex> lock(r.mutex);
            r.jobs.push_back(job.get());
        }
        job->work = &work;
        // The proxy is chosen here, not on the caller's thread: the system's choice may fetch an
        // auto-configuration file from the network.
        if (chooseProxy(*job))
            carry(*job);
        else
            job->failWith(QNetworkReply::ProxyNotFoundError, QStringLiteral("no proxy can carry the request"));
        job->work = nullptr;
        {
            const std::lock_guard<std::mutex> lock(r.mutex);
            std::erase(r.jobs, job.get());
            if (r.jobs.empty()) r.none.notify_all();
        }
        return [this, job] { ended(job); };
    });
    if (!started) {
        work_.reset();
        later(QNetworkReply::UnknownNetworkError, QStringLiteral("the transfer could not be started"));
    }
}

void HttpTransfer::ended(const std::shared_ptr<Job>& job) {
    if (job != job_) return;
    QString words, certificate;
    const int code = outcome(*job, words, certificate);
    if (!job->effectiveUrl.isEmpty()) url_ = QUrl::fromEncoded(job->effectiveUrl);
    if (job->failCode == kTooLarge) {
        // Nothing past the limit is handed on.
        const std::lock_guard<std::mutex> lock(job->mutex);
        job->taken.clear();
    }
    certificateWords_ = certificate;
    running_ = false;
    finished_ = true;
    error_ = code;
    errorString_ = words;
    emit finished();
}
