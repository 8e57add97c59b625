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
                if (pending_) checkPrompts();
                endLine();
            }
            continue;
        }
        flushRun(i);
        if (c == '\r' || (c == '\n' && !lastCR_)) {
            if (pending_) checkPrompts();
            endLine();
            lastCR_ = c == '\r';
            continue;
        }
        lastCR_ = false;
    }
    flushRun(n);
    if (pending_) checkPrompts();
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
    if (line_.size() == checkedUpTo_) return;
    checkedUpTo_ = line_.size();
    if (!ClusterText::MayHoldPrompt(line_, myCall_)) return;
    if (!nameAnswered_ && (ClusterText::Contains(line_, kLogin) || ClusterText::Contains(line_, kCall))) {
        nameAnswered_ = true;
        if (connected_ && send) send((logInName_.isEmpty() ? myCall_ : logInName_) + kCRLF);
        if (password_.isEmpty()) pending_ = false;
        if (onNamePrompt) onNamePrompt();
    }
    if (pending_ && !passwordAnswered_ && !passwordSent_ && ClusterText::Contains(line_, kPassword)) {
        passwordAnswered_ = passwordSent_ = true;
        if (send) send(password_ + kCRLF);
        pending_ = false;
    }
}
