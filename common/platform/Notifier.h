#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
#include <optional>

// Everything the user is told or asked goes through the current Notifier: message boxes, questions,
// file dialogs and the beep. The program installs a window-based one; tests install a recording one
// (testing/RecordingNotifier.h), so no test ever blocks on a modal box.
class Notifier {
public:
    virtual ~Notifier() = default;

    // A message box with one text and an OK button.
    virtual void message(const QString& text) = 0;
    // A message the program raises on its own, not in answer to the operator's command: at a
    // peer's or a timer's event (a port or a link lost, a background reply). The operator is busy
    // elsewhere, so it must neither take the keyboard from the window they type in nor hold up
    // the program until it is answered; it stays until dismissed. Where nothing tells the two
    // apart, it is a message.
    virtual void notice(const QString& text) { message(text); }

    // A question with the given buttons (left to right); returns the index of the button chosen.
    // `defaultButton` answers Return, `cancelButton` answers Escape (-1: none).
    virtual int question(const QString& text, const QStringList& buttons, int defaultButton = 0,
                         int cancelButton = -1) = 0;

    // The system beep.
    virtual void beep() = 0;

    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& proposedPath,
                                 const QString& filter) = 0;
    virtual QString folderName(const QString& caption, const QString& folder) = 0;
    // The colour picker, starting at `initial` (0xRRGGBB); nothing when the user cancelled. The
    // silent Notifier cancels.
    virtual std::optional<unsigned> pickColour(unsigned initial, const QString& prompt) {
        (void)initial;
        (void)prompt;
        return std::nullopt;
    }

    // The page setup dialog on `printer` (paper, orientation, margins); true when the user confirmed,
    // and the printer then holds the chosen page. Without a window system: cancelled.
    virtual bool pageSetup(QPrinter& printer) {
        (void)printer;
        return false;
    }
    // The print dialog on `printer` (which printer or file, which copies); true when the user chose
    // to print, and the printer then is set up for it. Without a window system: cancelled.
    virtual bool print(QPrinter& printer) {
        (void)printer;
        return false;
    }

    // The Notifier in use. Until one is installed, a silent one that answers every question with
    // its default button, cancels every dialog and writes messages to the debug log.
    static Notifier& current();
    // Installs `n` (not owned; nullptr restores the silent one).
    static void install(Notifier* n);

    // Held by the handler of a peer's or a timer's event while it runs code that also serves the
    // operator's commands (saving a QSO, loading the country data): every MsgBox raised meanwhile,
    // however deep, is a notice.
    class Unattended {
    public:
        Unattended();
        ~Unattended();
        Unattended(const Unattended&) = delete;
        Unattended& operator=(const Unattended&) = delete;
        // Whether one is held on this thread now.
        static bool held();
    };
    // Whether nobody may be there to answer now: while a quit that a signal asked for lasts (a
    // logout; see ProgramQuit), every message and question goes to the log as one line instead of
    // the installed Notifier (standard error shows it once), a question takes its cancel button
    // (else its default), and every dialog is cancelled. A quit the program declines ends that:
    // its questions are shown again.
    static bool speaksToStandardError();
};

// Shorthands for the common cases.
inline void Notice(const QString& text) {
    Notifier::current().notice(text);
}
inline void MsgBox(const QString& text) {
    if (Notifier::Unattended::held())
        Notice(text);
    else
        Notifier::current().message(text);
}
inline void Beep() { Notifier::current().beep(); }
