// The log list's own behaviour (selection display, double click, sorting, column menu), its view
// modes and width sets, and the wiring of this subsystem's controls and menu items.
#include "logbook/app/WinMain.h"
#include "logbook/app/WinMain_EntrySupport.h"

#include "common/ui/MenuTable.h"

#include "common/platform/Paths.h"
#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "common/ui/Anchoring.h"
#include "logbook/db/DBModul.h"
#include "logbook/maps/WinMap.h"
#include "logbook/media/DBModul_Media.h"

#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>

using entry::setTextColour;

namespace {

// The search bar's text fields: a held function key that sends a memory of the digital-mode window
// is consumed, every other key is the field's.
class SearchKeys final : public QObject {
public:
    // The window is passed to QObject as parent, so the filter is deleted with it and w_ cannot
    // outlive what it points to.
    explicit SearchKeys(WinMain* w)
        : QObject(w)
        , w_(w) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // CheckFKeys is asked on key presses alone, because the type test comes first. A true
        // result stops the event before the text field sees it; false lets the field type as
        // usual.
        return e->type() == QEvent::KeyPress && w_->CheckFKeys();
    }

private:
    WinMain* w_;
};

} // namespace

void WinMain_Save::wireSaveAndLogList() {
    w().connect(PushSaveQSO, &QPushButton::clicked, &w(), [this] { PushSaveQSO_Action(); });
    w().connect(PushCancel, &QPushButton::clicked, &w(), [this] { PushCancel_Action(); });
    w().connect(PushShowFullLog, &QPushButton::clicked, &w(), [this] { PushShowFullLog_Action(); });
    w().connect(PopLog, &QComboBox::currentIndexChanged, &w(), [this] { PopLog_Change(); });
    // All eight boxes share one handler. currentIndexChanged also fires when code sets an index or
    // refills a box, so bulk changes must raise DoNotSearch or block the signals, or each step
    // would start its own search.
    for (QComboBox* b :
         {PopLogYear, PopLogMonth, PopLogSort, PopLogBand, PopLogMode, PopLogCnt, PopLogDXCC, PopLogPower})
        w().connect(b, &QComboBox::currentIndexChanged, &w(), [this] { PopLogFilter_Change(); });
    w().connect(EditLogCall, &QLineEdit::textChanged, &w(), [this] { EditLogCall_TextChange(); });
    w().connect(EditLogNote, &QLineEdit::textChanged, &w(), [this] { EditLogNote_TextChange(); });
    auto* keys = new SearchKeys(&w());
    EditLogCall->installEventFilter(keys);
    EditLogNote->installEventFilter(keys);
    w().connect(DisclosureLogList, &QToolButton::clicked, &w(), [this] { DisclosureLogList_Action(); });
    // The connection belongs to the selection model the view has at this moment. Giving ListLog
    // another model later would bring a new selection model, and ListLog_Change would no longer be
    // called until it is connected again.
    w().connect(ListLog->selectionModel(), &QItemSelectionModel::selectionChanged, &w(),
                [this] { ListLog_Change(); });
    w().connect(ListLog, &QAbstractItemView::doubleClicked, &w(), [this] { ListLog_DoubleClick(); });
    w().connect(ListLog->horizontalHeader(), &QHeaderView::sectionClicked, &w(),
                [this](int column) { ListLog_HeaderPressed(column); });
    // Qt emits customContextMenuRequested only under this policy; with the default one the column
    // menu would never open.
    ListLog->setContextMenuPolicy(Qt::CustomContextMenu);
    w().connect(ListLog, &QWidget::customContextMenuRequested, &w(),
                [this](const QPoint& at) { ListLog_ConstructContextualMenu(at); });
    LogListModel* m = ListLog->listModel();
    // A colour that was never set is invalid, and the model then keeps its own default for that
    // row stripe.
    m->OddColour = theApp().LBColour1.isValid() ? theApp().LBColour1 : m->OddColour;
    m->EvenColour = theApp().LBColour2.isValid() ? theApp().LBColour2 : m->EvenColour;
    // The country pop-up lists the country table; one still loading fills it once it is in.
    if (!DXCC::DXCCLoading()) PopLogDXCC_Open();
}

