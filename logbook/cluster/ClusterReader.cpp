#include "logbook/cluster/ClusterReader.h"

#include "logbook/cluster/ClusterText.h"

#include <utility>

namespace {
const QByteArray kLogin("login: ");
const QByteArray kCall("enter your call");
const QByteArray kCallSign("enter your callsign");
const QByteArray kPassword("password: ");
const QByteArray kCRLF("\r\n");
// What takePartial keeps of the handed-out text: enough for a prompt cut by it to be found.
constexpr qsizetype kPromptTail = 18; // the longest prompt ("enter your callsign") less one byte

inline unsigned char byteAt(const QByteArray& line, qsizetype i) {
    return static_cast<unsigned char>(line[i]);
}

// The length of a telnet command ending at `n` (IAC GA, IAC WILL ECHO: their control bytes below
// 32 have been dropped already), or 0.
qsizetype telnetCommandBefore(const QByteArray& line, qsizetype n) {
    if (n >= 2 && byteAt(line, n - 2) == 0xFF && byteAt(line, n - 1) >= 0xF0) return 2;
    if (n >= 3 && byteAt(line, n - 3) == 0xFF && byteAt(line, n - 2) >= 0xFB) return 3;
    return 0;
}

// Where the line's text ends, less the telnet commands a node may send after a prompt.
qsizetype textEnd(const QByteArray& line) {
    qsizetype n = line.size();
    while (const qsizetype k = telnetCommandBefore(line, n))
        n -= k;
    return n;
}

// The same for the text before `n`, less the blanks and colons that may stand after a name prompt
// too.
qsizetype nameTextEnd(const QByteArray& line, qsizetype n) {
    for (;;) {
        if (n > 0 && (line[n - 1] == ' ' || line[n - 1] == ':'))
            --n;
        else if (const qsizetype k = telnetCommandBefore(line, n))
            n -= k;
        else
            return n;
    }
}

// Whether `prompt` stands in the line at `at`, before `n`.
bool promptAt(const QByteArray& line, const QByteArray& prompt, qsizetype at, qsizetype n) {
    return at >= 0 && at + prompt.size() <= n && ClusterText::IndexOf(line, prompt, at) == at;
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
    nameDone_ = nameSent_ = loginOver_ = passwordSent_ = false;
    awaiting_ = Awaiting::None;
    nameEnd_ = 0;
    return left;
}

QByteArray ClusterReader::takePartial() {
    const QByteArray out = line_.mid(shown_);
    // A new line: only a tail stays, for a prompt the cut went through; it is judged from where the
    // prompt begins, so what was handed out before it counts for nothing.
    const qsizetype drop = qMax<qsizetype>(0, line_.size() - kPromptTail);
    line_.remove(0, drop);
    shown_ = line_.size();
    nameEnd_ = qMax<qsizetype>(0, nameEnd_ - drop);
    return out;
}

void ClusterReader::feed(const QByteArray& chunk) {
    lastChunkAt_ = clock ? clock() : Steady::now();
    const char* p = chunk.constData();
    const qsizetype n = chunk.size();
    qsizetype runStart = -1; // start of a run of printable bytes not yet appended
    auto flushRun = [&](qsizetype end) {
        if (runStart < 0) return;
        line_.append(p + runStart, end - runStart);
        runStart = -1;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 32) {
            lastCR_ = false;
            if (runStart < 0) runStart = i;
            if (line_.size() + (i - runStart + 1) >= kMaxLine) {
                flushRun(i + 1);
                endLine(false);
            }
            continue;
        }
        flushRun(i);
        if (c == '\r' || (c == '\n' && !lastCR_)) {
            endLine(true);
            lastCR_ = c == '\r';
            continue;
        }
        lastCR_ = false;
    }
    flushRun(n);
    notePrompt();
}

void ClusterReader::endLine(bool lineEnd) {
    // A name prompt that the line end follows at once is answered before the line goes on; a line
    // cut at the length cap has not ended.
    if (lineEnd && nameMayGo() && namePromptAtEnd()) answerName();
    QByteArray line = shown_ > 0 ? line_.mid(shown_) : std::move(line_);
    line.append('\r');
    line_.clear();
    line_.reserve(128);
    shown_ = 0;
    nameEnd_ = 0;
    awaiting_ = Awaiting::None;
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
    awaiting_ = Awaiting::None;
}

