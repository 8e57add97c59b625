// The LoTW confirmation window.
#include "logbook/online/confirmations/WinLotWin.h"

#include "common/platform/NetworkStatus.h"
#include "common/platform/Notifier.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/app/WinMain_Frame.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>

#include <iterator>

namespace {

const bool registered = WinLotWin::Register(QStringLiteral("WinLotWin"));

QString currentLog() {
    return DBModul::DBase() ? DBModul::DBase()->file() : QString();
}

const char* const kHeadings[] = {"Date",  "Time",     "Call",    "Band",    "Mode",    "QSL",  "Rot",
                                 "DXCC",  "DateTime", "CQ",      "ITU",     "DXCC",    "IOTA", "CNT",
                                 "State", "County",   "Locator", "SatName", "New One?"};

} // namespace

WinLotWin::WinLotWin(QWidget* parent)
    : ConfirmationFrame(QStringLiteral("LoTWIn"), true, parent) {
    setObjectName(QStringLiteral("WinLotWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The two confirmation windows look alike: the title says which service's file this one reads.
    setWindowTitle(QStringLiteral("LoTW - ") + Localisations::Title_DropanADIFfile());
    setAcceptDrops(true);
    buildForm();
    ReportEndpoint = WinMain_Online::ServiceAddress(QStringLiteral("LoTWReportURL"), Lotw::kDefaultReportUrl);
    connect(&client_, &Lotw::ReportClient::connected, this,
            [this] { StaticText1->setText(QStringLiteral("Connecting ARRL Server.... connected")); });
    connect(&client_, &Lotw::ReportClient::failed, this, [this](int code) {
        StaticText1->setText(QStringLiteral("TCP Error - ") + QString::number(code) + QStringLiteral(" (") +
                             client_.socket().errorText() + u')');
        ProgressBar1->hide();
        CheckAuto->show();
        PushReadARRL->setEnabled(true);
    });
    connect(&client_, &Lotw::ReportClient::page, this, [this](const QByteArray& body, int) {
        PushReadARRL->setEnabled(true);
        // A reply for a log that is no longer open must not be written into the one that is.
        if (requestedLog_ != currentLog()) {
            StaticText1->setText(QStringLiteral("Another log was opened: the report was not imported"));
            ProgressBar1->hide();
            CheckAuto->show();
            return;
        }
        WorkBytesLater(body, cutReport(false, requestedLog_));
    });
}

WinLotWin::~WinLotWin() = default;


void WinLotWin::buildForm() {
    auto* content = MakeFormContent(this, QStringLiteral("WinLotWinContent"));
    // The design size is the content's; the menu bar lies above it.
    resize(400, 363 + MenuBarHeight(this));
    setMinimumSize(400, 64);

    ListQSO = new QTreeWidget(content);
    QStringList headings;
    for (const char* h : kHeadings)
        headings << QString::fromLatin1(h);
    static_assert(std::size(kHeadings) == Lotw::ColumnCount);
    SetUpResultList(ListQSO, headings, [](int c) { return c >= Lotw::ColFlag && c <= Lotw::ColSatName; });
    AlignResultRow(ListQSO->headerItem(), Lotw::ColBand, Lotw::ColMode, Lotw::ColQsl);
    connect(ListQSO, &QTreeWidget::itemSelectionChanged, this, &WinLotWin::ListQSO_Change);

    StaticText1 = new QLabel(content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignCenter);
    // The summary of a large report is longer than the window is wide: it goes over two lines.
    StaticText1->setWordWrap(true);
    CheckAuto =
        new QCheckBox(QStringLiteral("Download file from ARRL whenever this window is opened"), content);
    CheckAuto->setObjectName(QStringLiteral("CheckAuto"));
    ProgressBar1 = new QProgressBar(content);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    PushOpen = new QPushButton(QStringLiteral("Read File from Disk"), content);
    PushOpen->setObjectName(QStringLiteral("PushOpen"));
    PushReadARRL = new QPushButton(QStringLiteral("Read File from ARRL"), content);
    PushReadARRL->setObjectName(QStringLiteral("PushReadARRL"));
    PushClose = new QPushButton(QStringLiteral("Close"), content);
    PushClose->setObjectName(QStringLiteral("PushClose"));
    PushClose->setDefault(true);
    HTMLView = new HTMLViewer(content);
    HTMLView->setObjectName(QStringLiteral("HTMLView"));
    HTMLView->hide();

    connect(PushClose, &QPushButton::clicked, this, &QWidget::close);
    connect(PushReadARRL, &QPushButton::clicked, this, &WinLotWin::PushReadARRL_Action);
    connect(PushOpen, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("ADIF (*.adi *.adif);;All (*)"));
        if (!f.isEmpty()) ReadFile(f);
    });
    if (WinMain_Online* online = MainWindow::Get<WinMain_Online>())
        PushReadARRL->setEnabled(!online->LotWUser.isEmpty() && !online->LotWPassWord.isEmpty());

    // The design's places; the list, the web view and the status line follow the window's size.
    const auto place = [this] {
        const int w = centralWidget()->width(), h = centralWidget()->height();
        ListQSO->setGeometry(20, 14, w - 40, h - 135);
        HTMLView->setGeometry(20, 8, w - 40, h - 129);
        StaticText1->setGeometry(20, h - 116, w - 40, 38);
        CheckAuto->setGeometry(20, h - 68, w - 25, 20);
        ProgressBar1->setGeometry(20, h - 70, w - 40, 20);
        PushOpen->setGeometry(20, h - 38, 136, 24);
        PushReadARRL->setGeometry(165, h - 38, 136, 24);
        PushClose->setGeometry(w - 84, h - 38, 64, 24);
    };
    PlaceOnResize(content, place);
    content->resize(400, 363);
    place();
}

