#pragma once

// The dialog in which the operator edits the cluster's start-up commands (several lines): it shows
// the settings window's ClusterInitCmd and gives it back on Okay, marking the DX Cluster tab. Each
// showing is a fresh dialog, destroyed when it closes; it is shown with open() (modal to the
// settings window, no nested event loop).

#include <QDialog>
#include <QPointer>

class FormBuilder;
class QTextEdit;
class WinConfig;

class WinTextInput final : public QDialog {
public:
    explicit WinTextInput(WinConfig& config);

    // Shows a fresh dialog over the settings window.
    static WinTextInput* Show(WinConfig& config);

    void PushOkay_Action();
    void PushCancel_Action();

    QTextEdit* TextArea1 = nullptr;

private:
    QPointer<WinConfig> config_;
    FormBuilder* form_ = nullptr;
};
