// ModemBridge: the modem scripts as XML-RPC calls to fldigi, one call in flight at a time.
#include "logbook/operating/ModemBridge.h"

#include "common/platform/HttpTransfer.h"
#include "common/platform/Logging.h"
#include "common/platform/Resets.h"
#include "logbook/operating/FLdigi.h"

#include <QTimer>
#include <QElapsedTimer>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

const Resets::Registration kReset(QStringLiteral("ModemBridge"), &ModemBridge::reset);

int hz(const QVariant& v) {
    return int(std::lround(v.toDouble()));
}

} // namespace

ModemBridge::ModemBridge() {
    setObjectName(QStringLiteral("ModemBridge"));
}

ModemBridge& ModemBridge::instance() {
    static ModemBridge* bridge = new ModemBridge();
    return *bridge;
}

void ModemBridge::reset() {
    ModemBridge& b = instance();
    ++b.generation_;
    b.queue_.clear();
    b.inFlight_ = false;
    b.transmitAsked_ = b.owed_ = false;
    if (b.retry_) b.retry_->stop();
    if (b.reply_) {
        b.reply_->abort();
        b.reply_->deleteLater();
    }
    b.rxCarrier_ = b.txCarrier_ = -1;
}

QString ModemBridge::fldigiModem(const QString& word) {
    if (word.compare(QLatin1String("WIDERTTY"), Qt::CaseInsensitive) == 0) return QStringLiteral("RTTY");
    if (word.compare(QLatin1String("BPSK"), Qt::CaseInsensitive) == 0) return QStringLiteral("BPSK31");
    return word.toUpper();
}

QList<ModemBridge::Call> ModemBridge::toneCalls(int rx, int tx) {
    rxCarrier_ = rx;
    txCarrier_ = tx;
    const Call unlock{QStringLiteral("main.set_lock"), QStringLiteral("boolean"), QStringLiteral("0")};
    auto carrier = [](int f) {
        return Call{QStringLiteral("modem.set_carrier"), QStringLiteral("i4"), QString::number(f)};
    };
    if (tx == rx) return {unlock, carrier(rx)};
    // fldigi moves only its receive frequency while its transmit lock is on: the transmit
    // frequency is set first, then locked, then the receive frequency.
    return {unlock, carrier(tx),
            Call{QStringLiteral("main.set_lock"), QStringLiteral("boolean"), QStringLiteral("1")},
            carrier(rx)};
}

QList<ModemBridge::Call> ModemBridge::callsFor(const QString& name, const QVariantList& params, bool* known) {
    if (known) *known = true;
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    auto text = [&params](int i) { return i < params.size() ? params.at(i).toString() : QString(); };
    auto call = [](const char* method, const char* type = "", const QString& arg = {}) {
        return Call{QString::fromLatin1(method), QString::fromLatin1(type), arg};
    };
    if (is("InitCocoaModem") || is("SetPSKMode"))
        return {call("modem.set_by_name", "string", fldigiModem(text(0)))};
    if (is("SetRxTones") || is("SetTxTones")) {
        if (params.size() < 2) return {};
        const int centre = int(std::lround((params.at(0).toDouble() + params.at(1).toDouble()) / 2));
        if (is("SetRxTones")) return toneCalls(centre, txCarrier_ < 0 ? centre : txCarrier_);
        return toneCalls(rxCarrier_ < 0 ? centre : rxCarrier_, centre);
    }
    if (is("SetBPSKRxTones") || is("SetBPSKTxTones")) {
        if (params.isEmpty()) return {};
        const int f = hz(params.at(0));
        if (is("SetBPSKRxTones")) return toneCalls(f, txCarrier_ < 0 ? f : txCarrier_);
        return toneCalls(rxCarrier_ < 0 ? f : rxCarrier_, f);
    }
    if (is("SetReversCocoa")) {
        // fldigi has one reverse for receiving and sending: the receive flag sets it.
        const bool rx = text(1).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        if (text(1).compare(text(2), Qt::CaseInsensitive) != 0)
            sayOnce(QStringLiteral("SetReversCocoa transmit"),
                    "fldigi reverses receiving and sending together");
        return {call("main.set_reverse", "boolean", rx ? QStringLiteral("1") : QStringLiteral("0"))};
    }
    if (is("SendTextCocoaWithoutTX")) {
        if (text(1).isEmpty()) return {};
        return {call("text.add_tx", "string", text(1))};
    }
    if (is("TXCocoa")) return {call("main.tx")};
    // Back to receive once the text before it has gone.
    if (is("RXCocoa")) return {call("text.add_tx", "string", QStringLiteral("^r"))};
    if (is("FlushCocoa")) return {call("text.clear_tx"), call("main.abort")};
    if (is("FlushRxBuffer")) return {call("text.clear_rx")};
    if (is("PollTextCocoa")) return {call("rx.get_data")};
    if (is("ReadEcho")) return {call("tx.get_data")};
    if (is("GetPTT")) return {call("main.get_trx_state")};
    if (is("GetScriptVersion") || is("GetcMVersion")) return {call("fldigi.version")};
    if (is("GetSpectrum") || is("GetNextSpectrum")) {
        sayOnce(name, "fldigi gives no spectrum over XML-RPC");
        return {};
    }
    if (is("ShowMainWindow") || is("ShowControlWindow") || is("ShowSpectrum") || is("ShowConfigPanel")) {
        sayOnce(name, "fldigi's windows are its own");
        return {};
    }
    if (is("SetReplayTime")) {
        sayOnce(name, "fldigi replays no audio over XML-RPC");
        return {};
    }
    if (known) *known = false;
    return {};
}

