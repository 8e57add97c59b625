#include "logbook/cluster/ClusterReader.h"

#include "logbook/cluster/ClusterText.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <iterator>
#include <utility>

namespace {
const QByteArray kLogin("login: ");
const QByteArray kCall("enter your call");
const QByteArray kCallSign("enter your callsign");
const QByteArray kPassword("password");
const QByteArray kCRLF("\r\n");
// Before the name prompt only this word may stand in its line.
const QByteArray kPlease("please");
// The words a node asks for the password with before its prompt ("Hello K1XYZ, please enter the
// node password: "): a greeting, and the asking words proper. With the operator's own call they
// are all a node says there; a station's line says more (a sender's call and a colon, "de", "what
// is"), and a chat or conference mode shows it to others.
const QByteArray kAskingWords[] = {"hello", "hi",      "hallo",     "hey",     "welcome", "greetings",
                                   "good",  "morning", "afternoon", "evening", "day",     "please",
                                   "enter", "type",    "the",       "your",    "node"};
constexpr size_t kAskingWordCount = std::size(kAskingWords);
// The names of the node or its program a node puts right before "password" ("DXSpider password: ",
// "Cluster password: "): one word each, as a node's software names itself.
const QByteArray kNodeNames[] = {"cluster",   "dxcluster",  "dx-cluster", "ar-cluster",
                                 "arcluster", "cc-cluster", "cccluster",  "dxspider",
                                 "spider",    "clx",        "dxnet"};
// "Password for K1XYZ: ": the node names whom it asks.
const QByteArray kFor("for");

// Telnet's command byte, and the commands whose next byte is an option (WILL, WONT, DO, DONT).
constexpr unsigned char kIAC = 0xFF, kFirstWithOption = 0xFB, kLastWithOption = 0xFE;

inline unsigned char byteAt(const QByteArray& line, qsizetype i) {
    return static_cast<unsigned char>(line[i]);
}

// The length of a telnet command ending at `n` (IAC GA; IAC WILL ECHO, whose option byte the line
// never keeps), or 0.
qsizetype telnetCommandBefore(const QByteArray& line, qsizetype n) {
    return n >= 2 && byteAt(line, n - 2) == kIAC && byteAt(line, n - 1) >= 0xF0 ? 2 : 0;
}

// Where the text before `n` ends, less the blanks, colons and telnet commands a node may send after
// a name prompt.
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

// Where the blanks and telnet commands before `n` begin, not before `from`.
qsizetype separatorsBefore(const QByteArray& line, qsizetype n, qsizetype from) {
    for (;;) {
        if (n > from && line[n - 1] == ' ')
            --n;
        else if (const qsizetype k = telnetCommandBefore(line, n); k > 0 && n - k >= from)
            n -= k;
        else
            return n;
    }
}

inline char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Whether the line's bytes from `at` to `end` are `word`, letter case ignored.
bool isWord(const QByteArray& line, qsizetype at, qsizetype end, const QByteArray& word) {
    if (word.isEmpty() || end - at != word.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (lower(line[at + i]) != lower(word[i])) return false;
    return true;
}

// Where `word` begins when it ends the text before `n` after blanks (at least one) or telnet
// commands, not before `from`; else `n`.
qsizetype wordBefore(const QByteArray& line, const QByteArray& word, qsizetype n, qsizetype from) {
    const qsizetype end = separatorsBefore(line, n, from);
    if (end == n) return n;
    const qsizetype at = end - word.size();
    return at >= from && isWord(line, at, end, word) ? at : n;
}

// The punctuation a node puts between the words that ask for the password ("Hello K1XYZ, please
// enter your password: "). A colon is none of it: after a call it is a station's message.
inline bool isPunctuation(char c) {
    return c == ',' || c == '.' || c == '!';
}

// Where the blanks, telnet commands and punctuation before `n` begin, not before `from`.
qsizetype gapBefore(const QByteArray& line, qsizetype n, qsizetype from) {
    for (;;) {
        if (n > from && isPunctuation(line[n - 1]))
            --n;
        else if (const qsizetype m = separatorsBefore(line, n, from); m < n)
            n = m;
        else
            return n;
    }
}

// Where the word before `n` begins that ends at `n`: back to a blank, a telnet command or the
// punctuation between asking words, not before `from`.
qsizetype wordStart(const QByteArray& line, qsizetype n, qsizetype from) {
    while (n > from && line[n - 1] != ' ' && !isPunctuation(line[n - 1]) && telnetCommandBefore(line, n) == 0)
        --n;
    return n;
}

bool isOneOf(const QByteArray& line, qsizetype at, qsizetype end, const auto& words) {
    return std::any_of(std::begin(words), std::end(words),
                       [&](const QByteArray& word) { return isWord(line, at, end, word); });
}

// Where the node's name begins when one word of kNodeNames ends the text before `n` after blanks
// or telnet commands (at least one), not before `from`; else `n`.
qsizetype nodeNameBefore(const QByteArray& line, qsizetype n, qsizetype from) {
    const qsizetype end = separatorsBefore(line, n, from);
    if (end == n) return n;
    const qsizetype at = wordStart(line, end, from);
    return isOneOf(line, at, end, kNodeNames) ? at : n;
}

// Where "password" would end in "password for <call>" when that ends the text before `n`, the
// call one of `calls` (what the node was given), with blanks or telnet commands between the words;
// else `n`.
qsizetype forCallBefore(const QByteArray& line, qsizetype n, qsizetype from,
                        const std::array<QByteArray, 2>& calls) {
    const qsizetype call = wordStart(line, n, from);
    if (call == n || !isOneOf(line, call, n, calls)) return n;
    const qsizetype word = wordBefore(line, kFor, call, from);
    if (word == call) return n;
    const qsizetype end = separatorsBefore(line, word, from);
    return end < word ? end : n;
}

// Where the words that ask for the password and end the text before `n` begin, not before
// `from`: a node's asking words and the operator's calls (the own call, the log-in name), each at
// most once, in any order, with blanks, telnet commands and punctuation between them; `n` when
// none does.
qsizetype askingWordsBefore(const QByteArray& line, qsizetype n, qsizetype from,
                            const std::array<QByteArray, 2>& calls) {
    std::bitset<kAskingWordCount + 2> used;
    const auto which = [&](qsizetype at, qsizetype end) {
        size_t i = 0;
        for (const QByteArray& word : kAskingWords) {
            if (isWord(line, at, end, word)) return i;
            ++i;
        }
        for (const QByteArray& call : calls) {
            if (isWord(line, at, end, call)) return i;
            ++i;
        }
        return i;
    };
    qsizetype begin = n;
    // Each word stands apart from the next and from the prompt: "Hellopassword: " is no greeting.
    for (qsizetype end = gapBefore(line, n, from); end > from && end < begin;
         end = gapBefore(line, begin, from)) {
        const qsizetype at = wordStart(line, end, from);
        const size_t word = which(at, end);
        if (word >= used.size() || used.test(word)) break;
        used.set(word);
        begin = at;
    }
    return begin;
}
} // namespace

QByteArray ClusterReader::startConnection(bool autoLogin) {
    // A new connection starts a new line: what the last one left unfinished answers and blocks no
    // prompt of this one.
    QByteArray left = line_.mid(shown_);
    line_.clear();
    shown_ = 0;
    lastCR_ = false;
    telnet_ = Telnet::Text;
    pending_ = autoLogin;
    nameDone_ = nameSent_ = loginOver_ = passwordSent_ = false;
    awaiting_ = Awaiting::None;
    nameEnd_ = 0;
    return left;
}

QByteArray ClusterReader::takePartial() {
    const QByteArray out = line_.mid(shown_);
    // A new line for the terminal and for a name prompt, which is judged from where it begins, so
    // what was handed out before it counts for nothing. The bytes stay (the line is capped): a
    // prompt the cut went through is still found, and a password prompt is judged on the whole of
    // its line.
    shown_ = line_.size();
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
        // The option of IAC WILL, WONT, DO or DONT is no text, whatever its value: the command
        // before it stands as a separator of its own ("\xff\xfb\x01Enter your password: ").
        if (telnet_ == Telnet::Option) {
            telnet_ = Telnet::Text;
            flushRun(i);
            lastCR_ = false;
            continue;
        }
        if (telnet_ == Telnet::Command)
            telnet_ = c >= kFirstWithOption && c <= kLastWithOption ? Telnet::Option : Telnet::Text;
        else if (c == kIAC)
            telnet_ = Telnet::Command;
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

bool ClusterReader::passwordPromptUnanswered() const {
    return nameSent_ && !loginOver_ && !passwordSent_ && passwordPromptAtEnd() != PasswordPrompt::None;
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

ClusterReader::PasswordPrompt ClusterReader::passwordPromptAtEnd() const {
    // The whole of the line's text since it began, or since the name prompt answered in it, what
    // was handed out included: the password prompt and the words that ask for it, and before them
    // at most a name prompt ("login: password: "), itself after no more than "please". Whatever
    // else stands before it in the line is a station's text ("DL1ABC: what is your password: ",
    // "Hi Tom, what is your password: "), which a node in a chat or conference mode shows to others.
    const qsizetype from = nameEnd_;
    // "password" (or "password for" the call the node was given), a colon, and after it no more
    // than blanks and telnet commands.
    const std::array<QByteArray, 2> calls = {myCall_, logInName_};
    const qsizetype colon = separatorsBefore(line_, line_.size(), from);
    if (colon <= from || line_[colon - 1] != ':') return PasswordPrompt::None;
    const qsizetype beforeColon = separatorsBefore(line_, colon - 1, from);
    const qsizetype end = forCallBefore(line_, beforeColon, from, calls);
    const qsizetype word = end - kPassword.size();
    if (word < from || !isWord(line_, word, end, kPassword)) return PasswordPrompt::None;
    // Before it the node's name in one word, and before that the words that ask.
    const qsizetype at = askingWordsBefore(line_, nodeNameBefore(line_, word, from), from, calls);
    const qsizetype gap = gapBefore(line_, at, from);
    if (gap == from) return PasswordPrompt::Alone;
    // Glued to what stands before it ("callsignpassword: "), it is no word of a prompt.
    if (gap == at) return PasswordPrompt::None;
    const qsizetype name = namePromptEndingAt(at);
    if (name < from) return PasswordPrompt::None;
    return separatorsBefore(line_, wordBefore(line_, kPlease, name, from), from) == from
               ? PasswordPrompt::AfterNamePrompt
               : PasswordPrompt::None;
}

void ClusterReader::notePrompt() {
    // Only the end of the line can be a prompt: the node has stopped there. Whether it waits there
    // for the answer is for the pause to tell.
    awaiting_ = Awaiting::None;
    if (nameMayGo() && namePromptAtEnd()) {
        awaiting_ = Awaiting::Name;
        return;
    }
    const PasswordPrompt password = passwordPromptAtEnd();
    if (nameMayGo() && password == PasswordPrompt::AfterNamePrompt)
        awaiting_ = Awaiting::NameAndPassword;
    else if (passwordMayGo() && password != PasswordPrompt::None)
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
