// talvor-peer: the test peers on their own, so a person can point the programs at them.
//   talvor-peer http [--tls] [--status N] [--body TEXT] [--delay MS]
//       a web server on 127.0.0.1 answering every request alike; prints its address (and, with
//       --tls, the CA certificate to trust) and then one line per request
//   talvor-peer services [--tls]
//       the web services of the main window (look-up pages, eQSL import, Club Log, user lists, feed)
//       with their fixture answers; prints the address to set as their host, then one line per
//       request
//   talvor-peer radio <family>     a radio on a pseudo-terminal; prints the path to open
//   talvor-peer keyer [--type N] [--silent] [--radio FAMILY]
//       a microHAM keyer on a pseudo-terminal (device type N, 18 by default); prints the path to
//       open and then each channel byte the router sends
//   talvor-peer tnc     a packet-radio TNC in terminal mode on a pseudo-terminal; prints the path to
//       open, then each command ("cmd") and data line ("ch N") the program sends and its line
//       speed; lines typed on standard input go to the program, each ended by a carriage return
//   talvor-peer telnet [--call-prompt] [--password TEXT]
//       a DX-cluster node; prints its port; lines typed on standard input go to the logged-in
//       clients
//   talvor-peer smtp [--user NAME --password TEXT] [--cert FILE --key FILE] [--drop mail|data]
//       a mail server (Debian's python3-aiosmtpd); prints "PORT n", then one line per mail
#include "testing/FakeKeyer.h"
#include "testing/FakeRadio.h"
#include "testing/FakeTnc.h"
#include "testing/FakeServices.h"
#include "testing/LocalHttpServer.h"
#include "testing/SmtpPeer.h"
#include "testing/TelnetNode.h"
#include "testing/TestCa.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

int usage() {
    QTextStream(stderr) << "usage: talvor-peer http [--tls] [--status N] [--body TEXT] [--delay MS]\n"
                           "       talvor-peer services [--tls]\n"
                           "       talvor-peer radio <"
                        << FakeRadio::families().join('|')
                        << ">\n"
                           "       talvor-peer keyer [--type N] [--silent] [--radio FAMILY]\n"
                           "       talvor-peer tnc\n"
                           "       talvor-peer telnet [--call-prompt] [--password TEXT]\n"
                           "       talvor-peer smtp [--user NAME --password TEXT] [--cert FILE --key FILE] "
                           "[--drop mail|data]\n";
    return 2;
}