QString ModemBridge::answerOf(const QString& name, const QString& lastValue) {
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("PollTextCocoa") || is("ReadEcho"))
        return QString::fromLatin1(QByteArray::fromBase64(lastValue.toLatin1()));
    if (is("GetPTT")) {
        if (lastValue.isEmpty()) return {};
        return lastValue.trimmed().compare(QLatin1String("RX"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("False")
                   : QStringLiteral("True");
    }
    // The script set of this bridge answers as version 3, so the modem's version is asked too.
    if (is("GetScriptVersion")) return lastValue.isEmpty() ? QString() : QStringLiteral("3");
    if (is("GetcMVersion")) return lastValue;
    if (is("GetNextSpectrum")) return QStringLiteral("301");
    return {};
}

void ModemBridge::sayOnce(const QString& name, const char* why) {
    if (said_.contains(name)) return;
    said_ << name;
    qCInfo(lcOperating).noquote() << "modem script" << name << "does nothing:" << why;
}

void ModemBridge::returnToReceive() {
    if (!transmitAsked_ && !owed_) return;
    owed_ = true;
    // One return at a time: a retry waits for the one in flight.
    for (const Job& job : queue_)
        if (job.name == QLatin1String("ReturnToReceive")) return;
    queue_.push_back({QStringLiteral("ReturnToReceive"),
                      {Call{QStringLiteral("text.clear_tx"), {}, {}}, Call{QStringLiteral("main.abort"), {}, {}},
                       Call{QStringLiteral("main.rx"), {}, {}}},
                      {}});
    qCDebug(lcOperating) << "fldigi returned to receive";
    pump();
}

void ModemBridge::whenIdle(int limitMs, std::function<void()> then) {
    auto deadline = std::make_shared<QElapsedTimer>();
    deadline->start();
    auto check = std::make_shared<std::function<void()>>();
    *check = [this, deadline, limitMs, then = std::move(then), weak = std::weak_ptr(check)]() {
        if (idle() || deadline->elapsed() >= limitMs) {
            then();
            return;
        }
        if (auto again = weak.lock()) QTimer::singleShot(10, this, [again] { (*again)(); });
    };
    (*check)();
}

void ModemBridge::run(const QString& name, const QVariantList& params, Answer answer) {
    bool known = true;
    QList<Call> calls = callsFor(name, params, &known);
    if (name.compare(QLatin1String("TXCocoa"), Qt::CaseInsensitive) == 0) transmitAsked_ = true;
    if (!known) qCWarning(lcOperating).noquote() << "unknown modem script" << name;
    qCDebug(lcOperating).noquote() << "modem script" << name << params;
    queue_.push_back({name, std::move(calls), std::move(answer)});
    pump();
}

void ModemBridge::pump() {
    if (inFlight_ || queue_.empty()) return;
    inFlight_ = true;
    callIndex_ = 0;
    lastValue_.clear();
    // Answers never come back inside the caller's own call.
    QTimer::singleShot(0, this, [this, g = generation_] {
        if (g == generation_) sendNext();
    });
}

void ModemBridge::sendNext() {
    const Job& job = queue_.front();
    if (callIndex_ >= job.calls.size()) {
        finishJob(lastValue_);
        return;
    }
    const FLdigi::Server server = FLdigi::ServerOf(FLdigi::Host, FLdigi::Port);
    const QUrl url = FLdigi::RpcUrl(server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host, server.port);
    const Call& c = job.calls.at(callIndex_);
    // No byte for 3 s: fldigi is taken as not there.
    HttpTransfer* r = FLdigi::Post(this, url, FLdigi::RequestBody(c.method, c.type, c.argument), c.method, {}, 3000);
    reply_ = r;
    connect(r, &HttpTransfer::finished, this, [this, g = generation_, r] {
        r->deleteLater();
        if (g != generation_) return;
        if (r->error() != 0) {
            qCDebug(lcOperating) << "fldigi did not answer" << r->errorString();
            // A return to receive that did not get through is tried again until it does.
            if (queue_.front().name == QLatin1String("ReturnToReceive")) {
                if (!retry_) {
                    retry_ = new QTimer(this);
                    retry_->setSingleShot(true);
                    retry_->setInterval(kReturnRetryMs);
                    connect(retry_, &QTimer::timeout, this, [this] {
                        if (owed_) returnToReceive();
                    });
                }
                retry_->start();
            }
            // The script's other calls would fail alike.
            finishJob({});
            return;
        }
        const FLdigi::ReplyValue v = FLdigi::ReadReply(FLdigi::TakeAnswer(r).body);
        lastValue_ = v.kind == FLdigi::ReplyValue::Kind::Value ? v.text : QString();
        ++callIndex_;
        sendNext();
    });
}

void ModemBridge::finishJob(const QString& lastValue) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    if (job.name == QLatin1String("ReturnToReceive") && callIndex_ >= job.calls.size()) {
        // fldigi took the abort: it receives.
        owed_ = transmitAsked_ = false;
        if (retry_) retry_->stop();
    }
    inFlight_ = false;
    callIndex_ = 0;
    const QString answer = answerOf(job.name, lastValue);
    pump();
    if (job.answer) job.answer(answer);
}
