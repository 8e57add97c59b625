// The eQSL inbox window.
#include "logbook/online/confirmations/WineQSLin.h"

#include "common/platform/Clock.h"
#include "common/platform/Logging.h"
#include "common/platform/NetworkStatus.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/app/WinMain_Frame.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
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
#include <utility>

namespace {

const bool registered = WineQSLin::Register(QStringLiteral("WineQSLin"));

QString currentLog() {
    return DBModul::DBase() ? DBModul::DBase()->file() : QString();
}

const char* const kHeadings[] = {"Date", "Time",     "Call", "Band", "Mode", "QSL",  "Rot",   "DXCC",
                                 "DateTime", "CQ", "ITU", "DXCC", "IOTA", "CNT", "State", "County"};

} // namespace

WineQSLin::WineQSLin(QWidget* parent) : ConfirmationFrame(QStringLiteral("eQSLin"), true, parent) {
    setObjectName(QStringLiteral("WineQSLin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("eQSL - ") + Localisations::Title_DropanADIFfile());
    buildForm();
    Host = WinMain_Online::ServiceAddress(QStringLiteral("eQSLURL"), QStringLiteral("https://www.eqsl.cc"));
    TCPARRL.setLogCategory(lcOnline);
    // The inbox of a station with many cards: some ten megabytes for every 50,000, read for up to
    // half an hour, as the LoTW report's.
    TCPARRL.MaxBytes = qint64(512) * 1024 * 1024;
    TCPARRL.DeadlineMs = 30 * 60 * 1000;
    connect(&TCPARRL, &HttpSocket::headersReceived, this,
            [this](const HttpSocket::Reply&) { StaticText1->setText(QStringLiteral("Connecting eQSL Server.... connected")); });
    connect(&TCPARRL, &HttpSocket::pageReceived, this, &WineQSLin::TCPARRL_PageReceived);
    connect(&TCPARRL, &HttpSocket::error, this, [this](int code, const HttpSocket::Request&) { TCPARRL_Error(code); });
}

WineQSLin::~WineQSLin() = default;


void WineQSLin::buildForm() {
    auto* content = MakeFormContent(this, QStringLiteral("WineQSLinContent"));
    // The design size is the content's; the menu bar lies above it.
    resize(415, 363 + MenuBarHeight(this));
    setMinimumSize(400, 64);

    ListQSO = new QTreeWidget(content);
    QStringList headings;
    for (const char* h : kHeadings)
        headings << QString::fromLatin1(h);
    static_assert(std::size(kHeadings) == Eqsl::ColumnCount);
    SetUpResultList(ListQSO, headings, [](int c) { return c >= 6; });
    connect(ListQSO, &QTreeWidget::itemSelectionChanged, this, &WineQSLin::ListQSO_Change);

    PushOpen = new QPushButton(QStringLiteral("Read File from Disk"), content);
    PushOpen->setObjectName(QStringLiteral("PushOpen"));
    PushClose = new QPushButton(QStringLiteral("Close"), content);
    PushClose->setObjectName(QStringLiteral("PushClose"));
    PushClose->setDefault(true);
    PushReadeQSL = new QPushButton(QStringLiteral("Read File from eQSL"), content);
    PushReadeQSL->setObjectName(QStringLiteral("PushReadeQSL"));
    CheckAutoeQSL =
        new QCheckBox(QStringLiteral("Download file from eQSL whenever this window is opened"), content);
    CheckAutoeQSL->setObjectName(QStringLiteral("CheckAutoeQSL"));
    PopNickQTH = new QComboBox(content);
    PopNickQTH->setObjectName(QStringLiteral("PopNickQTH"));
    LabelQTH = new QLabel(QStringLiteral(" QTH Nickname:"), content);
    LabelQTH->setObjectName(QStringLiteral("LabelQTH"));
    ProgressBar1 = new QProgressBar(content);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    StaticText1 = new QLabel(content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignCenter);
    // The summary of a large inbox is longer than the window is wide: it goes over two lines.
    StaticText1->setWordWrap(true);
    setTabOrder(ListQSO, PushOpen);
    setTabOrder(PushOpen, PushClose);
    setTabOrder(PushClose, PushReadeQSL);
    setTabOrder(PushReadeQSL, CheckAutoeQSL);
    setTabOrder(CheckAutoeQSL, PopNickQTH);

    connect(PushClose, &QPushButton::clicked, this, &QWidget::close);
    connect(PushReadeQSL, &QPushButton::clicked, this, [this] {
        walking_ = false;
        PushReadeQSL_Action();
    });
    connect(CheckAutoeQSL, &QCheckBox::toggled, this, [this] { showNicknames(); });
    connect(PushOpen, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("ADIF (*.adi *.adif *.adf);;All (*)"));
        if (!f.isEmpty()) ReadFile(f);
    });

    // Fill the nickname pop-up from the main window's list.
    if (WinMain_Online* online = MainWindow::Get<WinMain_Online>())
        for (const QString& n : online->eQSLQTH.split(u','))
            if (!n.trimmed().isEmpty()) PopNickQTH->addItem(n.trimmed());
    if (PopNickQTH->count() > 0) PopNickQTH->setCurrentIndex(0);

    const auto place = [this] {
        const int w = centralWidget()->width(), h = centralWidget()->height();
        ListQSO->setGeometry(20, 18, w - 40, h - 162);
        StaticText1->setGeometry(20, h - 140, w - 40, 38);
        ProgressBar1->setGeometry(20, h - 99, w - 40, 20);
        CheckAutoeQSL->setGeometry(20, h - 97, 375, 20);
        LabelQTH->setGeometry(20, h - 69, 102, 20);
        PopNickQTH->setGeometry(132, h - 70, 169, 22);
        PushOpen->setGeometry(20, h - 38, 136, 24);
        PushReadeQSL->setGeometry(165, h - 38, 136, 24);
        PushClose->setGeometry(w - 84, h - 38, 64, 24);
    };
    PlaceOnResize(content, place);
    content->resize(415, 363);
    place();
}

