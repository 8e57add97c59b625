#pragma once

// A Notifier that records what the user would have seen, as RecordingNotifier does, and lets a
// test look at the program's state at the moment each message comes up.
#include "testing/RecordingNotifier.h"

class WatchingNotifier : public Notifier {
public:
    RecordingNotifier inner;
    QStringList& messages = inner.messages;

    void message(const QString& text) override {
        watch();
        inner.message(text);
    }
    int question(const QString& t, const QStringList& b, int d, int c) override {
        return inner.question(t, b, d, c);
    }
    void beep() override { inner.beep(); }
    QString openFileName(const QString& a, const QString& b, const QString& c) override {
        return inner.openFileName(a, b, c);
    }
    QString saveFileName(const QString& a, const QString& b, const QString& c) override {
        return inner.saveFileName(a, b, c);
    }
    QString folderName(const QString& a, const QString& b) override { return inner.folderName(a, b); }

protected:
    // Called as a message comes up, before it is recorded.
    virtual void watch() {}
};
