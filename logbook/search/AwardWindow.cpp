#include "logbook/search/AwardWindow.h"
#include "logbook/search/AwardForms.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Logging.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/MenuTable.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul.h"
#include "logbook/search/WinProgress.h"
#include "logbook/texts/Localisations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QTimer>

#include <limits>

namespace {

// The scheme's defaults while no application object holds a scheme (tools, tests).
const QColor kRowEven(0xF0, 0xF0, 0xF0), kRowOdd(0xCE, 0xDC, 0xB9), kEdit(0x99, 0x0F, 0x0F);

const bool menuItems = AwardWindow::AddMenuItems(ToolFrame{ToolFrame::All});

std::function<void(int)>& rowObserver() {
    static std::function<void(int)> observer;
    return observer;
}
const Resets::Registration kReset(QStringLiteral("AwardWindow"), [] { rowObserver() = nullptr; });

} // namespace

void AwardWindow::SetRowObserver(std::function<void(int)> observer) {
    rowObserver() = std::move(observer);
}

void AwardWindow::FillRows::through(int done, int total) {
    const int rows = count();
    if (rows <= 0 || total <= 0) return;
    const int row = int(qint64(rows - 1) * qBound(0, done, total) / total);
    at_.store(row - row % 5);
    if (const auto& observer = rowObserver()) observer(row);
}

QWidget* awardform::makeList(QWidget* parent) {
    return new AwardList(parent);
}

void registerAwardWindow(const char* name, std::function<void()> show, std::function<bool()> isOpen,
                         std::function<void()> close, std::function<bool()> opened) {
    Windows::Register(QString::fromLatin1(name), {[show = std::move(show)](int) { show(); }, std::move(isOpen),
                                                  std::move(close), std::move(opened)});
}

AwardWindow::AwardWindow(const Descriptor& d, QWidget* parent)
    : ToolWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint)
    , d_(d)
    , fill_(std::make_unique<OwnedThread>(this, kFillEndMs)) {
    // A quit does not delete the window: its fill ends with the loop.
    EndWithTheLoop(this, [this] { endFill(); });
    setObjectName(QLatin1String(d.name));
    setWindowTitle(d.title());
    auto* content = new QWidget(this);
    content->setObjectName(QLatin1String(d.name) + QStringLiteral("Content"));
    setCentralWidget(content);
    setBackgroundColour(content, QColor(0xF3, 0xFF, 0xE7));
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    content->resize(d.size);
    buildForm();
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(d.size.width(), d.size.height() + menu);
    setMinimumSize(d.minimum.width(), d.minimum.height() + menu);
    setMaximumSize(32000, 32000);

    if (PopMode) connect(PopMode, &QComboBox::currentIndexChanged, this, [this] { PopMode_Change(); });
    if (PopQSL) connect(PopQSL, &QComboBox::currentIndexChanged, this, [this] { PopQSL_Change(); });
    if (PushShow) connect(PushShow, &QPushButton::clicked, this, [this] { PushShow_Action(); });
    if (Timer1) connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    progress_.setInterval(kProgressMs);
    connect(&progress_, &QTimer::timeout, this, [this] { showProgress(); });
    connect(ListCQ, &AwardList::rowDoubleClicked, this, [this] { ListCQ_DoubleClick(); });
    ListCQ->cellBackgroundPaint = [this](QPainter& g, const QRect& area, int row) {
        ListCQ_CellBackgroundPaint(g, area, row);
    };
}

AwardWindow::~AwardWindow() {
    endFill();
}

void AwardWindow::buildForm() {
    form_ = new FormBuilder(centralWidget(), d_.size, this);
    form_->buildWindow(d_.name, d_.form);
    ListCQ = form_->control<AwardList>(QLatin1String(d_.list));
    PopMode = form_->control<QComboBox>(QStringLiteral("PopMode"));
    PopQSL = form_->control<QComboBox>(QStringLiteral("PopQSL"));
    PushShow = form_->control<QPushButton>(QStringLiteral("PushShow"));
    StaticStatus = form_->control<FormLabel>(QStringLiteral("StaticStatus"));
    if (!StaticStatus) StaticStatus = form_->control<FormLabel>(QStringLiteral("Label1"));
    Timer1 = form_->control<QTimer>(QStringLiteral("Timer1"));
    Q_ASSERT_X(ListCQ, d_.name, "the design has no list of this window's kind");
    ListCQ->setColumns(d_.headings, QLatin1String(d_.widths));
    ListCQ->setNumericColumn(d_.numericColumn);
    ListCQ->setColumnsResizable(d_.resizableColumns);
}

