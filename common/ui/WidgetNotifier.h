#pragma once

#include "common/platform/Notifier.h"

#include <QDialog>
#include <QList>
#include <QPointer>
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

    // Installs the keyboard's return after every window of the program (KeyboardReturn).
    WidgetNotifier();
    // The notices still on the screen go with the notifier (the program's end).
    ~WidgetNotifier() override;
    WidgetNotifier(const WidgetNotifier&) = delete;
    WidgetNotifier& operator=(const WidgetNotifier&) = delete;

    // A box the operator answers; once it has gone the keyboard goes back to the window that was
    // active when it came (not to whatever window the window manager picks next; KeyboardReturn).
    void message(const QString& text) override;
    // A box of the program's own, shown beside the window the operator works in without taking the
    // keyboard and without holding the program up. It belongs to no window: it stays, above the
    // program's windows, until the operator dismisses it, whatever window closes meanwhile. It never
    // takes the keyboard by itself, but the operator who goes to it (the window manager's window
    // switch, a click into it) dismisses it with Return or Escape as with its OK button, and the
    // keyboard goes back where they were (QuietShow::ShowWithoutKeyboard). A text that comes again
    // while its notice is shown opens no second box: the shown one says how often it came.
    void notice(const QString& text) override;
    // The notices on the screen now, oldest first, and for one of them the text it was raised
    // with and how often that came.
    QList<QDialog*> notices() const;
    static QString NoticeText(const QWidget* box);
    static int NoticeCount(const QWidget* box);
    int question(const QString& text, const QStringList& buttons, int defaultButton, int cancelButton) override;
    void beep() override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& proposedPath, const QString& filter) override;
    QString folderName(const QString& caption, const QString& folder) override;
    bool pageSetup(QPrinter& printer) override;
    bool print(QPrinter& printer) override;
    std::optional<unsigned> pickColour(unsigned initial, const QString& prompt) override;

private:
    QList<QPointer<QDialog>> notices_;
};