void WinLotWin::Open() {
    if (!OpenFrame(CheckAuto)) return;
    // The download needs the log's password: without it in hand the window waits for the keyring's
    // answer in a handler, taking what is typed meanwhile.
    if (auto* online = MainWindow::Get<WinMain_Online>();
        online && !online->WithLogPasswords(this, [this] { openWithPassword(); }))
        return;
    openWithPassword();
}

void WinLotWin::openWithPassword() {
    WinMain_State* w = MainWindow::State();
    PushReadARRL->setEnabled(w && !MainWindow::Get<WinMain_Online>()->LotWUser.isEmpty() &&
                             !MainWindow::Get<WinMain_Online>()->LotWPassWord.isEmpty());
    // The download needs the user and the password: a disabled button is not pressed.
    const bool up = w && MainWindow::Get<WinMain_Frame>()->networkAvailable
                        ? MainWindow::Get<WinMain_Frame>()->networkAvailable()
                        : NetworkStatus::available();
    if (up && CheckAuto->isChecked() && PushReadARRL->isEnabled())
        PushReadARRL_Action();
}

void WinLotWin::PushReadARRL_Action() {
    if (auto* online = MainWindow::Get<WinMain_Online>();
        online && !online->WithLogPasswords(this, [this] { PushReadARRL_Action(); }))
        return;
    WinMain_State* w = MainWindow::State();
    Lotw::RequestOptions o;
    o.endpoint = ReportEndpoint;
    if (w) {
        o.user = MainWindow::Get<WinMain_Online>()->LotWUser;
        o.password = MainWindow::Get<WinMain_Online>()->LotWPassWord;
        o.since = MainWindow::Get<WinMain_Online>()->LotWLastQSL;
        o.details = MainWindow::Get<WinMain_Online>()->LoTWQSODeatails;
        o.ownCallOnly = MainWindow::Get<WinMain_Online>()->LoTWOwnCallOnly;
        o.myCall = w->MyCall;
    }
    if (importing() || client_.busy()) return;
    requestedLog_ = currentLog();
    CheckAuto->hide();
    ProgressBar1->setRange(0, 0);
    ProgressBar1->show();
    StaticText1->setText(QStringLiteral("Connecting ARRL Server...."));
    PushReadARRL->setEnabled(false);
    client_.request(o, 0);
}

