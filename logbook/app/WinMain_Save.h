#pragma once

// The main window's QSO saving, editing and log list: the save order and its field checks, storing
// a new QSO and saving edited ones, the refresh after a save, edit mode and its cancel, the zone
// toggles and the deletion, the log list with its view modes and year list, and the search bar.
// WinMain inherits this part; its menu table is in WinMain_LogList.cpp.

#include "logbook/app/WinMain_Form.h"

#include "common/records/QSO.h"
#include "logbook/app/LogListModel.h"

#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>

class QPoint;
class WinMain;

class WinMain_Save : public virtual WinMain_Form {
public:
    void PushSaveQSO_Action();
    void PushCancel_Action();
    void PopLog_Change();
    void DisclosureLogList_Action();
    // Set by the save action when it stored the QSO; the scripting interface reports it.
    bool LastSaveStored = false;
    // QSO saving, editing and log list
    // Connects the log list, the search bar and the save and cancel buttons (once, at creation).
    void wireSaveAndLogList();
    bool menu_QSOSaveQSO_Action();
    bool menu_QSOEditQSO_Action();
    bool menu_QSODelete_Action();
    bool menu_QSO_With_Zones_Action() { return RecalculateDXCC(true); }
    bool menu_QSO_Without_Zones_Action() { return RecalculateDXCC(false); }
    bool RecalculateDXCC(bool withZones);
    bool menu_LogClear_Action();
    bool menu_LogShowSearchoptions_Action();
    bool menu_LogShowprevQSOs_Action();
    // The Save's checks of a single QSO, in their fixed order, on its fields as the form shows them
    // (the date in the display order, the time as hhmm): the form's control that refuses it, or
    // none. The power box's refusal is the power's message.
    struct SaveFields {
        QString call, date, time, mode, rstTX, rstRX, qsl, lotw, locator, power;
    };
    QWidget* SaveRefusal(const SaveFields& f) const;
    // Why a new QSO from elsewhere than the form (one a quit kept in a file) would not be stored by
    // Save: the Save's checks, and no text longer than the form's field for it takes. Empty when
    // it would be stored.
    QString SavedQSORefusal(const QSO& q) const;
    // Save's paths and steps.
    void SaveNewQSO();
    // A new QSO's Save while the log it goes into is not open yet (checked or upgraded): the QSO
    // as the form stands is held (WinMain_LogFile::HeldSaves) and the form made ready for the next.
    void HoldNewQSO();
    // The new QSO the form describes, as Save stores it.
    QSO NewQSOOfForm();
    // The form after a new QSO's Save: emptied for the next one, which starts from this one.
    void FormAfterNewQSO(const QSO& q);
    void SaveEditedQSO();
    void SaveEditedQSOs();
    void EndEditMode();
    void RefreshStatusLabels();
    // Recolours the master band map's spots of a logged QSO's call.
    void UpdateBandMap(const QSO& q);
    // The digital-mode window's receive frequency label (kHz text); unset while that window is
    // not built.
    std::function<QString()> RTTYReceiveQRG;
    // The QSO that the form describes (Save's field table), its date-time with `seconds`.
    QSO FormToQSO(int seconds, bool trimManagerAndPower);
    // The other way: a logged row into the form's fields, for the edit of one QSO.
    void QSOToForm(const LogListModel::FormRow& row);
    // The log list's query by the view mode (`PopLog`), with the first instant of the UTC year.
    void SetLogQueryByViewMode();
    // Log list
    void ListLog_Change();
    void ListLog_DoubleClick();
    bool ListLog_HeaderPressed(int column);
    void ListLog_ConstructContextualMenu(const QPoint& at);
    bool ListLog_ContextualMenuAction(const QString& caption);
    static const QList<int>& ListLogRestoreWidths();
    // Search bar and view modes
    // The log search of the search bar.
    void SearchQuerry();
    void PushShowFullLog_Action();
    // Every search filter back to its first row, then the view mode's query: logging mode again.
    void ShowViewModeUnfiltered();
    void EditLogCall_TextChange();
    void EditLogNote_TextChange();
    void PopLogFilter_Change();
    void PopLogDXCC_Open();
    void FillYearPopup();
    // Selects the row of a log id and scrolls it five rows below the top; false when absent.
    bool ReselectRow(qint64 id);
    // The form's county block (caption, label text and colour, offered counties), kept across the
    // call analysis of a listed or searched call, which must not touch the QSO in the form.
    struct CountyBlock {
        bool captionShown = false;
        QString text;
        QPalette colours;
        QStringList choices;
        bool offered = false;
    };
    CountyBlock KeepCountyBlock() const;
    void RestoreCountyBlock(const CountyBlock& kept);
    // The log ids (and their country keys) that edit mode began on, captured when it began, so
    // a refill of the list meanwhile cannot move the edit to other rows.
    QList<qint64> EditIDs;
    QStringList EditKeys;
    // What the form held for the next QSO when edit mode began, given back to the form when the
    // edit ends (by Save or Cancel), so that nothing of an edited QSO stays in the form for the
    // next one: the frequency, mode and reports, the confirmation letters, the typed date and
    // time, the satellite. The power has its own pair (LastUsedPowerIndex, LastUsedPower).
    struct FormBeforeEdit {
        bool kept = false;
        QString qrg, mode, rstTX, rstRX, qsl, lotw, eqsl, date, time;
        int satName = 0, satMode = -1, satRxBand = -1;
    };
    FormBeforeEdit BeforeEdit;
    void KeepFormBeforeEdit();
    // Gives back what KeepFormBeforeEdit kept (nothing when it kept nothing) and forgets it.
    void GiveBackFormBeforeEdit();
    // True while Save runs: a second press (another window, a queued key) is refused.
    bool SaveRunning = false;
    // Whether the last Save stored or wrote what it was asked; shown to the operator otherwise.
    bool LastSaveFailed = false;

protected:
    WinMain_Save() = default;
    ~WinMain_Save() = default;

private:
    WinMain& w();
    const WinMain& w() const;
};