namespace {

// Saving, editing and deleting QSOs, the recount of the selected ones, and the log list's items.
const bool registered = MenuTable<WinMain>::add({
    {"QSOSaveQSO", &WinMain::menu_QSOSaveQSO_Action},
    {"QSOEditQSO", &WinMain::menu_QSOEditQSO_Action},
    {"QSODelete", MenuTable<WinMain>::handled(&WinMain::menu_QSODelete_Action)},
    {"QSO_With_Zones", &WinMain::menu_QSO_With_Zones_Action},
    {"QSO_Without_Zones", &WinMain::menu_QSO_Without_Zones_Action},
    {"LogClear", MenuTable<WinMain>::handled(&WinMain::menu_LogClear_Action)},
    {"LogShowSearchoptions", &WinMain::menu_LogShowSearchoptions_Action},
    {"LogShowprevQSOs", &WinMain::menu_LogShowprevQSOs_Action},
});

} // namespace

// ---- Selection, double click ----------------------------------------------------------------------------

void WinMain_Save::ListLog_Change() {
    // The details of a selected row are shown only while the call field is empty, so browsing the
    // log cannot overwrite what belongs to a call being entered. Clearing the selection also lands
    // here and ends at the negative row.
    const int row = ListLog->currentListRow();
    if (!EditCall->text().isEmpty() || row < 0) return;
    const QString call = ListLog->cell(row, DBModul::LogColumn::callsign);
    // Only the day is taken from the cell: "2021-03-04 18:22" is cut to "2021-03-04". If that does
    // not parse, today's UTC date stands in, and either way the analysis gets 12:00 UTC rather
    // than the time of the contact.
    const QDate day = QDate::fromString(ListLog->cell(row, DBModul::LogColumn::datetime).left(10),
                                        QStringLiteral("yyyy-MM-dd"));
    const QDateTime date(day.isValid() ? day : w().UtcNow().date(), QTime(12, 0), Qt::UTC);
    w().CheckUserDB(call);
    StaticData->setText(DBModul::MediaDataAvailable(call) ? QStringLiteral("Data") : QString());
    StaticCall->setText(call);
    // The mode summary is built from the text just placed in this label, so the label has to be
    // filled first. The DXCC pair below depends on the same order.
    StaticStatCall->setText(DBModul::GetCallInfoString(call));
    StaticCallModeInfo->setText(w().ModeSummary(StaticStatCall->text()));
    StaticQSOCounter->clear();
    {
        // The call field is empty: its colour and the county block stay as they are.
        const QPalette callColours = EditCall->palette();
        const CountyBlock county = KeepCountyBlock();
        w().ShowCallAnalysis(call, date);
        EditCall->setPalette(callColours);
        RestoreCountyBlock(county);
    }
    if (w().CntrySet.DXCC != QLatin1String("??")) {
        StaticStatDXCC->setText(DBModul::GetDXCCInfoString(w().CntrySet.DXCC));
        StaticModeInfo->setText(w().ModeSummary(StaticStatDXCC->text()));
    }
    // A four-character locator is widened to six, close to the middle of its square: "JN58"
    // becomes "JN58LL". Only the local copy changes, and an empty or otherwise short text goes on
    // to the validity check as it is.
    QString loc = ListLog->cell(row, DBModul::LogColumn::locator);
    if (loc.size() == 4) loc += QLatin1String("LL");
    if (Calculations::CheckLocatorIsValid(loc)) {
        int heading = 0;
        // DistanceLine returns the text and also writes the bearing through the pointer, so
        // heading may be read only after this call.
        StaticQSODistance->setText(w().DistanceLine(loc, date, &heading));
        w().hdg = heading;
        w().hdg2station = heading;
        CanDir->update();
    } else {
        StaticQSODistance->clear();
        w().hdg2station = -1;
    }
}

