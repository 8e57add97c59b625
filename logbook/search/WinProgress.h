#pragma once

#include "FormControls.h"

#include <QDialog>
#include <QProgressBar>

namespace DBModul {
class MigrationProgress;
}

// The logbook's one progress window: a bar and a label that long operations drive. It has no logic of
// its own; each use after a close starts from the design (range 100, position 0, the label's text).
class WinProgress final : public QDialog {
    Q_OBJECT
public:
    // The shared window, created on first use.
    static WinProgress* Get();
    // The window while it exists, else nullptr.
    static WinProgress* instance();

    // Shown on its own / as a sheet of `parent`, window-modal to it; both return at once.
    void ShowAlone();
    void ShowWithin(QWidget* parent);
    // 0 makes the bar indeterminate.
    void SetMaximum(int maximum) { ProgBar->setMaximum(maximum); }
    void SetValue(int value) { ProgBar->setValue(value); }
    void SetLabel(const QString& text) { StaticCancel->setText(text); }
    void SetLabelVisible(bool visible) { StaticCancel->setVisible(visible); }
    // Closes and destroys the shared window.
    static void CloseShared();

    // The migrations' progress display, shown through this window.
    static DBModul::MigrationProgress& MigrationDisplay();

    QProgressBar* ProgBar = nullptr;
    FormLabel* StaticCancel = nullptr;

    void Event_Open();

private:
    WinProgress();
};
