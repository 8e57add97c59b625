#pragma once

#include "common/ui/FormControls.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

namespace DBModul {
class MigrationProgress;
}

// The logbook's one progress window: a bar and a label that long operations drive. It has no logic
// of its own; closing destroys it, so each use starts from the design (range 100, position 0, the
// label's text, shown).
class WinProgress final : public QDialog {
    Q_OBJECT
public:
    // The shared window, created on first use.
    static WinProgress& instance();
    // The window while it exists, else nullptr.
    static WinProgress* existing();
    // Closes and destroys it (with the other windows).
    static void reset();

    // Shown on its own / as a sheet of `parent`, window-modal to it; both return at once.
    void Show();
    void ShowWithin(QWidget* parent);
    // 0 makes the bar indeterminate.
    void SetMaximum(int maximum);
    void SetValue(int value);
    void SetLabel(const QString& text) { StaticCancel->setText(text); }
    void SetLabelVisible(bool visible) { StaticCancel->setVisible(visible); }
    // Work that can be stopped: a Cancel button (and Escape) calls `cancel`; none: no button.
    void SetCancel(std::function<void()> cancel);
    void reject() override;
    // Closes and destroys the window; the next instance() is a fresh one.
    void Close();

    // The migrations' progress display, shown through this window.
    static DBModul::MigrationProgress& MigrationDisplay();

    // What the users did ("show", "maximum 3", "value 1", "close"), for tests; none by default and
    // after every reset.
    static void InstallRecorder(std::function<void(const QString&)> recorder);

    QProgressBar* ProgBar = nullptr;
    FormLabel* StaticCancel = nullptr;
    QPushButton* PushCancel = nullptr;

    void Event_Open();

private:
    WinProgress();
    static void record(const QString& what);
    std::function<void()> cancel_;
};
