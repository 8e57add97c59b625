// The search window itself: one instance, opening and closing with the two settings it keeps, the
// page switch, the menu commands it serves and the background click.
#include "logbook/search/WinSearch.h"

#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/RecordsSettings.h"
#include "common/records/Stringfunktionen.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/InputMask.h"
#include "common/ui/MenuTable.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/db/DBModul.h"
#include "logbook/search/SearchLists.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// Holds the single window without owning it. The window deletes itself on close, and QPointer
// turns null when that happens, so instance() gives null afterwards without any code having to
// reset it.
QPointer<WinSearch>& theWindow() {
    static QPointer<WinSearch> w;
    return w;
}

// The frequency column holds a frequency with its decimals ("10136.500", "145500.000").
const char* const kDefaultWidths =
    "0, 86, 42, 88, 50, 80, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, 0, 0, 52, 0, 0, 0, 60,0,50,60,0,0";
// Replaces a stored width list that contains a "*", since the widths are otherwise read as plain
// numbers.
const char* const kStarWidths =
    "0, 86, 42, 88, 50, 80, 48, 32, 32, 29, 32, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, 0, 0, 52, 0, 0, 0, 60,0";

// The main window's date hint and mask, or the ones the date format gives when there is none.
std::pair<QString, QString> dateHintAndMask() {
    if (App::instance())
        if (auto shown = MainWindow::DateHintAndMask()) return *shown;
    // The format is compared in capitals, so "ymd" counts as "YMD". Whatever is not one of the
    // three named formats, an empty setting included, ends as day, month, year. Each mask is ten
    // characters long, the length that isValidDate and the fields' limit rely on.
    const QString f = RecordsSettings::current().DateFormat.toUpper();
    if (f == QLatin1String("MDY")) return {QStringLiteral("MM-DD-YYYY"), QStringLiteral("99-99-9999")};
    if (f == QLatin1String("YDM")) return {QStringLiteral("YYYY-DD-MM"), QStringLiteral("9999-99-99")};
    if (f == QLatin1String("YMD")) return {QStringLiteral("YYYY-MM-DD"), QStringLiteral("9999-99-99")};
    return {QStringLiteral("DD-MM-YYYY"), QStringLiteral("99-99-9999")};
}

} // namespace

WinSearch* WinSearch::instance() {
    return theWindow();
}