void WineQSLin::enableDownload() {
    // Without the log's password in hand the button waits for the keyring's answer in a handler.
    if (auto* online = MainWindow::Get<WinMain_Online>();
        online && !online->WithLogPasswords(this, [this] { enableDownload(); }))
        return;
    WinMain_State* w = MainWindow::State();
    PushReadeQSL->setEnabled(w && !MainWindow::Get<WinMain_Online>()->eQSLUser.isEmpty() &&
                             !MainWindow::Get<WinMain_Online>()->eQSLPassWord.isEmpty());
}

void WineQSLin::showNicknames() {
    const bool hidden = CheckAutoeQSL->isChecked() || PopNickQTH->count() < 2;
    PopNickQTH->setVisible(!hidden);
    LabelQTH->setVisible(!hidden);
}

void WineQSLin::Open() {
    if (!OpenFrame(CheckAutoeQSL)) return;
    // The download needs the log's password: without it in hand the window waits for the
    // keyring's answer in a handler, taking what is typed meanwhile.
    if (auto* online = MainWindow::Get<WinMain_Online>();
        online && !online->WithLogPasswords(this, [this] { openWithPassword(); }))
        return;
    openWithPassword();
}

void WineQSLin::openWithPassword() {
    enableDownload();
    setAcceptDrops(true);
    WinMain_State* w = MainWindow::State();
    const bool up = w && MainWindow::Get<WinMain_Frame>()->networkAvailable
                        ? MainWindow::Get<WinMain_Frame>()->networkAvailable()
                        : NetworkStatus::available();
    if (up && CheckAutoeQSL->isChecked() && PushReadeQSL->isEnabled()) {
        walking_ = false;
        PushReadeQSL_Action();
    }
    showNicknames();
}

void WineQSLin::PushReadeQSL_Action() {
    WinMain_State* w = MainWindow::State();
    if (!w || importing() || TCPARRL.busy()) return;
    if (auto* online = MainWindow::Get<WinMain_Online>();
        online && !online->WithLogPasswords(this, [this] { PushReadeQSL_Action(); }))
        return;
    if (!walking_) {
        // A walk (or a single download) asks every nickname with the stamp as it stands now and
        // leaves, when all succeeded, the moment it began.
        walking_ = true;
        walkStart_ = Clock::nowUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        walkSince_ = MainWindow::Get<WinMain_Online>()->eQSLLastQSL;
        if (CheckAutoeQSL->isChecked() && PopNickQTH->count() > 0) PopNickQTH->setCurrentIndex(0);
    }
    requestedLog_ = currentLog();
    ProgressBar1->setRange(0, 0);
    ProgressBar1->show();
    CheckAutoeQSL->hide();
    StaticText1->setText(QStringLiteral("Connecting eQSL Server...."));
    const QStringList nicknames = MainWindow::Get<WinMain_Online>()->eQSLQTH.split(u',', Qt::SkipEmptyParts);
    // The account's password is in the address: never sent over plain http to another computer.
    HttpSocket::Request request;
    request.url = Eqsl::InboxRequest(Host, MainWindow::Get<WinMain_Online>()->eQSLUser,
                                     MainWindow::Get<WinMain_Online>()->eQSLPassWord, !nicknames.isEmpty(),
                                     PopNickQTH->currentText(), walkSince_);
    // An error page carrying an inbox is still no answer of the service's: nothing of it is read.
    request.wantsBody = true;
    TCPARRL.sendSecret(request, QStringLiteral("eQSLURL"));
}

