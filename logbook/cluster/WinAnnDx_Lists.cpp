// WinAnnDx_Lists: the DX spot window's pages and spot lists: captions and their marks, the age
// refresh, the pruning of the spot record, selection, pointer and picks.
#include "logbook/cluster/WinAnnDx.h"

#include "common/ui/FormControls.h"
#include "logbook/cluster/SpotTextView.h"
#include "logbook/cluster/SpotTuning.h"
#include "logbook/cluster/WinHelp.h"
#include "logbook/cluster/WinSpots.h"

#include <QCursor>
#include <QSignalBlocker>
#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>
#include "common/ui/OutputArea.h"
#include <QTimer>

namespace {

// Drops the oldest lines of `text` beyond `keep`.
void keepLastLines(QString& text, int keep) {
    qsizetype at = text.size();
    // The text ends in its own line end: that one starts no line.
    if (at > 0 && (text.back() == u'\n' || text.back() == u'\r')) --at;
    for (int n = 0; n < keep; ++n) {
        at = text.lastIndexOf(u'\n', at - 1);
        if (at < 0) return;
    }
    text.remove(0, at + 1);
}

} // namespace

void WinAnnDx::Refresh() {
    QTabBar* bar = TabPanel1View->tabBar();
    for (int i = 0; i < int(TabCaptions.size()) && i < bar->count(); ++i)
        if (bar->tabText(i) != TabCaptions[size_t(i)]) bar->setTabText(i, TabCaptions[size_t(i)]);
    if (TabPanel1 >= 0 && TabPanel1 < 14 && TabPanel1View->currentPage() != TabPanel1)
        TabPanel1View->setCurrentPage(TabPanel1);
    refreshText(TextWWVView, TextWWV, wwvShown_);
    refreshText(TextAnnView, TextAnn, annShown_);
    for (int list = 0; list <= 10; ++list)
        refreshList(list);
}

void WinAnnDx::SetStyles(int style, int tableStyle) {
    Style = paint.Style = style;
    TableStyle = paint.TableStyle = tableStyle;
    for (int list = 0; list <= 10; ++list)
        if (SpotListView* v = viewOf(list)) v->viewport()->update();
}

void WinAnnDx::refreshList(int list) {
    SpotListView* v = viewOf(list);
    SpotList& l = listOf(list);
    // The selected spot stays selected where the rows moved it (a reset of the model would drop
    // it, and a pick needs the row the operator chose).
    const QModelIndexList s = v->selectionModel()->selectedRows();
    const int old = s.isEmpty() ? -1 : s.first().row();
    // The keys move the cursor from where it stood: on the selected spot it goes along with it.
    const bool cursorOnSelection = old >= 0 && v->currentIndex().row() == old;
    const std::array<QString, 3> key = selectedKey_[size_t(list)];
    v->spotModel()->refresh();
    if (old >= 0) {
        for (int r = 0; r < l.ListCount(); ++r) {
            const SpotRow& row = std::as_const(l.rows)[size_t(r)];
            if (row.cells[SpotRow::DxCall] != key[0] || row.cells[SpotRow::Mode] != key[1] ||
                row.cells[SpotRow::TimeStamp] != key[2])
                continue;
            const QSignalBlocker quiet(v->selectionModel());
            v->selectionModel()->select(v->spotModel()->index(r, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            if (cursorOnSelection)
                v->selectionModel()->setCurrentIndex(v->spotModel()->index(r, 0), QItemSelectionModel::NoUpdate);
            v->viewport()->update();
            break;
        }
    }
    // A list on screen is scrolled once the event loop turns, once for every spot that came in
    // that turn: scrolling lays out every row, thousands per spot.
    if (MouseInList || !v->isVisible() || scrollPending_) return;
    scrollPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scrollPending_ = false;
            for (int list = 0; list <= 10; ++list)
                scrollList(list);
        },
        Qt::QueuedConnection);
}

void WinAnnDx::scrollList(int list) {
    SpotListView* v = viewOf(list);
    const SpotList& l = listOf(list);
    // The list does not move under the pointer; -1 shows the top, else the end. A list whose
    // writers asked for no new place stays where the operator scrolled it. A list not on screen
    // is scrolled when it is shown.
    if (!v || MouseInList || !v->isVisible()) return;
    const std::pair<int, int> wanted{l.ScrollPosition, l.ListCount()};
    if (scrolled_[size_t(list)] == wanted) return;
    scrolled_[size_t(list)] = wanted;
    if (l.ScrollPosition < 0)
        v->scrollToTop();
    else if (l.ScrollPosition >= l.ListCount() - 1)
        v->scrollToBottom();
}

