#pragma once

#include "common/platform/Notifier.h"

#include <QPageLayout>
#include <QPrinter>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// Records what the user would have seen and answers from queues the test fills.
// Unanswered questions take their default button; unanswered dialogs are cancelled.
class RecordingNotifier final : public Notifier {
public:
    struct Question {
        QString text;
        QStringList buttons;
    };

    QStringList messages;
    // Those of `messages` raised as notices (at a peer's or a timer's event), in order.
    QStringList notices;
    std::vector<Question> questions;
    QStringList dialogs; // captions of file dialogs, in order
    QStringList saveFilters; // the filters of save dialogs, in order
    int beeps = 0;

    std::deque<int> answers;   // button indexes for question()
    // Runs while a question is open, as the operator could act then (press a button again).
    std::function<void()> whileAsking;
    std::deque<QString> files; // results for the file dialogs
    // Answers of the colour picker (0xRRGGBB; nothing: cancelled), and the colours it started at.
    std::deque<std::optional<unsigned>> colours;
    std::vector<unsigned> pickerStarts;

    // Page setups shown, and their answers: the page to confirm, or nullopt (or none left) to cancel.
    int pageSetups = 0;
    std::deque<std::optional<QPageLayout>> pageLayouts;
    // Print dialogs shown, and their answers: the PDF file to print to, or empty (or none left) to cancel.
    int printDialogs = 0;
    std::deque<QString> printFiles;

    void message(const QString& text) override { messages << text; }
    void notice(const QString& text) override {
        messages << text;
        notices << text;
    }
    int question(const QString& text, const QStringList& buttons, int defaultButton, int) override {
        questions.push_back({text, buttons});
        if (whileAsking) whileAsking();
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
    bool pageSetup(QPrinter& printer) override {
        ++pageSetups;
        if (pageLayouts.empty()) return false;
        const std::optional<QPageLayout> page = pageLayouts.front();
        pageLayouts.pop_front();
        if (!page) return false;
        printer.setPageLayout(*page);
        return true;
    }
    bool print(QPrinter& printer) override {
        ++printDialogs;
        if (printFiles.empty()) return false;
        const QString file = printFiles.front();
        printFiles.pop_front();
        if (file.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    std::optional<unsigned> pickColour(unsigned initial, const QString& prompt) override {
        dialogs << prompt;
        pickerStarts.push_back(initial);
        if (colours.empty()) return std::nullopt;
        const std::optional<unsigned> c = colours.front();
        colours.pop_front();
        return c;
    }

    void clear() {
        messages.clear();
        notices.clear();
        questions.clear();
        dialogs.clear();
        beeps = 0;
        answers.clear();
        whileAsking = nullptr;
        files.clear();
        pageSetups = 0;
        pageLayouts.clear();
        printDialogs = 0;
        printFiles.clear();
        colours.clear();
        pickerStarts.clear();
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
