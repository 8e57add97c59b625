#pragma once

#include "common/ui/FormControls.h"
#include "common/ui/FormDesign.h"
#include "common/ui/ToolWindow.h"
#include "logbook/db/DBModul_Awards.h"
#include "logbook/search/AwardList.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class FormBuilder;
class OwnedThread;

// The frame of the award windows: one list of award references with their marks, the mode and
// confirmation pop-ups below it, the window's bounds in the settings, the colour scheme and the
// striped rows, the Windows-menu commands, and the fill that the pop-ups run. Each award is a thin
// window of its own: its form table, its descriptor, and how it loads its rows, fills its marks and
// builds the search of a row.
//
// A fill reads the marks off the window's thread, on a connection of its own to the log (as every
// work that grows with the log does, OwnedThread's form), and hands them to the window, which
// writes them into its rows: the window answers meanwhile. One fill at a time: a pop-up change or
// the timer during a fill runs one more fill after it, with the choices then current; closing the
// window, or the quit, during a fill ends it within kFillEndMs (a statement under way gives up).
// The windows with the progress sheet have their fill count how far its reading of the marks has
// got through the rows (FillRows): the marks are read through the log slice by slice, and after
// each slice the fill is as far through the rows as through the log; the sheet shows that count
// every kProgressMs.
class AwardWindow : public ToolWindow<AwardWindow> {
    Q_OBJECT
public:
    // What a window's form and start-up are; everything per award that is not code.
    struct Descriptor {
        const char* name;     // class and registry name, "WinCQ"
        const char* prefsKey; // key of the bounds in the settings
        QString (*title)();
        QSize size;
        QSize minimum = {64, 64};
        std::span<const FormDesign> form;
        const char* list = "ListCQ"; // design name of the list
        QStringList headings;
        const char* widths = "";
        QList<int> centred;      // columns centred at start-up (with a log)
        int rightColumn = -1;    // a column right-aligned at start-up
        int numericColumn = -1;  // the column sorted by number
        bool resizableColumns = false;
        bool closeWithoutLog = false;
        bool progressSheet = false; // the shared progress window and the application's wait cursor
        int progressWidth = 0;      // its width: > 0 pixels, < 0 the window's width less that, 0 its own
        bool waitCursor = true;     // else no cursor at all
        int firstFillDelay = 0;     // ms; 0 fills at once at start-up
        const char* statusText = ""; // the count label's text after the number, "" none
        bool fillsEmptyList = false;   // the fill runs over an empty list too (it builds its rows, or reports none)
    };

    ~AwardWindow() override;

    // How far a fill has got, written by the fill's thread and read by the window: the number of
    // rows it works (unknown, -1, until it has read them) and the row it works now.
    class FillRows {
    public:
        void setCount(int rows) { count_.store(rows); }
        // The marks are read `done` of `total` parts through the log: the fill is at the row as
        // far through the rows (a DBModul::Awards::ReadProgress). The sheet's value moves in steps
        // of five rows.
        void through(int done, int total);
        int count() const { return count_.load(); }
        int at() const { return at_.load(); }

    private:
        std::atomic<int> count_{-1};
        std::atomic<int> at_{0};
    };
    // How often the progress sheet reads the fill's count.
    static constexpr int kProgressMs = 100;
    // Runs on a fill's thread at every row it reaches, while it reads the marks; none unless a test
    // sets one (to hold a fill at a row).
    static void SetRowObserver(std::function<void(int row)> observer);

    // ---- The frame's controls (those a window's form has) ----------------------------------------
    AwardList* ListCQ = nullptr;
    QComboBox* PopMode = nullptr;
    QComboBox* PopQSL = nullptr;
    QPushButton* PushShow = nullptr;
    FormLabel* StaticStatus = nullptr; // or `Label1`, the count label
    QTimer* Timer1 = nullptr;

    const Descriptor& descriptor() const { return d_; }
    FormBuilder* form() const { return form_; }
    // The filters the pop-ups choose now.
    virtual DBModul::Awards::Filter filter() const;

    // ---- Handlers --------------------------------------------------------------------------------
    void FillList();
    void PopMode_Change() { FillList(); }
    void PopQSL_Change() { FillList(); }
    void Timer1_Action() { FillList(); }
    void ListCQ_DoubleClick();
    virtual void PushShow_Action() {}
    bool ListCQ_CellBackgroundPaint(QPainter& g, const QRect& area, int row);

    // A fill runs, or one is to follow it.
    bool isFilling() const { return filling_ || pending_; }
    // How long the window's close or the quit waits for the fill under way.
    static constexpr int kFillEndMs = 2000;
    // Fills run so far (tests wait for one).
    int fillsDone() const { return fillsDone_; }
    // Whether the start-up closed the window again (no log, for the windows that need one).
    bool closedAtStartUp() const { return closedAtStartUp_; }

