#include "cartelle/WinADIFImport.h"

#include "cartelle/ADIF.h"
#include "cartelle/App.h"
#include "cartelle/FileTypes.h"
#include "cartelle/WinMain.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/records/DXCC.h"
#include "common/ui/FormBuilder.h"

#include <QCloseEvent>
#include <QFile>
#include <QShortcut>
#include <QStringDecoder>

namespace cartelle {

namespace {

using K = FormKind;
namespace F = FormFlag;

QWidget* makeList(QWidget* parent) {
    return new EditorList(parent);
}
QWidget* makeProgress(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListOut", .kind = K::Custom, .rect = {0, 0, 550, 270}, .anchors = "L T R B", .tab = 0, .font = {12}, .create = makeList},
    {.name = "StaticCancel", .kind = K::Label, .rect = {0, 274, 550, 20}, .anchors = "L R B", .tab = 1, .font = {12}, .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Press Escape or Command-Period to cancel import"},
    {.name = "StaticCount", .kind = K::Label, .rect = {12, 303, 340, 20}, .anchors = "L B", .tab = 2, .font = {12}, .text = "0 QSOs to read"},
    {.name = "ProgressBar1", .kind = K::Custom, .rect = {170, 305, 180, 16}, .anchors = "L R B", .tab = 3, .flags = F::Hidden, .create = makeProgress},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {362, 302, 85, 22}, .anchors = "R B", .tab = 4, .font = {12}, .text = "Cancel"},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {455, 302, 85, 22}, .anchors = "R B", .tab = 5, .font = {12}, .flags = F::Default, .text = "Read"},
};
// clang-format on

const QString kSql = QStringLiteral("yyyy-MM-dd");

QString shifted(const QString& day, int days) {
    return QDate::fromString(day, kSql).addDays(days).toString(kSql);
}

} // namespace

// What the read hands to the window: the rows it lists, and its counts.
struct WinADIFImport::ReadResult {
    std::vector<ListRow> rows;
    qint32 read = 0, unread = 0;
    // Keys the country tables lack, for the window to report.
    QStringList missingKeys;
};

WinADIFImport::WinADIFImport(WinMain& main, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , main_(main)
    , countThread_(std::make_unique<OwnedThread>(this, kEndMs))
    , readThread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    setObjectName(QStringLiteral("WinADIFImport"));
    setWindowTitle(QStringLiteral("ADIF Import"));
    setModal(false);
    resize(550, 335);
    setMinimumSize(400, 64);
    setBackgroundColour(this, QColor(243, 255, 231));
    const FormBinding bindings[] = {{"ListOut", ListOut},           {"StaticCancel", StaticCancel},
                                    {"StaticCount", StaticCount},   {"ProgressBar1", ProgressBar1},
                                    {"PushCancel", PushCancel},     {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    form->build(kDesign, bindings);
    auto* rows = new ListModel({"Date", "Call", "Logged", "Add", "Computed"}, 5, this);
    rows->setCheckColumn(3, true);
    ListOut->setRows(rows);
    ListOut->setColumnWidths(QStringLiteral("1.2*,1.5*,0.6*,0.3*,0.6*"));
    ListOut->setDragDropMode(QAbstractItemView::NoDragDrop);
    ListOut->setSortingEnabled(false);
    connect(PushOkay, &QPushButton::clicked, this, &WinADIFImport::PushOkay_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinADIFImport::PushCancel_Action);
    auto* period = new QShortcut(QKeySequence(QStringLiteral("Ctrl+.")), this);
    connect(period, &QShortcut::activated, this, &WinADIFImport::PushCancel_Action);
    showProgress_.setInterval(200);
    connect(&showProgress_, &QTimer::timeout, this, &WinADIFImport::showProgress);
    // A quit does not delete the window: the count and the read end with the event loop.
    EndWithTheLoop(this, [this] {
        countThread_->end(kEndMs);
        readThread_->end(kEndMs);
    });
}

WinADIFImport::~WinADIFImport() = default;

QString WinADIFImport::DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes);
}

