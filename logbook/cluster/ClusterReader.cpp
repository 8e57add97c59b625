#include "logbook/cluster/ClusterReader.h"

#include "logbook/cluster/ClusterText.h"

#include <utility>

namespace {
const QByteArray kLogin("login: ");
const QByteArray kCall("enter your call");
const QByteArray kPassword("password: ");
const QByteArray kCRLF("\r\n");
// What takePartial keeps of the handed-out text: enough for a prompt cut by it to be found.
constexpr qsizetype kPromptTail = 14; // the longest prompt ("enter your call") less one byte

// Where the line's text ends, less the telnet commands a node may send after a prompt (IAC GA,
// IAC WILL ECHO: their control bytes below 32 have been dropped already).
qsizetype textEnd(const QByteArray& line) {
    qsizetype n = line.size();
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(line[i]); };
    for (;;) {
        if (n >= 2 && at(n - 2) == 0xFF && at(n - 1) >= 0xF0)
            n -= 2;
        else if (n >= 3 && at(n - 3) == 0xFF && at(n - 2) >= 0xFB)
            n -= 3;
        else
            return n;
    }
}
} // namespace

QByteArray ClusterReader::startConnection(bool autoLogin) {
    // A new connection starts a new line: what the last one left unfinished answers and blocks no
    // prompt of this one.
    QByteArray left = line_.mid(shown_);
    line_.clear();
    shown_ = 0;
    lastCR_ = false;
    pending_ = autoLogin;
    nameSent_ = loginOver_ = passwordSent_ = false;
    awaitingPause_ = false;
    nameAnswered_ = false;
    nameEnd_ = 0;
    checkedUpTo_ = 0;
    return left;
}

QByteArray ClusterReader::takePartial() {
    const QByteArray out = line_.mid(shown_);
    // A new line: only a tail stays, for a prompt the cut went through; it is judged from where the
    // prompt begins, so what was handed out before it counts for nothing.
    const qsizetype drop = qMax<qsizetype>(0, line_.size() - kPromptTail);
    line_.remove(0, drop);
    shown_ = line_.size();
    checkedUpTo_ = qMax<qsizetype>(0, checkedUpTo_ - drop);
    nameEnd_ = qMax<qsizetype>(0, nameEnd_ - drop);
    nameAnswered_ = false;
    return out;
}

void ClusterReader::feed(const QByteArray& chunk) {
    const char* p = chunk.constData();
    const qsizetype n = chunk.size();
    qsizetype runStart = -1; // start of a run of printable bytes not yet appended
    // A run holds no line end, so the prompts it completes are answered before anything that
    // follows it, wherever the read that brought it ended.
    auto flushRun = [&](qsizetype end) {
        if (runStart < 0) return;
        line_.append(p + runStart, end - runStart);
        runStart = -1;
        checkPrompts();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 32) {
            lastCR_ = false;
            if (runStart < 0) runStart = i;
            if (line_.size() + (i - runStart + 1) >= kMaxLine) {
                flushRun(i + 1);
                endLine();
            }
            continue;
        }
        flushRun(i);
        if (c == '\r' || (c == '\n' && !lastCR_)) {
            endLine();
            lastCR_ = c == '\r';
            continue;
        }
        lastCR_ = false;
    }
    flushRun(n);
    notePasswordPrompt();
}

void ClusterReader::endLine() {
    QByteArray line = shown_ > 0 ? line_.mid(shown_) : std::move(line_);
    line.append('\r');
    line_.clear();
    line_.reserve(128);
    shown_ = 0;
    nameAnswered_ = false;
    nameEnd_ = 0;
    checkedUpTo_ = 0;
    awaitingPause_ = false;
    // The node's traffic has begun: the log-in is over. Only a log-in under way (the name sent,
    // traffic before it is no part of it) looks at the line; the terminal routes every line itself.
    if (nameSent_ && !loginOver_) {
        const ClusterText::Route r = ClusterText::RouteLine(line, myCall_);
        if (r.spot || r.wwv || r.ann || !r.talkSender.isEmpty() || r.showDX) endLogin();
    }
    if (onLine) onLine(line);
}

void ClusterReader::endLogin() {
    loginOver_ = true;
    pending_ = false;
    awaitingPause_ = false;
}

bool ClusterReader::passwordMayGo() const {
    return pending_ && nameSent_ && !loginOver_ && !passwordSent_ && !password_.isEmpty();
}

void ClusterReader::notePasswordPrompt() {
    // Only the end of the line can be a prompt: the node has stopped there. Whether it waits there
    // for the answer is for the pause to tell.
    awaitingPause_ = false;
    if (!passwordMayGo()) return;
    const qsizetype end = textEnd(line_);
    const qsizetype at = end - kPassword.size();
    if (at < 0 || ClusterText::IndexOf(line_, kPassword, at) != at) return;
    const qsizetype from = passwordJudgedFrom(at);
    const QByteArray judged = line_.mid(from, end - from);
    awaitingPause_ = ClusterText::MayHoldPrompt(judged, myCall_) && !ClusterText::IsNodeMessage(judged);
}

void ClusterReader::nodePaused() {
    if (!std::exchange(awaitingPause_, false) || !passwordMayGo()) return;
    passwordSent_ = true;
    pending_ = false;
    if (send) send(password_ + kCRLF);
}

void ClusterReader::checkPrompts() {
    // Each name prompt is judged once, when its last byte has come, on the line as far as it has
    // come then: what follows in the line cannot take the answer back, and a read that ends in the
    // middle of the line cannot give one.
    qsizetype from = checkedUpTo_;
    checkedUpTo_ = line_.size();
    while (pending_ && !loginOver_) {
        // The name prompt that ends first after `from`.
        qsizetype at = -1, end = -1;
        for (const QByteArray* candidate : {&kLogin, &kCall}) {
            const qsizetype found = ClusterText::IndexOf(line_, *candidate, from - candidate->size() + 1);
            if (found >= 0 && (end < 0 || found + candidate->size() < end)) {
                at = found;
                end = found + candidate->size();
            }
        }
        if (at < 0) return;
        from = end;
        if (!ClusterText::MayHoldPrompt(line_.mid(judgedFrom(at), end - judgedFrom(at)), myCall_)) continue;
        if (nameAnswered_) continue;
        nameAnswered_ = true;
        nameEnd_ = end;
        if (connected_ && send) {
            send((logInName_.isEmpty() ? myCall_ : logInName_) + kCRLF);
            nameSent_ = true;
        }
        if (password_.isEmpty()) pending_ = false;
        if (onNamePrompt) onNamePrompt();
    }
}