    // The single instance of a thin window, the registry's way of opening it, and its closing.
    template <class W> static W* Show();
    template <class W> static W* Instance();
    template <class W> static void CloseInstance();
    template <class W> static bool Register();

protected:
    explicit AwardWindow(const Descriptor& d, QWidget* parent = nullptr);

    // The start-up: bounds, colours, the log check, the columns' alignment, the rows, the fill.
    void StartUp();
    // The award's rows at start-up (nothing for the windows whose fill builds them).
    virtual void LoadRows() {}
    // What a fill writes into the list once its reads are done, on the window's thread: the marks
    // (and the rows of the windows whose fill builds them); false when a statement failed.
    using Write = std::function<bool()>;
    // A fill's reads, run on the fill's thread (the marks and rows of DBModul::Awards, which ask the
    // fill's own connection there, and the reference files): it gives the Write of what it read,
    // or nothing when a statement failed. It works on what it captured only, never on the window.
    using Read = std::function<Write()>;
    // Made on the window's thread with what the fill needs of the window (the pop-ups' filter, the
    // rows' keys).
    virtual Read Fill() = 0;
    // The count of the fill about to start, for a window with the progress sheet to capture in its
    // Read.
    std::shared_ptr<FillRows> fillRows() const { return rows_; }
    // A row's marks as its cells show them: "X" or " " for its "Any" cell, then bands 1..lastBand.
    static QStringList BandMarkTexts(DBModul::Awards::BandMask marks, int lastBand);
    // Puts `texts` into the row's cells from column `first` on.
    static void WriteTexts(QTreeWidgetItem* row, int first, const QStringList& texts);
    // The search for a row of the list; nothing for a row that has none (the totals row).
    virtual std::optional<DBModul::Statement> Search(int row) const = 0;
    // Hands a search to the main log list in search mode.
    void HandOver(const DBModul::Statement& search);
    // The count label: the number and the descriptor's text.
    void SetStatus(int count);
    // The rows as they stand: a fill writes through these, so a sort during it moves nothing.
    QList<QTreeWidgetItem*> Rows() const;
    // A row's band marks "X" or " " for bands 1..lastBand from column `anyColumn` + 1 on, and its
    // "Any" cell.
    static void WriteBandMarks(QTreeWidgetItem* row, DBModul::Awards::BandMask marks, int anyColumn, int lastBand);

    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void runFill();
    // The fill's reads are back: `write` (nothing when a statement failed, `error` its words).
    void fillRead(const Write& write, const QString& error);
    // Ends what a fill showed (the progress sheet, the wait cursor).
    void endFillShow();
    // The progress sheet shows what the fill has counted.
    void showProgress();
    // Ends the fill under way within kFillEndMs, and the one to follow it.
    void endFill();
    void saveBounds();
    template <class W> static QPointer<W>& slot();

    const Descriptor& d_;
    FormBuilder* form_ = nullptr;
    bool filling_ = false, pending_ = false, closing_ = false, closedAtStartUp_ = false;
    int fillsDone_ = 0;
    std::shared_ptr<FillRows> rows_;
    QTimer progress_;
    int shownMaximum_ = 0, shownValue_ = 0;
    std::unique_ptr<OwnedThread> fill_;
};

// ---- The single instance -------------------------------------------------------------------------

template <class W> QPointer<W>& AwardWindow::slot() {
    static QPointer<W> window;
    return window;
}

template <class W> W* AwardWindow::Instance() {
    W* w = slot<W>().data();
    return w && !w->closing_ ? w : nullptr;
}

template <class W> W* AwardWindow::Show() {
    if (W* w = Instance<W>()) {
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    auto* w = new W();
    slot<W>() = w;
    w->StartUp();
    if (w->closedAtStartUp_) {
        delete w;
        return nullptr;
    }
    return w;
}

template <class W> void AwardWindow::CloseInstance() {
    if (W* w = slot<W>().data()) {
        w->close();
        delete w;
    }
}

void registerAwardWindow(const char* name, std::function<void()> show, std::function<bool()> isOpen,
                         std::function<void()> close, std::function<bool()> opened);

template <class W> bool AwardWindow::Register() {
    registerAwardWindow(
        W::kDescriptor.name, [] { Show<W>(); },
        [] {
            W* w = Instance<W>();
            return w && w->isVisible();
        },
        [] { CloseInstance<W>(); },
        [] {
            W* w = Instance<W>();
            return w && w->isOpenWindow();
        });
    return true;
}