void WinAnnDx::refreshText(OutputArea* view, QString& data, qsizetype& shown) {
    if (shown > data.size()) {
        view->clearLines();
        view->append(data);
    } else if (shown < data.size()) {
        view->append(data.mid(shown));
    }
    keepLastLines(data, kLines);
    shown = data.size();
}

void WinAnnDx::TabPanel1_Change(int page) {
    if (page < 0 || page >= int(TabCaptions.size())) return;
    TabPanel1 = page;
    TabCaptions[size_t(page)].remove(u'.');
    TabPanel1View->tabBar()->setTabText(page, TabCaptions[size_t(page)]);
    if (page >= 1 && page <= 11) refreshList(page - 1);
}

void WinAnnDx::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (TabPanel1 >= 1 && TabPanel1 <= 11) refreshList(TabPanel1 - 1);
}

void WinAnnDx::RecalcTimesInCollector() {
    ++recalcs;
    const QDateTime now = WinSpots::UtcClock();
    SpotRows::RecalcTimes(ListCollector, now);
    for (size_t b = 1; b < ListBandCollector.size(); ++b)
        SpotRows::RecalcTimes(ListBandCollector[b], now);
    Refresh();
}

void WinAnnDx::SortAllLists() {
    ++sorts;
    SpotRows::SortByAge(ListCollector, false);
    for (size_t b = 1; b < ListBandCollector.size(); ++b)
        SpotRows::SortByAge(ListBandCollector[b], true);
    Refresh();
}

void WinAnnDx::ShortenRemoveTimer() {
    TimerRemoveDXmsg->setInterval(1000);
    TimerRemoveDXmsg->start();
    ++removeTimerRestarts;
}

void WinAnnDx::TimerRemoveDXmsg_Action() {
    SkimmerFilter::RemoveOlderThan(ListDx, WinSpots::UtcClock(), 120);
    TimerRemoveDXmsg->setInterval(60000);
}

void WinAnnDx::List_Change(int list) {
    SpotListView* v = viewOf(list);
    const QModelIndexList s = v->selectionModel()->selectedRows();
    const SpotList& l = listOf(list);
    const int row = s.isEmpty() ? -1 : s.first().row();
    // The rows change under the selection; the spot's call, mode and time find it again.
    selectedKey_[size_t(list)] = row < 0 || row >= l.ListCount()
                                     ? std::array<QString, 3>{}
                                     : std::array<QString, 3>{l.rows[size_t(row)].cells[SpotRow::DxCall],
                                                              l.rows[size_t(row)].cells[SpotRow::Mode],
                                                              l.rows[size_t(row)].cells[SpotRow::TimeStamp]};
    const QString call = row < 0 || row >= l.ListCount()
                             ? QString()
                             : SpotTuning::FormCall(l.rows[size_t(row)].cells[SpotRow::DxCall]);
    // A band list shows that band's spots only.
    const QString band = list == 0 || row < 0 ? QString() : l.rows[size_t(row)].cells[SpotRow::Band];
    const QStringList lines = call.isEmpty() ? QStringList() : SpotTextView::History(ListDx, call, band);
    WinHelp::ShowOrClose(call, lines, WinHelp::Over::SpotLists, QCursor::pos());
}

void WinAnnDx::List_MouseExit(int list) {
    SpotListView* v = viewOf(list);
    v->selectionModel()->clear();
    // Catches up the sorts skipped while the pointer was in the window.
    SpotList& l = listOf(list);
    l.Sort();
    v->spotModel()->refresh();
    WinHelp::CloseIfOpen();
}

void WinAnnDx::SetQRG(int row, int list) {
    const SpotList& l = listOf(list);
    if (row < 0 || row >= l.ListCount()) return;
    // A copy read once: the tuning's pauses let new spots move the rows.
    const SpotRow picked = l.rows[size_t(row)];
    SpotTuning::PickSpot(picked);
}

void WinAnnDx::enterEvent(QEnterEvent* e) {
    MouseInList = true;
    QMainWindow::enterEvent(e);
}

void WinAnnDx::leaveEvent(QEvent* e) {
    MouseInList = false;
    QMainWindow::leaveEvent(e);
}

bool WinAnnDx::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EditOutView->viewport()) {
        if (e->type() == QEvent::MouseMove)
            EditOut_MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::Leave)
            EditOut_MouseExit();
        else if (e->type() == QEvent::MouseButtonRelease)
            // After the view has finished the selection with this release.
            QTimer::singleShot(0, this, [this] { EditOut_SelChange(); });
    } else if (e->type() == QEvent::Leave) {
        for (int list = 0; list <= 10; ++list)
            if (watched == viewOf(list)->viewport()) List_MouseExit(list);
    }
    return QMainWindow::eventFilter(watched, e);
}
