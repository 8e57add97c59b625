#include "logbook/cluster/ClusterReader.h"

#include "logbook/cluster/ClusterText.h"

#include <utility>

namespace {
const QByteArray kLogin("login: ");
const QByteArray kCall("enter your call");
const QByteArray kPassword("password: ");
const QByteArray kCRLF("\r\n");
} // namespace

void ClusterReader::startConnection(bool autoLogin) {
    pending_ = autoLogin;
    passwordSent_ = false;
    // What is left of a line of the last connection answers no prompt of this one.
    nameAnswered_ = passwordAnswered_ = !line_.isEmpty();
    checkedUpTo_ = line_.size();
}

QByteArray ClusterReader::takePartial() {
    const QByteArray out = line_.mid(shown_);
    shown_ = line_.size();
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
}

void ClusterReader::endLine() {
    QByteArray line = shown_ > 0 ? line_.mid(shown_) : std::move(line_);
    line.append('\r');
    line_.clear();
    line_.reserve(128);
    shown_ = 0;
    nameAnswered_ = passwordAnswered_ = false;
    checkedUpTo_ = 0;
    if (onLine) onLine(line);
}

void ClusterReader::checkPrompts() {
    // Each prompt is judged once, when its last byte has come, on the line as far as it has come
    // then: what follows in the line cannot take the answer back, and a read that ends in the
    // middle of the line cannot give one.
    qsizetype from = checkedUpTo_;
    checkedUpTo_ = line_.size();
    while (pending_) {
        // The prompt that ends first after `from`.
        const QByteArray* prompt = nullptr;
        qsizetype end = -1;
        for (const QByteArray* candidate : {&kLogin, &kCall, &kPassword}) {
            const qsizetype at = ClusterText::IndexOf(line_, *candidate, from - candidate->size() + 1);
            if (at >= 0 && (end < 0 || at + candidate->size() < end)) {
                prompt = candidate;
                end = at + candidate->size();
            }
        }
        if (!prompt) return;
        from = end;
        if (!ClusterText::MayHoldPrompt(line_.left(end), myCall_)) continue;
        if (prompt != &kPassword) {
            if (nameAnswered_) continue;
            nameAnswered_ = true;
            if (connected_ && send) send((logInName_.isEmpty() ? myCall_ : logInName_) + kCRLF);
            if (password_.isEmpty()) pending_ = false;
            if (onNamePrompt) onNamePrompt();
        } else if (!passwordAnswered_ && !passwordSent_) {
            passwordAnswered_ = passwordSent_ = true;
            if (send) send(password_ + kCRLF);
            pending_ = false;
        }
    }
}