void WineQSLin::TCPARRL_Error(int code) {
    StaticText1->setText(QStringLiteral("TCP Error - ") + QString::number(code) + QStringLiteral(" (") +
                         TCPARRL.errorText() + u')');
    // The asking is over: its busy bar goes, and the choice it hid comes back for the next try.
    ProgressBar1->hide();
    CheckAutoeQSL->show();
    walking_ = false;
}

void WineQSLin::TCPARRL_PageReceived(const HttpSocket::Reply& reply) {
    ProgressBar1->hide();
    CheckAutoeQSL->show();
    // A reply for a log that is no longer open must not be written into the one that is.
    if (requestedLog_ != currentLog()) {
        StaticText1->setText(QStringLiteral("Another log was opened: the inbox was not imported"));
        walking_ = false;
        return;
    }
    StaticText1->setText(QStringLiteral("Calculating ....."));
    // Decoded, read and cut into its cards off the window's thread: an inbox file is large.
    const QString host = Host, log = requestedLog_;
    WorkBytesLater(reply.body,
                   [this, host, log](QString text, const std::atomic<bool>& stop) -> std::function<void()> {
                       const Eqsl::Reading r = Eqsl::ReadReply(host, text);
                       auto inbox = std::make_shared<Eqsl::Inbox>();
                       if (r.kind == Eqsl::Reading::Kind::Inbox) *inbox = Eqsl::ParseInbox(text, &stop);
                       return [this, inbox, r, log] { takeReply(inbox, r, log); };
                   });
}

void WineQSLin::takeReply(std::shared_ptr<Eqsl::Inbox> inbox, const Eqsl::Reading& r, const QString& log) {
    if (slicing()) {
        afterImport_ = [this, inbox, r, log] { takeReply(inbox, r, log); };
        return;
    }
    // The log may have changed while the reply was read.
    if (log != currentLog()) {
        StaticText1->setText(QStringLiteral("Another log was opened: the inbox was not imported"));
        walking_ = false;
        return;
    }
    if (r.kind == Eqsl::Reading::Kind::Built) {
        StaticText1->setText(QStringLiteral("Downloading ....."));
        HttpSocket::Request file;
        file.url = r.file;
        // The built file too is read only from a good answer.
        file.wantsBody = true;
        TCPARRL.send(file);
        return;
    }
    StaticText1->setText(QStringLiteral("Processing ....."));
    if (r.kind == Eqsl::Reading::Kind::Inbox) {
        startImport(std::move(inbox), false);
        return;
    }
    StaticText1->setText(r.message);
    // The service holds nothing new for this nickname: the walk goes on.
    endWalk(r.message == QLatin1String("You don't have new log entries"));
}

void WineQSLin::endWalk(bool succeeded) {
    if (!walking_) return;
    if (!succeeded) {
        walking_ = false;
        return;
    }
    if (CheckAutoeQSL->isChecked() && PopNickQTH->currentIndex() < PopNickQTH->count() - 1) {
        PopNickQTH->setCurrentIndex(PopNickQTH->currentIndex() + 1);
        enableDownload();
        QTimer::singleShot(0, this, [this] { PushReadeQSL_Action(); });
        return;
    }
    walking_ = false;
    DBModul::SaveeQSLLastQSL(walkStart_);
    if (auto* part = MainWindow::Get<WinMain_Online>()) part->eQSLLastQSL = walkStart_;
}

