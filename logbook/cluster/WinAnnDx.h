#pragma once

// The DX spot window: on fourteen tabs a coloured text view of the received spot lines, the list of
// all collected spots, one list per band (160 m to 6 m), and the WWV/WCY and announcement texts.
// There is one; the cluster terminals reach it through Get(), which opens it when it is closed.
//
// The terminals write the window's data (the lists, the text pieces, the page texts and captions)
// and then call Refresh(), which brings the controls up to date; the controls are views on that
// data, so code without a screen (the terminal's tests) reads the same members.

#include "common/ui/ToolWindow.h"
#include "logbook/cluster/SkimmerFilter.h"
#include "logbook/cluster/SpotListView.h"
#include "logbook/cluster/SpotRows.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

struct Piece;
class FormTabPanel;
class OutputArea;
class QTimer;

class WinAnnDx final : public ToolWindow<WinAnnDx> {
public:
    static WinAnnDx& Get();
    static bool Exists();
    static WinAnnDx* IfOpen();
    // Closes the window without storing anything (tests, the program's reset).
    static void reset();
    ~WinAnnDx() override;

    // Lines each text area keeps; older ones are dropped.
    static constexpr int kLines = 5000;
    // Characters of the longest spot line: the columns up to the country (94 with the locator's
    // filler), the longest country name (32) and the distance (" (359 deg,20037km", 17).
    static constexpr int kLineChars = 94 + 1 + 32 + 17;
    static constexpr const char* kWidths = "0.7*,0.8*,0.5*,1*,2.1*,0.7*,0.6*,0.6*,0.4*,0,0.55*,0*,0*,0*";

    // ---- Data the terminals write -----------------------------------------------------------
    QString TextWWV, TextAnn;
    // Page captions ("Text View", "All", "160m" to "6m", "WWV", "Ann"), "." marking unread pages,
    // and the page shown.
    std::array<QString, 14> TabCaptions{};
    int TabPanel1 = 0;
    // The record of received spots for the skimmer repeat test and the history pop-ups.
    SkimmerFilter::Rows ListDx;
    // The spots of all bands, and of band 1 to 10 (index 0 unused).
    SpotList ListCollector;
    std::array<SpotList, 11> ListBandCollector;
    // The mouse pointer is inside the window: new spots are then neither sorted in nor scrolled to.
    bool MouseInList = false;
    // The highlight of coloured text in the text view (0 none, 1 italic, 2 bold) and the lists'
    // table style (0 text colours, else backgrounds).
    int Style = 0;
    int TableStyle = 0;
    // Sets both styles and the lists' painting copy together, and repaints the lists.
    void SetStyles(int style, int tableStyle);
    // The text pieces of the text view as "#rrggbb:text", the newest kLines kept.
    QStringList EditOut;
    // Appends a piece to the text view in `colour` (invalid or black 0: the cluster text colour,
    // never highlighted), highlighted by Style.
    void AddText(const QString& text, const QColor& colour);
    // Appends a line's pieces as AddText does each, the view taking them as one change.
    void AddPieces(const std::vector<Piece>& pieces);
    void RecalcTimesInCollector();
    void SortAllLists();
    // Brings the controls up to the data: page captions and page shown, the WWV and announcement
    // texts, the lists' rows.
    void Refresh();

    // ---- Controls ----------------------------------------------------------------------------
    FormTabPanel* TabPanel1View = nullptr;
    OutputArea* EditOutView = nullptr;
    OutputArea *TextWWVView = nullptr, *TextAnnView = nullptr;
    SpotListView* ListCollectorView = nullptr;
    std::array<SpotListView*, 11> ListBandCollectorView{};
    QTimer* TimerCollector = nullptr;
    QTimer* TimerRemoveDXmsg = nullptr;
    SpotPaint paint;

    // The removal timer's period, and how often it was restarted.
    int removeTimerRestarts = 0, recalcs = 0, sorts = 0;
    void ShortenRemoveTimer();

    // ---- Handlers ----------------------------------------------------------------------------
    void TabPanel1_Change(int page);
    void TimerRemoveDXmsg_Action();
    // A row's selection in list 0 (all bands) or 1 to 10.
    void List_Change(int list);
    void List_MouseExit(int list);
    void SetQRG(int row, int list);
    // The list of list number 0 to 10 and its view.
    SpotList& listOf(int list) { return list == 0 ? ListCollector : ListBandCollector[size_t(list)]; }
    SpotListView* viewOf(int list) const { return list == 0 ? ListCollectorView : ListBandCollectorView[size_t(list)]; }
    void EditOut_SelChange();
    // The pointer at `pos` (text view viewport coordinates).
    void EditOut_MouseMove(const QPoint& pos);
    void EditOut_MouseExit();
    // The call of the selected spot of the page shown ("" on a page without a list or selection),
    // reduced to the bare call for the look-ups.
    QString SelectedCall() const;
    static QString LookupCall(const QString& cell);

    bool menuAction(const QString& name, int index) override;
    bool hasMenuHandler(const QString& name) const override;
    void enableMenuItems() override;
    // Whether the look-up items are enabled: a row of the page's list is selected.
    bool LookupItemsEnabled() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WinAnnDx();
    void buildForm();
    void openSettings();
    // A window without stored bounds grows to show whole spot lines in its text view.
    void widenForWholeLines();
    void refreshList(int list);
    void scrollList(int list);
    void refreshText(OutputArea* view, QString& data, qsizetype& shown);
    std::array<std::array<QString, 3>, 11> selectedKey_{};
    std::array<std::pair<int, int>, 11> scrolled_{};
    bool scrollPending_ = false;
    qsizetype wwvShown_ = 0, annShown_ = 0;
};