// The values are listed in the field order of CountyBlock. isHidden reads the label's own flag;
// isVisible would also be false while the whole window is hidden, and the caption would then be
// lost on restoring.
WinMain::CountyBlock WinMain_Save::KeepCountyBlock() const {
    return {!StaticCounty1->isHidden(), StaticCounty2->text(), StaticCounty2->palette(), w().ContextCounty,
            w().ShowCounties};
}

// Counterpart of KeepCountyBlock: call it after ShowCallAnalysis with the block taken before it.
// The labels and the window's county choices go back together, so that what is displayed and what
// is offered still match.
void WinMain_Save::RestoreCountyBlock(const CountyBlock& kept) {
    StaticCounty1->setHidden(!kept.captionShown);
    StaticCounty2->setText(kept.text);
    StaticCounty2->setPalette(kept.colours);
    w().ContextCounty = kept.choices;
    w().ShowCounties = kept.offered;
}

void WinMain_Save::ListLog_DoubleClick() {
    const int row = ListLog->currentListRow();
    if (row < 0) return;
    // The call is entered before the selection is cleared. The selection signal that follows then
    // finds a filled call field, and ListLog_Change leaves the form alone.
    EditCall->setText(ListLog->cell(row, DBModul::LogColumn::callsign));
    ListLog->clearListSelection();
    EditCall->setFocus();
}

// ---- Sorting ---------------------------------------------------------------------------------------------

bool WinMain_Save::ListLog_HeaderPressed(int column) {
    LogListModel* m = ListLog->listModel();
    // A click on column 1 is compared as column 22. Both this value and SortedColumn must use the
    // same numbering, or a second click would not be recognised as one on the sorted column.
    const int sortColumn = column == 1 ? 22 : column;
    // A second click on the sorted column turns its direction; a new column starts ascending.
    const bool same = m->SortedColumn() == sortColumn;
    // With direction 1 as ascending, clicks on one column alternate: the first sorts ascending,
    // the second finds direction 1 and sorts descending, the third ascending again.
    const Qt::SortOrder order = same && m->SortDirection() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListLog->sortByColumn(column, order);
    // The caption in StaticEdit doubles as state here. While it reads "Prev. QSOs" the rows
    // already in the model are reordered in place; under any other caption the log query runs
    // again. Rewording the caption would change this branch too.
    if (StaticEdit->text().compare(QLatin1String("Prev. QSOs"), Qt::CaseInsensitive) == 0)
        m->SortRows(m->SortedColumn(), m->SortDirection());
    else
        DBModul::LogQuery();
    return true;
}

// ---- Column menu -----------------------------------------------------------------------------------------

const QList<int>& WinMain_Save::ListLogRestoreWidths() {
    // Indexed by column number, so it needs an entry for every column up to
    // LogListModel::kColumns; ListLog_ContextualMenuAction reads it without a range check. Being
    // static, the list outlives the returned reference.
    static const QList<int> w = {45, 86, 42, 88, 50, 54,  48, 32, 32, 29, 31, 29, 44, 30, 30, 35, 42,
                                 69, 65, 73, 88, 88, 148, 52, 56, 41, 52, 60, 40, 60, 80, 50, 80};
    return w;
}