void WineQSLin::ReadFile(const QString& file) {
    show();
    raise();
    if (importing()) return;
    ListQSO->clear();
    shown_ = updated_ = 0;
    if (file.isEmpty()) return;
    // Cut into its cards off the window's thread.
    ReadTextLater(file, StaticText1,
                  [this](QString text, const std::atomic<bool>& stop) -> std::function<void()> {
                      auto inbox = std::make_shared<Eqsl::Inbox>(Eqsl::ParseInbox(text, &stop));
                      return [this, inbox] {
                          if (!inbox->accepted) {
                              StaticText1->setText(QStringLiteral("No eQSL ADIF file"));
                              return;
                          }
                          startImport(inbox, true);
                      };
                  });
}

void WineQSLin::startImport(std::shared_ptr<Eqsl::Inbox> inbox, bool fromFile) {
    fromFile_ = fromFile;
    if (fromFile) {
        ListQSO->clear();
        shown_ = updated_ = 0;
    }
    if (!import_.Begin(std::move(*inbox), fromFile)) return;
    if (import_.records() == 0) {
        StaticText1->setText(QStringLiteral("No QSL found"));
        if (!fromFile) endWalk(true);
        return;
    }
    updated_ = 0;
    ProgressBar1->setRange(0, import_.records());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    CheckAutoeQSL->hide();
    StaticText1->setText(QString::number(import_.records()) +
                         (fromFile ? QStringLiteral(" QSLs to proccess...") : QStringLiteral(" QSLs to proccess ...")));
    StartSlices({PushOpen, PushReadeQSL, PushClose, ListQSO},
                [this] {
                    const bool listing = import_.listing();
                    const bool more = import_.Step(SliceRows);
                    const auto& rows = import_.rows();
                    QList<QTreeWidgetItem*> items;
                    for (std::size_t r = shown_; r < rows.size(); ++r) {
                        auto* item = new QTreeWidgetItem(QStringList(rows[r]));
                        AlignResultRow(item, Eqsl::ColBand, Eqsl::ColMode, Eqsl::ColQsl);
                        items << item;
                    }
                    ListQSO->addTopLevelItems(items);
                    shown_ = rows.size();
                    if (!listing) {
                        const std::size_t to = more ? std::size_t(import_.progress()) : rows.size();
                        for (std::size_t r = updated_; r < to; ++r)
                            if (QTreeWidgetItem* item = ListQSO->topLevelItem(int(r))) {
                                item->setText(Eqsl::ColQsl, rows[r][Eqsl::ColQsl]);
                                item->setText(Eqsl::ColFlag, rows[r][Eqsl::ColFlag]);
                                paintRow(item);
                            }
                        updated_ = to;
                        ProgressBar1->setValue(std::min(import_.progress(), ProgressBar1->maximum()));
                    }
                    return more;
                },
                [this] { finish(); });
}

void WineQSLin::finish() {
    import_.SortByFlag();
    SortList(ListQSO, Eqsl::ColFlag);
    StaticText1->setText(import_.failed() ? QStringLiteral("The log could not be written: ") + import_.Summary()
                                          : import_.Summary());
    ProgressBar1->hide();
    CheckAutoeQSL->show();
    enableDownload();
    if (!fromFile_) endWalk(!import_.failed());
    if (afterImport_) QTimer::singleShot(0, this, std::exchange(afterImport_, nullptr));
}

void WineQSLin::paintRow(QTreeWidgetItem* item) {
    if (item->text(Eqsl::ColFlag) != QLatin1String("X")) return;
    for (int k = 0; k < Eqsl::ColumnCount; ++k)
        item->setBackground(k, QColor(240, 40, 40));
}

void WineQSLin::ListQSO_Change() {
    const auto sel = ListQSO->selectedItems();
    MainWindowFace* w = MainWindow::Face();
    if (sel.isEmpty() || !w) return;
    MainWindow::EmptyLookedUpFields();
    MainWindow::Get<WinMain_Entry>()->TakeCall(sel.first()->text(Eqsl::ColCall));
    MainWindow::Get<WinMain_Entry>()->EditCallLostFocus();
    ClearFields = true;
    activateWindow();
    ListQSO->setFocus();
}

void WineQSLin::closeEvent(QCloseEvent* e) {
    if (RefuseCloseWhileImporting(e)) return;
    if (StoreImportFrame(CheckAutoeQSL)) {
        if (ClearFields) MainWindow::EmptyQSOForm();
    }
    QMainWindow::closeEvent(e);
}