void WinLotWin::ReadFile(const QString& file) {
    ReadTextLater(file, StaticText1, cutReport(true, QString()));
}

void WinLotWin::TakePage(const QString& page, bool fromFile) {
    WorkTextLater(page, cutReport(fromFile, fromFile ? QString() : currentLog()));
}

ConfirmationFrame::TextWork WinLotWin::cutReport(bool fromFile, const QString& log) {
    // On the frame's thread: the report is cut into its records there, nothing of the window used.
    return [this, fromFile, log](QString text, const std::atomic<bool>& stop) -> std::function<void()> {
        auto parsed = std::make_shared<Parsed>();
        parsed->report = Lotw::ParseReport(text, &stop);
        if (!parsed->report.accepted) parsed->refusedPage = std::move(text);
        parsed->fromFile = fromFile;
        parsed->log = log;
        return [this, parsed] { takeReport(parsed); };
    };
}

void WinLotWin::takeReport(std::shared_ptr<Parsed> parsed) {
    if (slicing()) {
        waiting_.append(std::move(parsed));
        return;
    }
    const bool fromFile = parsed->fromFile;
    // A report for a log that was closed while it was read must not be written into the one open now.
    if (!fromFile && parsed->log != currentLog()) {
        StaticText1->setText(QStringLiteral("Another log was opened: the report was not imported"));
        ProgressBar1->hide();
        CheckAuto->show();
        return;
    }
    const auto details = [this] {
        if (QsoDetails) return QsoDetails();
        WinMain_State* m = MainWindow::State();
        return m && MainWindow::Get<WinMain_Online>()->LoTWQSODeatails;
    };
    // A file stands alone; a second download in the window adds its rows below the earlier ones.
    if (fromFile || !import_) {
        import_ = std::make_unique<Lotw::Import>(details);
        ListQSO->clear();
        shown_ = updated_ = 0;
    }
    fromFile_ = fromFile;
    ProgressBar1->hide();
    CheckAuto->show();
    if (!import_->Begin(std::move(parsed->report))) {
        const QColor bg = App::instance() ? App::instance()->HTMLBGColour : QColor(Qt::white);
        HTMLView->LoadPage(Lotw::RefusedPageHtml(parsed->refusedPage, bg.name().toUpper()));
        HTMLView->show();
        StaticText1->setText(QStringLiteral("No LotW ADIF file"));
        return;
    }
    HTMLView->hide();
    if (import_->records() < 1) {
        StaticText1->setText(QStringLiteral("No QSL found"));
        finish();
        return;
    }
    CheckAuto->hide();
    ProgressBar1->setRange(0, import_->records());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    StaticText1->setText(QString::number(import_->records()) + QStringLiteral(" QSLs to proccess ..."));
    StartSlices({PushOpen, PushReadARRL, PushClose, ListQSO}, [this] { return runSlice(); },
                [this] { finish(); });
}

bool WinLotWin::runSlice() {
    const bool more = import_->Step(SliceRows);
    // The list grows with each slice of reading and shows each slice's matches as they are written.
    showNewRows();
    if (import_->state() != Lotw::Import::State::Listing) {
        const std::size_t matched = more ? std::size_t(import_->progress()) : import_->rows().size();
        refreshRows(updated_, matched);
    }
    ProgressBar1->setValue(std::min(import_->progress(), ProgressBar1->maximum()));
    return more;
}