void WinADIFImport::ShowAndOpen() {
    show();
    raise();
    activateWindow();
    openPending_ = true;
    if (isActiveWindow()) {
        openWhenShown();
        return;
    }
    QTimer::singleShot(kActivateWaitMs, this, &WinADIFImport::openWhenShown);
}

bool WinADIFImport::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Not from inside the activation: the dialog runs a loop of its own.
    if (event->type() == QEvent::WindowActivate && openPending_)
        QTimer::singleShot(0, this, &WinADIFImport::openWhenShown);
    return handled;
}

void WinADIFImport::openWhenShown() {
    if (!openPending_) return;
    openPending_ = false;
    if (isVisible()) Event_Open();
}

void WinADIFImport::Event_Open() {
    DXCC::DXCCInitFrom(main_.DataFilePath(), QString());
    LoadFile(Notifier::current().openFileName(QStringLiteral("ADIF Import"), QString(),
                                              FileTypes::pAdif().filter()));
    fileAsked_ = true;
    emit fileChosen();
}

void WinADIFImport::LoadFile(const QString& path) {
    path_ = path;
    maxQSO = 0;
    PushOkay->setText(QStringLiteral("Close"));
    if (path.isEmpty()) return;
    // The count takes as long as the file is large (or its writer, for a named pipe): it runs on a
    // thread, and until it is there the button closes the window rather than starting a read.
    progress_ = std::make_shared<ADIF::CountProgress>();
    counting_ = countThread_->start(
        [this, path, progress = progress_](const OwnedThread::Job& job) -> std::function<void()> {
            QString why;
            std::optional<ADIF::FileCount> count = ADIF::CountFile(path, job.stopFlag(), *progress, &why);
            return [this, count = std::move(count), why] { counted(count, why); };
        });
    if (!counting_) return counted(std::nullopt, QStringLiteral("the count cannot start"));
    showProgress_.start();
}

void WinADIFImport::showProgress() {
    if (counting_) StaticCount->setText(QString::number(progress_->recordEnds.load()) + QStringLiteral(" QSOs to read"));
    if (Running) ProgressBar1->setValue(recordsThrough());
}

void WinADIFImport::counted(const std::optional<ADIF::FileCount>& count, const QString& why) {
    counting_ = false;
    showProgress_.stop();
    if (!count) {
        StaticCount->setText(QStringLiteral("The file cannot be read: ") + why);
        return;
    }
    count_ = *count;
    // The number of pieces the text falls into when cut at every "<eor>".
    maxQSO = count_.bytes == 0 ? 0 : qint32(std::min<qint64>(count_.recordEnds, INT32_MAX - 1) + 1);
    if (maxQSO < 1)
        StaticCount->setText(QStringLiteral("No QSO found"));
    else {
        StaticCount->setText(QString::number(maxQSO - 1) + QStringLiteral(" QSOs to read"));
        ProgressBar1->setMaximum(maxQSO);
        ProgressBar1->setValue(0);
    }
    PushOkay->setText(maxQSO <= 1 ? QStringLiteral("Close") : QStringLiteral("Read"));
}

void WinADIFImport::PushOkay_Action() {
    if (Running) return;
    const QString caption = PushOkay->text();
    if (caption == QLatin1String("Close")) {
        close();
        return;
    }
    if (caption == QLatin1String("Read")) {
        DoIt();
        return;
    }
    Write();
    close();
}

void WinADIFImport::PushCancel_Action() {
    // A read stopped lists what it found so far.
    if (Running)
        readThread_->stop();
    else
        close();
}

// Escape is the cancel button.
void WinADIFImport::reject() {
    PushCancel_Action();
}

void WinADIFImport::closeEvent(QCloseEvent* event) {
    // A count or a read still under way is of no use any more: each ends at its next step.
    countThread_->end(kEndMs);
    readThread_->end(kEndMs);
    counting_ = false;
    Running = false;
    showProgress_.stop();
    event->accept();
}

