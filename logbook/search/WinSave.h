#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include <array>

class WinSearch;

// The column chooser of the search window's clipboard and text exports: one box per column of the
// result list, ticked as the preferences remember ("CheckToSave0" to "CheckToSave32", missing =
// ticked), and "Save as CSV", never remembered. A sheet of the search window, modal to it; Save
// (Return) stores the ticks, hands them to the window and runs the export the window asked for,
// then closes; Cancel (Escape) closes and changes nothing. Every opening is a fresh dialog.
class WinSave final : public QDialog {
    Q_OBJECT
public:
    // Builds a fresh dialog for `search`, with the target `saveToText`, and shows it window-modal
    // (returns at once).
    static WinSave* Show(WinSearch* search, bool saveToText);
    // The dialog while it is open.
    static WinSave* instance();

    // True: the text file (WinSearch::SaveToText); false: the clipboard (WinSearch::SaveToClipboard).
    bool SaveToText = false;

    std::array<QCheckBox*, 33> CheckSave{};
    QCheckBox* CheckCSV = nullptr;
    QPushButton *PushSave = nullptr, *PushCancel = nullptr;

    void Event_Open();
    void PushSave_Action();
    void PushCancel_Action();
    void Event_Close() {}

protected:
    // Escape; ignored while the export runs, which would otherwise lose its dialog.
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit WinSave(WinSearch* search);
    QPointer<WinSearch> search_;
    bool saving_ = false; // the export runs (and lets events in)
};