DBModul::Awards::Filter AwardWindow::filter() const {
    return {PopMode ? PopMode->currentIndex() : 0, PopQSL ? PopQSL->currentIndex() : 0,
            DBModul::Awards::Modes::Single};
}

void AwardWindow::StartUp() {
    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        const bool storedBounds = prefs.root->Exists(QLatin1String(d_.prefsKey));
        prefs.root->GetWindow(QLatin1String(d_.prefsKey), this);
        if (!storedBounds) WindowPlacement::PlaceNew(this);
    }
    if (App* app = App::instance()) {
        app->SetColours(this);
        setBackgroundColour(centralWidget(), app->WinBGColour);
    }
    // The CQ window's colours are drawn before its fill holds anything: the fill runs off the
    // window's thread, so the first paint, in these colours, comes at the loop's next turn while
    // the fill runs (no loop is turned inside the start-up).
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        if (d_.closeWithoutLog) {
            saveBounds();
            closedAtStartUp_ = true;
            return;
        }
        show();
        // A window that stays without a log still runs its timed fill (over no rows).
        if (Timer1 && d_.firstFillDelay > 0) {
            Timer1->setSingleShot(true);
            Timer1->start(d_.firstFillDelay);
        }
        return;
    }
    show();
    for (int c : d_.centred)
        ListCQ->setColumnAlignment(c, Qt::AlignCenter);
    if (d_.rightColumn >= 0) ListCQ->setColumnAlignment(d_.rightColumn, Qt::AlignRight | Qt::AlignVCenter);
    LoadRows();
    if (Timer1 && d_.firstFillDelay > 0) {
        Timer1->setSingleShot(true);
        Timer1->start(d_.firstFillDelay);
    } else {
        FillList();
    }
}

void AwardWindow::FillList() {
    if (closing_) return;
    if (filling_) {
        // Once more after the running fill, with the choices then current.
        pending_ = true;
        return;
    }
    runFill();
}

void AwardWindow::runFill() {
    filling_ = true;
    pending_ = false;
    if (d_.waitCursor) {
        if (d_.progressSheet)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            setCursor(Qt::WaitCursor);
    }
    rows_ = std::make_shared<FillRows>();
    if (d_.progressSheet) {
        WinProgress& p = WinProgress::instance();
        p.SetLabelVisible(false);
        p.ShowWithin(this);
        if (d_.progressWidth != 0)
            p.setFixedWidth(d_.progressWidth > 0 ? d_.progressWidth : width() + d_.progressWidth);
        shownMaximum_ = shownValue_ = std::numeric_limits<int>::min();
    }
    const bool noRows = !(d_.fillsEmptyList || ListCQ->rowCount() > 0);
    const QString file = DBModul::DBase() ? DBModul::DBase()->file() : QString();
    if (noRows || file.isEmpty()) {
        // Nothing to read: no rows, or no log to read the marks of (a window that stays without
        // one), where the rows stand unmarked.
        rows_->setCount(ListCQ->rowCount());
        showProgress();
        QTimer::singleShot(0, this, [this, noRows] { fillRead(noRows ? Write([] { return true; }) : Write(), {}); });
        return;
    }
    Read read = Fill();
    // The count as the fill starts (the rows it works, where the window knows them already), then
    // what the fill has got through.
    showProgress();
    if (d_.progressSheet) progress_.start();
    const bool started = fill_->start([this, file, read = std::move(read)](const OwnedThread::Job& job) {
        auto write = std::make_shared<Write>();
        auto error = std::make_shared<QString>();
        if (!DBModul::Awards::OnOwnConnection(file, job.stopFlag(), [&] { *write = read(); }, error.get()))
            *write = nullptr;
        return std::function<void()>([this, write, error] { fillRead(*write, *error); });
    });
    if (!started) {
        filling_ = false;
        endFillShow();
        qCWarning(lcSearch()).noquote() << d_.name << "fill not started: no thread could be made";
    }
}

