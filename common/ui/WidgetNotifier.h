#pragma once

#include "common/platform/Notifier.h"

#include <QString>

// The Notifier of the running programs: real message boxes, questions and file dialogs. A text
// longer than a box can show (a list of QSOs or entities) keeps its head as the box's text and
// puts the rest into a scrolling text inside the box, so the box fits the screen and its buttons
// stay in reach.
class WidgetNotifier final : public Notifier {
public:
    // The lines a box shows as plain text; a longer text is split.
    static constexpr int kMaxPlainLines = 20;
    // The head and the list of a long text: the head is the text up to its first blank line (at
    // most three lines), else its first line. A short text is all head.
    static void splitLongText(const QString& text, QString* head, QString* list);

    void message(const QString& text) override;
    // A box beside the window the operator works in, shown without taking the keyboard and
    // without holding the program up; it stays until the operator dismisses it.
    void notice(const QString& text) override;
    int question(const QString& text, const QStringList& buttons, int defaultButton, int cancelButton) override;
    void beep() override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& proposedPath, const QString& filter) override;
    QString folderName(const QString& caption, const QString& folder) override;
    bool pageSetup(QPrinter& printer) override;
    bool print(QPrinter& printer) override;
    std::optional<unsigned> pickColour(unsigned initial, const QString& prompt) override;
};
