#pragma once

#include "common/platform/Notifier.h"

#include <QStringList>

#include <deque>

// Records what the user would have seen and answers from queues the test fills.
// Unanswered questions take their default button; unanswered dialogs are cancelled.
class RecordingNotifier final : public Notifier {
public:
    struct Question {
        QString text;
        QStringList buttons;
    };

    QStringList messages;
    std::vector<Question> questions;
    QStringList dialogs; // captions of file dialogs, in order
    QStringList saveFilters; // the filters of save dialogs, in order
    int beeps = 0;

    std::deque<int> answers;   // button indexes for question()
    std::deque<QString> files; // results for the file dialogs

    void message(const QString& text) override { messages << text; }
    int question(const QString& text, const QStringList& buttons, int defaultButton, int) override {
        questions.push_back({text, buttons});
        if (answers.empty()) return defaultButton;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void beep() override { ++beeps; }
    QString openFileName(const QString& caption, const QString&, const QString&) override {
        return nextFile(caption);
    }
    QString saveFileName(const QString& caption, const QString&, const QString& filter) override {
        saveFilters << filter;
        return nextFile(caption);
    }
    QString folderName(const QString& caption, const QString&) override { return nextFile(caption); }

    void clear() {
        messages.clear();
        questions.clear();
        dialogs.clear();
        beeps = 0;
        answers.clear();
        files.clear();
    }

private:
    QString nextFile(const QString& caption) {
        dialogs << caption;
        if (files.empty()) return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

// Installs a RecordingNotifier for the lifetime of the object.
class ScopedRecordingNotifier {
public:
    ScopedRecordingNotifier() { Notifier::install(&notifier); }
    ~ScopedRecordingNotifier() { Notifier::install(nullptr); }
    RecordingNotifier notifier;
    RecordingNotifier* operator->() { return &notifier; }
};
