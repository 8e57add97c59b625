#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// While it lives, keeps the text of every warning the program logs (of any thread), after passing
// it on as before, so a test sees what the operator would read in the log.
class LogCatcher {
public:
    LogCatcher() {
        instance() = this;
        previous_ = qInstallMessageHandler(&LogCatcher::handle);
    }
    ~LogCatcher() {
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    QStringList warnings() const {
        QMutexLocker lock(&mutex_);
        return warnings_;
    }
    bool contains(const QString& part) const {
        for (const QString& w : warnings())
            if (w.contains(part)) return true;
        return false;
    }

private:
    static LogCatcher*& instance() {
        static LogCatcher* current = nullptr;
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        LogCatcher* self = instance();
        if (!self) return;
        if (type == QtWarningMsg) {
            QMutexLocker lock(&self->mutex_);
            self->warnings_ << text;
        }
        if (self->previous_) self->previous_(type, context, text);
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList warnings_;
};
