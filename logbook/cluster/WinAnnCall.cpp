#include "logbook/cluster/WinAnnCall.h"

#include "common/ui/QuietShow.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/SpotTextView.h"
#include "logbook/cluster/SpotTuning.h"
#include "logbook/cluster/WinHelp.h"
#include "logbook/cluster/WinSpots.h"

#include <QCloseEvent>
#include <QCursor>
#include <QHeaderView>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const Resets::Registration kReset(QStringLiteral("WinAnnCall"), [] {
    // Deleting a window takes it off the list.
    while (!WinAnnCall::Open().empty())
        delete WinAnnCall::Open().back();
});

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

QString recordKey(int idx) {
    return QStringLiteral("WinAnnCall_") + QString::number(idx);
}

} // namespace

std::vector<WinAnnCall*>& WinAnnCall::Open() {
    static std::vector<WinAnnCall*> windows;
    return windows;
}

int WinAnnCall::LowestFree(std::vector<int> taken) {
    std::sort(taken.begin(), taken.end());
    int want = 1;
    for (int n : taken) {
        if (n < want) continue;
        if (n > want) break;
        ++want;
    }
    return want;
}

WinAnnCall& WinAnnCall::Create() {
    auto* w = new WinAnnCall();
    QuietShow::Show(w);
    return *w;
}

WinAnnCall::WinAnnCall() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Callsign"));
    setMinimumSize(64, 64);
    resize(400, 128);
    plist prefs(prefsFile());
    plistDict& root = *prefs.root;
    paint.Style = root.GetInteger(QStringLiteral("WinDXFontStyle"), 0);
    paint.TableStyle = root.GetInteger(QStringLiteral("WinDXTableStyle"), 0);
    ListAnnView = new SpotListView(&ListAnn, &paint, this);
    ListAnnView->setObjectName(QStringLiteral("ListAnn"));
    setCentralWidget(ListAnnView);
    QFont f(QStringLiteral("Andale Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(qMax(6, root.GetInteger(QStringLiteral("WinDXFontSize"), 12)));
    ListAnnView->setFont(f);
    ListAnnView->setColumnWidths(
        root.GetString(QStringLiteral("WinAnnCallTableWidth"), QString::fromLatin1(kWidths)));
    ListAnnView->picked = [this](int row) { SetQRG(row); };
    connect(ListAnnView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListAnn_Change(); });
    if (App* app = App::instance()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, app->WinBGColour);
        setPalette(p);
    }
    // The lowest number no open window has.
    std::vector<int> taken;
    for (WinAnnCall* w : Open())
        taken.push_back(w->idx);
    idx = LowestFree(taken);
    Open().push_back(this);
    const bool storedBounds = root.Exists(recordKey(idx));
    root.GetWindow(recordKey(idx), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    TimerCollector = new QTimer(this);
    TimerCollector->setInterval(30000);
    connect(TimerCollector, &QTimer::timeout, this, [this] { RecalcTimesInCollector(); });
    TimerCollector->start();
}

WinAnnCall::~WinAnnCall() {
    std::erase(Open(), this);
    // The rows die with this object, before the base class hides and deletes the children: a view
    // with a layout pending would read them at that moment, so the view goes first.
    SpotListView* gone = std::exchange(ListAnnView, nullptr);
    gone->selectionModel()->disconnect(this);
    delete gone;
}

void WinAnnCall::scrollBySortState() {
    if (ListAnn.ascending())
        ListAnnView->scrollToTop();
    else
        ListAnnView->scrollToBottom();
}

void WinAnnCall::SpotAdded() {
    // Sorted after every spot: the window has no pointer-inside rule.
    ListAnn.Settle();
    ListAnnView->spotModel()->refresh();
    scrollBySortState();
}

void WinAnnCall::RecalcTimesInCollector() {
    const bool removed = SpotRows::RecalcTimes(ListAnn, WinSpots::UtcClock());
    ListAnnView->spotModel()->refresh();
    if (removed) scrollBySortState();
    if (ListAnn.ListCount() == 0) close();
}

void WinAnnCall::SetQRG(int row, int) {
    if (row < 0 || row >= ListAnn.ListCount()) return;
    // A copy: the tuning's pauses let new spots move the rows.
    const SpotRow picked = std::as_const(ListAnn.rows)[size_t(row)];
    SpotTuning::PickSpot(picked);
}

void WinAnnCall::ListAnn_Change() {
    const QModelIndexList s = ListAnnView->selectionModel()->selectedRows();
    QString call = s.isEmpty()
                       ? QString()
                       : SpotTuning::FormCall(std::as_const(ListAnn.rows)[size_t(s.first().row())].cells[SpotRow::DxCall]);
    const QStringList lines =
        call.isEmpty() ? QStringList() : SpotTextView::History(WinAnnDx::Get().ListDx, call);
    WinHelp::ShowOrClose(call, lines, WinHelp::Over::SpotLists, QCursor::pos());
}

void WinAnnCall::closeEvent(QCloseEvent* e) {
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    plistDict& root = *prefs.root;
    root.SetInteger(QStringLiteral("WinDXFontStyle"), paint.Style);
    root.SetInteger(QStringLiteral("WinDXTableStyle"), paint.TableStyle);
    root.SetString(QStringLiteral("WinAnnCallTableWidth"), ListAnnView->columnWidths());
    root.SetWindow(recordKey(idx), this);
    App* app = App::instance();
    if (!(app && app->appquitt)) {
        // The highest-numbered window takes this one's number at once and glides into its place; its
        // own record keeps where it stood. Nothing waits for the glide.
        WinAnnCall* highest = nullptr;
        for (WinAnnCall* w : Open())
            if (w != this && (!highest || w->idx > highest->idx)) highest = w;
        if (highest && highest->idx > idx) {
            root.SetWindow(recordKey(highest->idx), highest);
            highest->idx = idx;
            auto* glide = new QPropertyAnimation(highest, "geometry", highest);
            glide->setDuration(300);
            glide->setStartValue(highest->geometry());
            glide->setEndValue(geometry());
            glide->start(QAbstractAnimation::DeleteWhenStopped);
            highest->glide_ = glide;
        }
    }
    prefs.Save();
    e->accept();
}
