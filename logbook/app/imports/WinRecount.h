#pragma once

#include "common/ui/FormControls.h"
#include "logbook/db/DBModul_Links.h"

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The DXCC recount window: asks before it starts, hands the zones choice to the recount of every
// QSO (DBModul::ReCalcAllDXCCs, on a thread the window owns), which reports here as its view on the
// window's thread, lists the QSOs whose country changed and refreshes the main window's log list at
// the end.
class WinRecount : public QDialog, public DBModul::RecountView {
    Q_OBJECT
public:
    explicit WinRecount(QWidget* parent = nullptr);

    // Shows the one window (created on first use) and brings it to the front.
    static WinRecount* showWindow();
    static bool isShown();
    // Closes and destroys the window without asking (the program goes, or a test ends).
    static void discard();

    QTreeWidget* ListError = nullptr;
    QProgressBar* ProgBar = nullptr;
    FormLabel *StaticText1 = nullptr, *StaticCancel = nullptr;
    QPushButton *PushClose = nullptr, *PushCancel = nullptr;
    QCheckBox* CheckZones = nullptr;
    bool breakSet = false; // BreakSet: the cancel request

    void Event_Open();
    void PushClose_Action();
    void PushCancel_Action();

    // What the recount reads and writes of this window.
    void SetLabel(const QString& text) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressValue(int value) override;
    int ProgressValue() const override;
    void SetProgressVisible(bool visible) override;
    void SetCancelHintVisible(bool visible) override;
    void SetStartEnabled(bool enabled) override;
    void SetStartCaption(const QString& caption) override;
    void SetCancelEnabled(bool enabled) override;
    void AddChange(const QString& call, const QString& oldKey, const QString& newKey) override;
    bool BreakSet() const override { return breakSet; }
    void ClearBreak() override { breakSet = false; }
    void Redraw() override;

protected:
    void reject() override;
    // The window goes at once, also while a recount runs: the recount ends with it, and the log
    // and its cache stay as they were.
    void closeEvent(QCloseEvent* e) override;
};