void AwardWindow::fillRead(const Write& write, const QString& error) {
    bool ok = false;
    if (write && !closing_) {
        // One repaint of the list when the marks stand, not one per row.
        ListCQ->setUpdatesEnabled(false);
        ok = write();
        ListCQ->setUpdatesEnabled(true);
    }
    if (!ok && !closing_) {
        qCWarning(lcSearch()).noquote() << d_.name << "fill ended by a failed statement:" << error;
        if (!error.isEmpty()) {
            Beep();
            MsgBox(Localisations::Msg_Databaseerror() + QLatin1Char('\n') + error);
        }
    }
    filling_ = false;
    endFillShow();
    ++fillsDone_;
    if (pending_ && !closing_) runFill();
}

void AwardWindow::showProgress() {
    WinProgress* p = d_.progressSheet ? WinProgress::existing() : nullptr;
    if (!p) return;
    // As the rows are counted: maximum the last row, value the row worked; the busy bar until the
    // fill knows how many rows it works.
    const int count = rows_->count();
    const int maximum = count < 0 ? 0 : count - 1;
    const int value = count < 0 ? 0 : rows_->at();
    if (maximum != shownMaximum_) p->SetMaximum(shownMaximum_ = maximum);
    if (value != shownValue_) p->SetValue(shownValue_ = value);
}

void AwardWindow::endFillShow() {
    progress_.stop();
    if (d_.progressSheet) {
        if (WinProgress* p = WinProgress::existing()) p->Close();
    }
    if (d_.waitCursor) {
        if (d_.progressSheet)
            QApplication::restoreOverrideCursor();
        else
            unsetCursor();
    }
}

QList<QTreeWidgetItem*> AwardWindow::Rows() const {
    QList<QTreeWidgetItem*> rows;
    for (int r = 0; r < ListCQ->rowCount(); ++r)
        rows << ListCQ->topLevelItem(r);
    return rows;
}

QStringList AwardWindow::BandMarkTexts(DBModul::Awards::BandMask marks, int lastBand) {
    QStringList texts;
    texts.reserve(lastBand + 1);
    texts << (marks ? QStringLiteral("X") : QStringLiteral(" "));
    for (int b = 1; b <= lastBand; ++b)
        texts << (DBModul::Awards::has(marks, b) ? QStringLiteral("X") : QStringLiteral(" "));
    return texts;
}

void AwardWindow::WriteTexts(QTreeWidgetItem* row, int first, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i)
        row->setText(first + i, texts.at(i));
}

void AwardWindow::WriteBandMarks(QTreeWidgetItem* row, DBModul::Awards::BandMask marks, int anyColumn,
                                 int lastBand) {
    WriteTexts(row, anyColumn, BandMarkTexts(marks, lastBand));
}

void AwardWindow::SetStatus(int count) {
    if (StaticStatus) StaticStatus->setText(QString::number(count) + QLatin1String(d_.statusText));
}

void AwardWindow::HandOver(const DBModul::Statement& search) {
    qCDebug(lcSearch()).noquote() << d_.name << "search:" << search.sql;
    App* app = App::instance();
    if (MainWindow::Face()) MainWindow::ShowSearchMode(app->EditColour.isValid() ? app->EditColour : kEdit);
    DBModul::SetLogListQuery(search);
    DBModul::LogQuery();
}

void AwardWindow::ListCQ_DoubleClick() {
    const int row = ListCQ->selectedRow();
    if (row < 0) return;
    if (const auto search = Search(row)) HandOver(*search);
}

bool AwardWindow::ListCQ_CellBackgroundPaint(QPainter& g, const QRect& area, int row) {
    const App* app = App::instance();
    const QColor even = app && app->LBColour2.isValid() ? app->LBColour2 : kRowEven;
    const QColor odd = app && app->LBColour1.isValid() ? app->LBColour1 : kRowOdd;
    g.fillRect(area, row % 2 == 0 ? even : odd);
    return false;
}

void AwardWindow::saveBounds() {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(QLatin1String(d_.prefsKey), this);
    prefs.Save();
}

void AwardWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    saveBounds();
    closing_ = true;
    event->accept();
    endFill();
    deleteLater();
}

void AwardWindow::endFill() {
    // A fill under way gives up at its next step (its statement is interrupted); what it read
    // arrives no more.
    pending_ = false;
    fill_->end(kFillEndMs);
    if (filling_) {
        filling_ = false;
        endFillShow();
    }
}