void WinMain_Save::ListLog_ConstructContextualMenu(const QPoint& at) {
    ListLog->clearListSelection();
    const QStringList widths = w().ListLogColumnWidths().split(QLatin1Char(','));
    QMenu menu(&w());
    for (int c = 0; c < LogListModel::kColumns; ++c) {
        QAction* a = menu.addAction(LogListModel::Headings()[c]);
        a->setCheckable(true);
        // A column counts as shown when its stored width is above zero. Entries that are missing,
        // empty or not numeric are treated as zero and appear unticked.
        a->setChecked(c < widths.size() && widths[c].trimmed().toInt() > 0);
    }
    // The position arrives in viewport coordinates, hence the mapping through the viewport. exec
    // returns null when the menu is dismissed, and then nothing changes.
    if (QAction* chosen = menu.exec(ListLog->viewport()->mapToGlobal(at)))
        ListLog_ContextualMenuAction(chosen->text());
}

// The column is found by its heading, ignoring case, and the first match wins, so headings have to
// differ. An unknown caption changes no width and still returns true.
bool WinMain_Save::ListLog_ContextualMenuAction(const QString& caption) {
    int c = 0;
    while (c < LogListModel::kColumns &&
           LogListModel::Headings()[c].compare(caption, Qt::CaseInsensitive) != 0)
        ++c;
    if (c == LogListModel::kColumns) return true;
    QStringList widths = w().ListLogColumnWidths().split(QLatin1Char(','));
    // A stored list may be shorter than the number of columns. Padding it with empty entries makes
    // widths[c] valid and reads as hidden.
    while (widths.size() < LogListModel::kColumns)
        widths << QString();
    const bool shown = widths[c].trimmed().toInt() > 0;
    // Hiding discards the present width, and showing takes the one from the table. Column 2 set to
    // 60 goes to 0 and comes back as 42.
    widths[c] = shown ? QStringLiteral("0") : QString::number(ListLogRestoreWidths()[c]);
    w().SetListLogColumnWidths(widths.join(QLatin1Char(',')));
    return true;
}

// ---- View modes, year list, width sets -----------------------------------------------------------------

void WinMain_Save::PopLog_Change() {
    ShowViewModeUnfiltered();
}

void WinMain_Save::ShowViewModeUnfiltered() {
    StaticEdit->setText(QStringLiteral("Logging Mode"));
    setTextColour(StaticEdit, theApp().LoggingColour);
    // Resetting the boxes and fields fires their change handlers, which end in SearchQuerry. While
    // this flag is up they return at once, and the single LogQuery at the end loads the list.
    w().DoNotSearch = true;
    // The power filter too: a filter left set would narrow the next search without being seen.
    for (QComboBox* b :
         {PopLogSort, PopLogBand, PopLogCnt, PopLogMode, PopLogMonth, PopLogYear, PopLogDXCC, PopLogPower})
        b->setCurrentIndex(0);
    EditLogCall->clear();
    EditLogNote->clear();
    w().DoNotSearch = false;
    SetLogQueryByViewMode();
    DBModul::LogQuery();
}

void WinMain_Save::FillYearPopup() {
    // Gives -1 when there is no QSO at all, otherwise the number in the first four characters:
    // "2019-05-01" gives 2019.
    auto year = [](const std::optional<QString>& dateTime) {
        if (!dateTime) return -1;
        return int(WinMain::ValueOf(dateTime->left(4)));
    };
    const int first = year(DBModul::FirstQSODateTime());
    const int last = first < 0 ? -1 : year(DBModul::LastQSODateTime());
    w().DoNotSearch = true;
    // Without two usable years the old entries stay and only the choice returns to the first one.
    // With 2019 and 2021 the box reads All, 2021, 2020, 2019; "All" must stay at index 0, which
    // SearchQuerry takes as no filter.
    if (first >= 1 && last >= 1) {
        PopLogYear->clear();
        PopLogYear->addItem(QStringLiteral("All"));
        for (int y = last; y >= first; --y)
            PopLogYear->addItem(QString::number(y));
    }
    PopLogYear->setCurrentIndex(0);
    w().DoNotSearch = false;
}