QString option(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// Each line typed on standard input, without its line end, until the input ends.
std::unique_ptr<QSocketNotifier> typedLines(std::function<void(const QByteArray&)> take) {
    auto input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QSocketNotifier* n = input.get();
    QObject::connect(n, &QSocketNotifier::activated, [n, take] {
        char line[1024];
        if (!std::fgets(line, sizeof line, stdin)) {
            n->setEnabled(false);
            return;
        }
        take(QByteArray(line).trimmed());
    });
    return input;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString what = args.first();

    std::unique_ptr<LocalHttpServer> http;
    std::unique_ptr<FakeServices> services;
    std::unique_ptr<FakeRadio> radio;
    std::unique_ptr<TelnetNode> node;
    std::unique_ptr<FakeTnc> tnc;
    std::unique_ptr<FakeKeyer> keyer;
    std::unique_ptr<FakeRadio> keyerRadio;
    std::unique_ptr<QSocketNotifier> input;

    if (what == QLatin1String("http") || what == QLatin1String("services")) {
        const bool tls = args.contains(QStringLiteral("--tls"));
        http = std::make_unique<LocalHttpServer>(tls ? LocalHttpServer::Scheme::Https
                                                     : LocalHttpServer::Scheme::Http);
        if (!http->isListening()) {
            QTextStream(stderr) << "cannot listen: " << http->errorString() << '\n';
            return 1;
        }
        LocalHttpServer::Reply reply = LocalHttpServer::Reply::text(
            option(args, QStringLiteral("--status"), QStringLiteral("200")).toInt(),
            option(args, QStringLiteral("--body"), QStringLiteral("ok\n")).toUtf8());
        reply.delayMs = option(args, QStringLiteral("--delay"), QStringLiteral("0")).toInt();
        if (what == QLatin1String("services"))
            services = std::make_unique<FakeServices>(*http);
        else
            http->setFallback([reply](const LocalHttpServer::Request&) { return reply; });
        QObject::connect(
            http.get(), &LocalHttpServer::requestReceived, [](const LocalHttpServer::Request& r) {
                out() << r.method << ' ' << r.path
                      << (r.query.isEmpty() ? QString()
                                            : QLatin1Char('?') + r.query.toString(QUrl::FullyEncoded))
                      << " (" << r.body.size() << " bytes)" << Qt::endl;
            });
        out() << http->url() << Qt::endl;
        if (tls) out() << "CA certificate: " << TestCa::shared().caCertificatePath() << Qt::endl;
    } else if (what == QLatin1String("radio")) {
        radio = FakeRadio::create(args.value(1));
        if (!radio) return usage();
        if (!radio->isOpen()) {
            QTextStream(stderr) << "no pseudo-terminal: " << radio->pty().errorString() << '\n';
            return 1;
        }
        QObject::connect(&radio->pty(), &PtyPair::received,
                         [](const QByteArray& bytes) { out() << "<- " << bytes.toHex(' ') << Qt::endl; });
        out() << radio->slavePath() << Qt::endl;
    } else if (what == QLatin1String("keyer")) {
        keyer = std::make_unique<FakeKeyer>();
        if (!keyer->isOpen()) {
            QTextStream(stderr) << "no pseudo-terminal: " << keyer->pty().errorString() << '\n';
            return 1;
        }
        keyer->type = option(args, QStringLiteral("--type"), QStringLiteral("18")).toInt();
        keyer->silent = args.contains(QStringLiteral("--silent"));
        if (const QString family = option(args, QStringLiteral("--radio")); !family.isEmpty()) {
            keyerRadio = FakeRadio::create(family);
            if (!keyerRadio || !keyer->attachRadio(*keyerRadio)) return usage();
        }
        QObject::connect(keyer.get(), &FakeKeyer::itemReceived, [](const FakeKeyer::Item& i) {
            static const char* const names[] = {"status", "radio", "control", "winkey", "fsk"};
            out() << names[int(i.channel)] << ' ' << QByteArray(1, char(i.value)).toHex()
                  << (i.flag ? " +" : "") << Qt::endl;
        });
        out() << keyer->slavePath() << Qt::endl;
    } else if (what == QLatin1String("tnc")) {
        tnc = std::make_unique<FakeTnc>();
        if (!tnc->isOpen()) {
            QTextStream(stderr) << "no pseudo-terminal: " << tnc->pty().errorString() << '\n';
            return 1;
        }
        QObject::connect(tnc.get(), &FakeTnc::itemReceived, [&](const FakeTnc::Item& i) {
            out() << (i.command ? QStringLiteral("cmd") : QStringLiteral("ch %1").arg(i.channel)) << ' '
                  << QString::fromLatin1(i.text) << " (" << tnc->lineSpeed() << " baud)" << Qt::endl;
        });
        input = typedLines([&](const QByteArray& line) { tnc->line(line); });
        out() << tnc->slavePath() << Qt::endl;
    } else if (what == QLatin1String("telnet")) {
        node = std::make_unique<TelnetNode>();
        if (!node->isListening()) return 1;
        if (args.contains(QStringLiteral("--call-prompt"))) node->setPrompt(TelnetNode::kCallPrompt);
        node->setPassword(option(args, QStringLiteral("--password")).toUtf8());
        input = typedLines([&](const QByteArray& line) { node->push(line); });
        out() << node->port() << Qt::endl;
    } else if (what == QLatin1String("smtp")) {
        return QProcess::execute(QStringLiteral("/usr/bin/python3"), QStringList{SmtpPeer::script()} + args.mid(1));
    } else {
        return usage();
    }
    return app.exec();
}
