#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

struct QSO;

namespace DBModul {
struct Statement;
}

// What the log database reaches outside itself. This library has no windows: the windows it fills
// (the main window's log list and form, the search window's and the paper-QSL window's lists, the
// recount sheet) and the Club Log exchange plug in through these small interfaces. Every pointer
// handed in is not owned; nullptr removes it, and an operation whose window is absent skips it.
namespace DBModul {

// The rows of a list read from the log as they are shown: a list of a million QSOs costs at
// opening what one of a thousand costs.
class LazyRows {
public:
    virtual ~LazyRows() = default;
    virtual int RowCount() const = 0;
    // Rows `first` to `first + count - 1` of the list (clamped to it), each as its cell texts.
    virtual std::vector<std::vector<QString>> Rows(int first, int count) = 0;
    // The list row of the QSO with that id, -1 when it is not in the list.
    virtual int RowOfId(qint64 id) = 0;
    // The select whose ids, in reverse (ReadResultIds), are the list's rows; nullptr when none.
    virtual const Statement* Select() const { return nullptr; }
};

// A list box as the log lists use it. Rows and cells count from 0.
class ListView {
public:
    virtual ~ListView() = default;
    // The sorted column, -1 when none; its direction 1 ascending, -1 descending, 0 none.
    virtual int SortedColumn() const { return -1; }
    virtual int ColumnSortDirection([[maybe_unused]] int column) const { return 0; }
    virtual void DeleteAllRows() = 0;
    // Inserts an empty row at `position` / appends one; both return the new row's index.
    virtual int InsertRow(int position) = 0;
    virtual int AddRow() = 0;
    virtual void SetCell(int row, int column, const QString& text) = 0;
    virtual QString Cell(int row, int column) const = 0;
    virtual int RowCount() const = 0;
    // Makes `row` the first visible row.
    virtual void SetScrollPosition([[maybe_unused]] int row) {}
    // Takes its rows from `rows` from now on (in place of every row it had); false for a list that
    // takes rows one by one only.
    virtual bool ShowLazyRows([[maybe_unused]] std::unique_ptr<LazyRows>& rows) { return false; }
};

// The main logging window, as far as the log database fills it.
class MainWindowLink {
public:
    enum class Field { EditLocator, EditIota, EditState, EditManager, EditName, EditQTH, EditQRG, EditMode };
    virtual ~MainWindowLink() = default;
    virtual void SetTitle(const QString& title) = 0;
    virtual ListView* ListLog() = 0;
    // The log statistics label (the count line).
    virtual void SetStaticStatistic(const QString& text) = 0;
    // Shows `text` in the QSO form's state label in the logging colour of the colour scheme.
    virtual void ShowPrevQSOsMarker(const QString& text) = 0;
    // The check mark of the Log menu's "Show prev. QSOs".
    virtual bool LogShowprevQSOs() const = 0;
    // While set, the search bar's change handlers run no search.
    virtual void SetDoNotSearch(bool on) = 0;
    // Puts the log list's sort and filter pop-ups on their first entry (sort, band, continent, mode,
    // month, year, DXCC, power, in that order) and empties its two search fields.
    virtual void ResetLogFilters() = 0;
    // Text fields of the QSO form. Setting EditQRG or EditMode runs its change handler as typing does.
    virtual QString FormText(Field field) const = 0;
    virtual void SetFormText(Field field, const QString& text) = 0;
};

// The recount sheet (a window of the log imports). The recount runs off the window's thread; every
// call here arrives on the window's thread, from its event loop.
class RecountView {
public:
    virtual ~RecountView() = default;
    virtual void SetLabel(const QString& text) = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgressValue(int value) = 0;
    virtual int ProgressValue() const = 0;
    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetCancelHintVisible(bool visible) = 0;
    virtual void SetStartEnabled(bool enabled) = 0;
    virtual void SetStartCaption(const QString& caption) = 0;
    // Whether the sheet offers its cancel: not once the log is written, when nothing is left to
    // cancel but the listing of the changes.
    virtual void SetCancelEnabled(bool) {}
    // One row of the change list: call, key in the log, new key.
    virtual void AddChange(const QString& call, const QString& oldKey, const QString& newKey) = 0;
    // The cancel request the sheet's cancel button sets, read at each report of progress.
    virtual bool BreakSet() const = 0;
    virtual void ClearBreak() = 0;
    // Repaints the sheet at once (no event loop runs).
    virtual void Redraw() {}
};

// The Club Log exchange: the real-time switch and the preparations the store starts.
class ClublogLink {
public:
    virtual ~ClublogLink() = default;
    virtual bool RealTime() const = 0;
    // Prepares every queue row in state 'W' and starts the upload.
    virtual void NewFileUploadInit() = 0;
    // Reports an edited QSO: its former and its new state.
    virtual void ModifyInit(const QSO& before, QSO& after) = 0;
    // Sends the first queued deletion.
    virtual void DeletedUploadInit() = 0;
};

// Settings of the program that the log database reads.
struct DBSettings {
    // The program's default locator: a new log file's own locator until the operator enters the
    // station data, and the place the map displays show before any call has given them one.
    QString DefaultLocator = QStringLiteral("JO40HD");
    // Failed selects through Query() are shown with their statement.
    bool QueryDiagnostics = false;
};

void SetMainWindow(MainWindowLink* window);
void SetSearchList(ListView* list); // the search window's result list
void SetQSLInList(ListView* list);  // the paper-QSL window's QSO list
void SetClublog(ClublogLink* clublog);
MainWindowLink* MainWindow();
ListView* SearchList();
ListView* QSLInList();
ClublogLink* Clublog();
// True when Club Log real-time upload is on.
bool RealTimeUpload();

DBSettings& Settings();

} // namespace DBModul