void WinADIFImport::DoIt() {
    PushOkay->hide();
    PushCancel->show();
    StaticCancel->show();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    readProgress_ = std::make_shared<std::atomic<qint32>>(0);
    // The work reads its own copies: the count (whose private copy of a pipe it keeps alive), the
    // tables as they stand now, and the progress it writes.
    Running = readThread_->start(
        [this, path = path_, count = count_, records = maxQSO - 1, progress = readProgress_,
         tables = DXCC::SnapshotTables()](const OwnedThread::Job& job) -> std::function<void()> {
            const DXCC::SnapshotScope scope(tables);
            auto result = std::make_shared<ReadResult>();
            ADIF::RecordReader reader(path, count);
            QByteArray bytes;
            for (qint32 i = 1; i <= records && !job.stopping(); ++i) {
                if (!reader.next(bytes)) break;
                // The file's letters: UTF-8 when the whole file is valid UTF-8, else Latin-1.
                const QString record = count.utf8 ? DecodeText(bytes) : QString::fromLatin1(bytes);
                const QSO q = ADIF::GetADIFQSO(record);
                if (q.id == -1) ++result->unread;
                if (q.id != -1) {
                    ++result->read;
                    const QDate day = QDate::fromString(q.DateTime.left(10), kSql);
                    if (!q.dxcc->DXCC.isEmpty()) {
                        const Country computed = DXCC::GetDXCC(q.Callsign, day);
                        if (computed.DXCC.compare(q.dxcc->DXCC, Qt::CaseInsensitive) != 0)
                            // Listed ticked, in the "Add" column.
                            result->rows.push_back(ListRow{
                                {q.DateTime.left(10), q.Callsign, q.dxcc->DXCC, QString(), computed.DXCC},
                                quint32(1) << 3});
                    }
                }
                progress->store(i, std::memory_order_relaxed);
            }
            result->missingKeys = scope.missingKeys();
            return [this, result] { readDone(*result); };
        });
    if (!Running) {
        ReadResult none;
        readDone(none);
        StaticCount->setText(QStringLiteral("The file cannot be read: the read cannot start"));
        PushOkay->setText(QStringLiteral("Close"));
        return;
    }
    showProgress_.start();
}

void WinADIFImport::readDone(ReadResult& result) {
    Running = false;
    showProgress_.stop();
    // The keys the tables lack are said as a lookup on this thread says them.
    for (const QString& key : result.missingKeys)
        DXCC::SearchForDXCC(key);
    ListOut->rows()->SetRows(std::move(result.rows));
    ProgressBar1->hide();
    StaticCancel->hide();
    PushOkay->setText(QStringLiteral("Write"));
    PushOkay->show();
    // Records that could not be read are counted, so none goes missing without a word.
    StaticCount->setText(
        QString::number(result.read) + QStringLiteral(" QSOs read") +
        (result.unread > 0 ? QStringLiteral(", %1 not read").arg(result.unread) : QString()));
}

void WinADIFImport::Write() {
    std::vector<FullCallEntry> entries;
    const ListModel* out = ListOut->rows();
    for (int r = 0; r < out->RowCount(); ++r) {
        if (!out->CellCheck(r, 3)) continue;
        const QString call = out->Cell(r, 1), logged = out->Cell(r, 2), day = out->Cell(r, 0);
        auto it = std::find_if(entries.begin(), entries.end(), [&](const FullCallEntry& e) {
            return e.callsign.compare(call, Qt::CaseInsensitive) == 0 && e.dxcc.compare(logged, Qt::CaseInsensitive) == 0;
        });
        if (it != entries.end()) {
            if (day < it->fromdate) it->fromdate = shifted(day, -7);
            if (day > it->todate) it->todate = shifted(day, 7);
        } else {
            entries.push_back({call, shifted(day, -7), shifted(day, 7), logged});
        }
    }
    ListModel* calls = main_.ListCalls->rows();
    for (const FullCallEntry& e : entries)
        calls->AddRow({e.callsign, e.dxcc, e.fromdate, e.todate});
    main_.StaticCalls->setText(WinMain::CountLabel(calls->RowCount()));
    main_.app.Datachanged = true;
    main_.TabPanel1->setCurrentPage(2);
    main_.ListCalls->SetScrollPosition(entries.empty() ? 0 : calls->RowCount() - 1);
}

} // namespace cartelle