void WinLotWin::finish() {
    const bool hadRecords = import_->records() > 0;
    if (hadRecords) {
        // Both orders are stable on the same key, so the list and the rows stay row for row alike.
        import_->SortByFlag();
        SortList(ListQSO, Lotw::ColFlag);
        StaticText1->setText(import_->failed()
                                 ? QStringLiteral("The log could not be written: ") + import_->Summary()
                                 : import_->Summary());
    }
    // The since-date moves only when every record is in the log and nothing was cut off.
    const QString since = fromFile_ ? QString() : import_->SinceToKeep();
    if (!since.isEmpty()) {
        DBModul::SaveLotWLastQSL(since);
        if (auto* part = MainWindow::Get<WinMain_Online>()) part->LotWLastQSL = since;
    } else if (!fromFile_ && !import_->report().complete && import_->report().accepted) {
        StaticText1->setText(StaticText1->text() + QStringLiteral(" (report cut off)"));
    }
    ProgressBar1->hide();
    CheckAuto->show();
    {
        WinMain_State* w = MainWindow::State();
        PushReadARRL->setEnabled(w && !MainWindow::Get<WinMain_Online>()->LotWUser.isEmpty() &&
                                 !MainWindow::Get<WinMain_Online>()->LotWPassWord.isEmpty());
    }
    if (!import_->entityNotes().isEmpty())
        MsgBox(import_->entityNotes().join(u'\n') + u'\n' + Localisations::Msg_Thisiscorrectedbut_());
    if (!waiting_.isEmpty()) {
        std::shared_ptr<Parsed> next = waiting_.takeFirst();
        QTimer::singleShot(0, this, [this, next] { takeReport(next); });
    }
}

void WinLotWin::showNewRows() {
    const auto& rows = import_->rows();
    QList<QTreeWidgetItem*> items;
    for (std::size_t r = shown_; r < rows.size(); ++r) {
        auto* item = new QTreeWidgetItem(QStringList(rows[r]));
        AlignResultRow(item, Lotw::ColBand, Lotw::ColMode, Lotw::ColQsl);
        paintRow(item);
        items << item;
    }
    ListQSO->addTopLevelItems(items);
    shown_ = rows.size();
}

void WinLotWin::refreshRows(std::size_t from, std::size_t to) {
    const auto& rows = import_->rows();
    for (std::size_t r = from; r < to && r < rows.size(); ++r) {
        QTreeWidgetItem* item = ListQSO->topLevelItem(int(r));
        if (!item) break;
        for (const int c : {int(Lotw::ColQsl), int(Lotw::ColFlag), int(Lotw::ColNewOne)})
            if (item->text(c) != rows[r][c]) item->setText(c, rows[r][c]);
        paintRow(item);
    }
    updated_ = std::max(updated_, to);
}

void WinLotWin::paintRow(QTreeWidgetItem* item) {
    const QString flag = item->text(Lotw::ColFlag);
    QColor c;
    if (flag == QLatin1String("X"))
        c = QColor(255, 150, 150);
    else if (flag == QLatin1String("Y") || flag == QLatin1String("U"))
        c = QColor(255, 255, 140);
    if (!c.isValid()) return;
    for (int k = 0; k < Lotw::ColumnCount; ++k)
        item->setBackground(k, c);
}

void WinLotWin::ListQSO_Change() {
    const auto sel = ListQSO->selectedItems();
    if (sel.isEmpty()) return;
    if (MainWindowFace* w = MainWindow::Face())
        if (w->EditCall) {
            MainWindow::Get<WinMain_Entry>()->TakeCall(sel.first()->text(Lotw::ColCall));
            ClearFields = true;
        }
}

void WinLotWin::clearMainForm() {
    MainWindow::EmptyQSOForm();
}

QString WinLotWin::CheckNewOne(const QSO& qso) {
    const auto sets = DBModul::ReadConfirmedSets();
    const QString key = qso.dxcc ? qso.dxcc->DXCC : QString();
    return Lotw::CheckNewOne(qso, DBModul::GetDXCCInfo(key), sets.value_or(DBModul::ConfirmedSets{}));
}

void WinLotWin::closeEvent(QCloseEvent* e) {
    // The buttons are off while an import runs; the window's own close waits the same way.
    if (RefuseCloseWhileImporting(e)) return;
    if (StoreImportFrame(CheckAuto)) {
        if (ClearFields) clearMainForm();
        // The imports changed lotwqsl; the log's trigger queued the QSOs Club Log already had.
        if (Clublog::RealTime) Clublog::ModifyInit();
    }
    QMainWindow::closeEvent(e);
}

void WinLotWin::hideEvent(QHideEvent* e) {
    QMainWindow::hideEvent(e);
    // Hiding the window closes it, as its Close does.
    if (!importing() && !isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) close();
        });
}