// Returns the window in front, or null when no log is open. A window that has begun to close is
// not reused: Qt deletes it only later, from the event loop, so theWindow() can still point to it,
// and showing it again would bring up a window about to vanish. In that case a new one takes its
// place.
WinSearch* WinSearch::Open() {
    if (WinSearch* w = theWindow(); w && !w->closing_) {
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    auto* w = new WinSearch();
    theWindow() = w;
    w->Event_Open();
    // Without a log Event_Open has already called close(). The deletion is deferred, so reading
    // opened_ here still reaches a live object, but the pointer must not be handed to the caller.
    if (!w->opened_) return nullptr;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// The order matters: content_ first, then the form inside it, then the signal connections, and
// only then the pop-up reset, whose purpose is to fire those connections.
WinSearch::WinSearch()
    : customSearch_(std::make_unique<OwnedThread>(this, kCustomSearchEndMs)) {
    // A quit ends a custom search with the loop, within its bound.
    EndWithTheLoop(this, [this] { customSearch_->end(kCustomSearchEndMs); });
    LinkMenus();
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WinSearch"));
    setWindowTitle(Localisations::Title_TalvorSearch());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    MenuBar1::instance()->attach(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("WinSearchContent"));
    content_->resize(950, 600);
    setCentralWidget(content_);
    setBackgroundColour(content_, QColor(243, 255, 231));
    buildForm();
    content_->setMinimumSize(950, 450);
    // The menu takes its height from the main window, so it is added to keep the full 600 for the
    // form: a bar 25 high gives 625. Without a menu widget nothing is added.
    resize(950, 600 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    bindHandlers();

    // The controls' own opening handlers.
    for (QComboBox* pop : {PopSearchfor, PopMode, PopBand, PopContinent, PopSearchQSO, PopCall, PopMode2, PopBand2,
                           PopContinent2}) {
        // Going through -1 forces a change even if the pop-up already stands at 0; Qt sends
        // currentIndexChanged only when the index differs, and the handlers connected to it would
        // otherwise not run.
        pop->setCurrentIndex(-1);
        pop->setCurrentIndex(0);
    }
    PushShowQSO->setEnabled(false); // the pop-ups' change handlers ran
    PopExCalls_Open(PopExCalls2);
    PopExCalls_Open(PopExCall);
    ListAllDXCC_Open();
    ListLog_Open();
}

WinSearch::~WinSearch() = default;

// Second half of opening, run after the constructor. opened_ records whether it got past the log
// check; while it is false, Open returns null and Event_Close saves nothing.
void WinSearch::Event_Open() {
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        close();
        return;
    }
    opened_ = true;

    // The log's own modes behind the fixed items.
    if (const auto modes = DBModul::LoggedModes()) {
        for (const QString& m : *modes) {
            // Skips empty and one-character modes, so a logged "-" does not appear again among the
            // items.
            if (m.size() <= 1) continue;
            PopMode2->addItem(m);
            PopMode->addItem(m);
        }
    }
    if (DBModul::LogDatabase* db = DBModul::DBase()) db->Close();

    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    // Asked before GetWindow, because the answer decides whether the window is placed as a new
    // one.
    const bool storedBounds = prefs.root->Exists(QStringLiteral("SearchWindow"));
    prefs.root->GetWindow(QStringLiteral("SearchWindow"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    QString w = prefs.root->GetString(QStringLiteral("LogListWiths"), QLatin1String(kDefaultWidths));
    if (w.contains(QLatin1Char('*'))) w = QLatin1String(kStarWidths);
    // A list with 28 widths lacks the last five columns. They get the values that end
    // kDefaultWidths, which brings it to 33.
    if (w.split(QLatin1Char(',')).size() == 28) w += QLatin1String(",0,50,60,0,0");
    ListLog->SetColumnWidths(w);

    const QString from = displayDate(QStringLiteral("1960-01-01")), to = displayDate(QStringLiteral("2030-12-31"));
    EditFromDate->setText(from);
    EditFromDate2->setText(from);
    EditToDate->setText(to);
    EditToDate2->setText(to);
    const auto [hint, mask] = dateHintAndMask();
    for (FormLabel* l : {StaticDateFormat1, StaticDateFormat2, StaticDateFormat12, StaticDateFormat22})
        l->setText(hint);
    for (QLineEdit* f : {EditFromDate, EditFromDate2, EditToDate, EditToDate2})
        setFieldMask(f, mask, 10);
    Static2->setText(QString());
    Static3->setText(QString());
    if (App* app = App::instance()) app->SetColours(this);
}

void WinSearch::Event_Close() {
    // A window that closed at once without a log has nothing of its own to keep.
    if (!opened_) return;
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    prefs.root->SetString(QStringLiteral("LogListWiths"), ListLog->ColumnWidths());
    prefs.root->SetWindow(QStringLiteral("SearchWindow"), this);
    prefs.Save();
}

// closing_ is set first, so a call to Open from here on makes a new window. The settings are
// written while the list and the window geometry still exist; accepting the event then lets Qt
// delete the window.
void WinSearch::closeEvent(QCloseEvent* e) {
    closing_ = true;
    Event_Close();
    e->accept();
}

// The DXCC page offers only the first two output targets. The list is rebuilt on each switch, so a
// choice made on the other page is lost and "Clipboard" is selected again.
void WinSearch::TabPanel1_Change() {
    const bool qsos = TabPanel1->currentPage() == 0;
    ListAllDXCC->setEnabled(qsos);
    PopOut->clear();
    PopOut->addItems(qsos ? QStringList{"Clipboard", "Text File", "Talvor File", "ADIF File", "SOTA File"}
                          : QStringList{"Clipboard", "Text File"});
    PopOut->setCurrentIndex(0);
}

void WinSearch::Event_EnableMenuItems() {
    // The rows shown so far: a result still being read has rows from its start.
    if (ListLog->model()->rowCount() == 0) return;
    MenuBar1* bar = MenuBar1::instance();
    for (const char* item : {"QSLSendPaperQSLagn", "QSLSendeQSLagn", "QSLSendLotWQSlagn"})
        bar->enable(QLatin1String(item));
}

// The position is not used: a press that no control took clears the selection wherever it fell.
bool WinSearch::Event_MouseDown(int, int) {
    ListLog->DeselectAll();
    return false;
}

void WinSearch::mousePressEvent(QMouseEvent* e) {
    Event_MouseDown(int(e->position().x()), int(e->position().y()));
    QMainWindow::mousePressEvent(e);
}

void WinSearch::keyPressEvent(QKeyEvent* e) {
    // Return runs the query of the page shown.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        (TabPanel1->currentPage() == 0 ? PushSearch2 : PushSearch)->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool WinSearch::_WindowsClose_Action() {
    close();
    return true;
}

bool WinSearch::_WindowsHide_Action() {
    hide();
    return true;
}

// Adds midnight because LogDate is given a date with a time: "1960-01-01" goes in as "1960-01-01
// 00:00:00".
QString WinSearch::displayDate(const QString& sqlDate) {
    return Stringfunktionen::LogDate(sqlDate + QStringLiteral(" 00:00:00"));
}

// Converts the text to SQL form, parses that and compares it with the parsed date written out
// again. A text that becomes "2024-02-31" fails, since there is no such day.
bool WinSearch::isValidDate(const QString& text) {
    if (text.size() != 10) return false;
    const QString sql = Stringfunktionen::MakeSQLDateFromLogDate(text);
    const QDate d = QDate::fromString(sql, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() && d.toString(QStringLiteral("yyyy-MM-dd")) == sql;
}

// Joins date and time, for example "2024-03-05" and "00:00:00" to "2024-03-05 00:00:00". It does
// not check the field; isValidDate is there for that.
QString WinSearch::dateTime(const QLineEdit* field, const char* time) const {
    return Stringfunktionen::MakeSQLDateFromLogDate(field->text()) + QLatin1Char(' ') + QLatin1String(time);
}

void WinSearch::bindHandlers() {
    connect(TabPanel1, &FormTabPanel::pageChanged, this, &WinSearch::TabPanel1_Change);
    // Page "DXCCs"
    connect(PushSearch, &QPushButton::clicked, this, &WinSearch::PushSearch_Action);
    connect(PopSearchfor, &QComboBox::currentIndexChanged, this, &WinSearch::PopSearchfor_Change);
    // A changed filter makes the result on screen out of date, so these pop-ups share the handler
    // that turns off "Show QSOs". The pop-ups of both pages are included.
    for (QComboBox* pop : {PopMode, PopBand, PopContinent, PopQSL, PopMode2, PopBand2, PopContinent2})
        connect(pop, &QComboBox::currentIndexChanged, this, &WinSearch::DisableShowQSO);
    for (QLineEdit* f : {EditFromDate, EditToDate, EditFromDate2, EditToDate2})
        connect(f, &QLineEdit::textChanged, this, [this, f] { DateField_TextChange(f); });
    // Page "QSOs"
    connect(PushSearch2, &QPushButton::clicked, this, &WinSearch::PushSearch2_Action);
    connect(PopExCalls2, &QComboBox::currentIndexChanged, this,
            [this] { PopExCalls_Change(PopExCalls2, EditFromDate2, EditToDate2); });
    connect(PopExCall, &QComboBox::currentIndexChanged, this,
            [this] { PopExCalls_Change(PopExCall, EditFromDate, EditToDate); });
    // Country lists
    connect(ListAllDXCC, &CountryList::doubleClicked, this, &WinSearch::ListAllDXCC_DoubleClick);
    connect(ListSelDXCC, &CountryList::doubleClicked, this, &WinSearch::ListSelDXCC_DoubleClick);
    connect(ListAllDXCC, &CountryList::keyDown, this, [this](const QString& k) { CountryList_KeyDown(ListAllDXCC, k); });
    connect(ListSelDXCC, &CountryList::keyDown, this, [this](const QString& k) { CountryList_KeyDown(ListSelDXCC, k); });
    // Takes the focus as the pointer enters, so that key presses reach this list without a click
    // first.
    connect(ListSelDXCC, &CountryList::mouseEntered, this, [this] { ListSelDXCC->setFocus(); });
    connect(PushDeselectall, &QPushButton::clicked, this, &WinSearch::PushDeselectall_Action);
    connect(PushShowQSO, &QPushButton::clicked, this, &WinSearch::PushShowQSO_Action);
    // Result list
    connect(PushRemoveQSOs, &QPushButton::clicked, this, &WinSearch::PushRemoveQSOs_Action);
    connect(PushSQL, &QPushButton::clicked, this, &WinSearch::PushSQL_Action);
    connect(PushSave, &QPushButton::clicked, this, &WinSearch::PushSave_Action);
}