bool ClusterReader::nameMayGo() const {
    return pending_ && !loginOver_ && !nameDone_;
}

bool ClusterReader::passwordMayGo() const {
    return pending_ && nameSent_ && !loginOver_ && !passwordSent_ && !password_.isEmpty();
}

qsizetype ClusterReader::namePromptEndingAt(qsizetype n) const {
    const qsizetype end = nameTextEnd(line_, n);
    // "login: " has its colon and blank in the text skipped; the call prompts end in a letter.
    qsizetype at = -1, promptEnd = -1;
    if (promptAt(line_, kLogin, end - (kLogin.size() - 2), n)) {
        at = end - (kLogin.size() - 2);
        promptEnd = at + kLogin.size();
    } else {
        for (const QByteArray* p : {&kCall, &kCallSign})
            if (promptAt(line_, *p, end - p->size(), n)) {
                at = end - p->size();
                promptEnd = end;
            }
    }
    if (at < 0) return -1;
    const qsizetype from = judgedFrom(at);
    return ClusterText::MayHoldPrompt(line_.mid(from, promptEnd - from), myCall_) ? at : -1;
}

bool ClusterReader::nameAndPasswordPromptsAtEnd() const {
    const qsizetype end = textEnd(line_);
    const qsizetype password = end - kPassword.size();
    if (!promptAt(line_, kPassword, password, end)) return false;
    const qsizetype name = namePromptEndingAt(password);
    if (name < 0) return false;
    const qsizetype from = judgedFrom(name);
    const QByteArray judged = line_.mid(from, end - from);
    return ClusterText::MayHoldPrompt(judged, myCall_) && !ClusterText::IsNodeMessage(judged);
}

bool ClusterReader::passwordPromptAtEnd() const {
    const qsizetype end = textEnd(line_);
    const qsizetype at = end - kPassword.size();
    if (!promptAt(line_, kPassword, at, end)) return false;
    const qsizetype from = passwordJudgedFrom(at);
    const QByteArray judged = line_.mid(from, end - from);
    return ClusterText::MayHoldPrompt(judged, myCall_) && !ClusterText::IsNodeMessage(judged);
}

void ClusterReader::notePrompt() {
    // Only the end of the line can be a prompt: the node has stopped there. Whether it waits there
    // for the answer is for the pause to tell.
    awaiting_ = Awaiting::None;
    if (nameMayGo() && namePromptAtEnd())
        awaiting_ = Awaiting::Name;
    else if (nameMayGo() && nameAndPasswordPromptsAtEnd())
        awaiting_ = Awaiting::NameAndPassword;
    else if (passwordMayGo() && passwordPromptAtEnd())
        awaiting_ = Awaiting::Password;
}

int ClusterReader::nodePaused() {
    if (awaiting_ == Awaiting::None) return 0;
    // A timer may fire before its time: the node's silence is what counts.
    using namespace std::chrono;
    const auto silent = (clock ? clock() : Steady::now()) - lastChunkAt_;
    if (silent < milliseconds(pauseMs_))
        return int(ceil<milliseconds>(milliseconds(pauseMs_) - silent).count());
    switch (std::exchange(awaiting_, Awaiting::None)) {
    case Awaiting::Name:
        if (nameMayGo()) answerName();
        break;
    case Awaiting::NameAndPassword:
        if (!nameMayGo()) break;
        answerName();
        answerPassword();
        break;
    case Awaiting::Password:
        answerPassword();
        break;
    case Awaiting::None:
        break;
    }
    return 0;
}

void ClusterReader::answerPassword() {
    if (!passwordMayGo()) return;
    passwordSent_ = true;
    pending_ = false;
    if (send) send(password_ + kCRLF);
}

void ClusterReader::answerName() {
    nameDone_ = true;
    nameEnd_ = line_.size();
    if (connected_ && send) {
        send((logInName_.isEmpty() ? myCall_ : logInName_) + kCRLF);
        nameSent_ = true;
    }
    if (password_.isEmpty()) pending_ = false;
    if (onNamePrompt) onNamePrompt();
}