void WinMain_Save::DisclosureLogList_Action() {
    // Widths by column number, where 0 hides the column. The expanded set below additionally shows
    // columns 24 to 26 and widens column 23 from 52 to 58.
    static const char* const kShort =
        "0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, 65, "
        "73, 0, 0, 0, 52, 0, 0, 0, 60";
    static const char* const kExpanded =
        "0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, "
        "65, 73, 0, 0, 0, 58, 56, 36, 38, 60";
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.replaceOtherTypes = true;
    plistDict& d = *p.root;
    if (DisclosureLogList->isChecked()) {
        // The widths in use are stored under the set being left before the other set is loaded, so
        // adjustments survive switching back and forth. The built-in lists serve only until a set
        // has been stored. The spelling of the keys is what saved preferences contain, so it must
        // not change.
        d.SetString(QStringLiteral("ListLogWithsExpanded"), w().ListLogColumnWidths());
        p.Save();
        w().SetStoredListLogColumnWidths(d.GetString(QStringLiteral("ListLogWiths"), QLatin1String(kShort)));
    } else {
        d.SetString(QStringLiteral("ListLogWiths"), w().ListLogColumnWidths());
        p.Save();
        w().SetStoredListLogColumnWidths(
            d.GetString(QStringLiteral("ListLogWithsExpanded"), QLatin1String(kExpanded)));
    }
    ListLog->viewport()->update();
}

// ---- Log menu: search options, previous QSOs, clear ------------------------------------------------------

bool WinMain_Save::menu_LogShowSearchoptions_Action() {
    QList<QWidget*> bar{PopLogSort, PopLogBand,  PopLogCnt,   PopLogMode,      PopLogMonth, PopLogYear,
                        PopLogDXCC, EditLogCall, EditLogNote, PushShowFullLog, PopLogPower};
    for (QLabel* l : StaticSearchText)
        bar << l;
    // Hiding the bar gives the list 50 pixels of height and showing it takes them back: 350, 400,
    // 350. Both amounts must stay equal, or the list would creep with every toggle.
    const QRect g = ListLog->geometry();
    if (w().mark(QStringLiteral("LogShowSearchoptions"))) {
        w().setMark(QStringLiteral("LogShowSearchoptions"), false);
        RectLogSearch->hide();
        FormAnchoring->setGeometry(ListLog, QRect(g.topLeft(), QSize(g.width(), g.height() + 50)));
        for (QWidget* w : bar)
            w->hide();
        // Clicking the button runs PushShowFullLog_Action, which empties every filter, so none
        // keeps narrowing the list once its control is out of sight.
        PushShowFullLog->click();
    } else {
        w().setMark(QStringLiteral("LogShowSearchoptions"), true);
        FormAnchoring->setGeometry(ListLog, QRect(g.topLeft(), QSize(g.width(), g.height() - 50)));
        for (QWidget* w : bar)
            w->show();
        RectLogSearch->show();
    }
    if (ListLog->scrollPosition() > 0) ListLog->setScrollPosition(ListLog->rowCountShown());
    return true;
}

bool WinMain_Save::menu_LogShowprevQSOs_Action() {
    w().setMark(QStringLiteral("LogShowprevQSOs"), !w().mark(QStringLiteral("LogShowprevQSOs")));
    return true;
}

bool WinMain_Save::menu_LogClear_Action() {
    w().EditSearch = false;
    ListLog->setEnabled(true);
    PushCancel->hide();
    w().ClearForm();
    DBModul::LogQuery();
    if (theApp().WinMapIsOpen) WinMap::DrawStation(QString());
    // With PopupDate at index 3 the time field gets its normal background back and the clock timer
    // is set to repeat every 1000 ms.
    if (PopupDate->currentIndex() == 3) {
        QPalette p = EditTime->palette();
        p.setColor(QPalette::Base, theApp().EditFieldBGColour);
        EditTime->setPalette(p);
        TimerClock->setSingleShot(false);
        TimerClock->setInterval(1000);
        TimerClock->start();
    }
    return false;
}
