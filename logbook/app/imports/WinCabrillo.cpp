#include "logbook/app/imports/WinCabrillo.h"

#include "common/platform/Notifier.h"
#include "common/records/FileTypes.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/imports/ImportWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>

namespace {

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "EditOut", .kind = K::TextArea, .rect = {20, 15, 651, 194}, .anchors = "L T", .tab = 0, .font = {12}, .flags = FormFlag::ReadOnly | FormFlag::WordWrap},
    {.name = "StaticCount", .kind = K::Label, .rect = {49, 221, 156, 20}, .anchors = "L T", .tab = 1, .font = {12}, .text = "0 QSOs to import"},
    {.name = "StaticCancel", .kind = K::Label, .rect = {273, 221, 311, 20}, .anchors = "L T", .tab = 2, .font = {12}, .flags = FormFlag::Hidden, .text = "Press Escape or Command-Period to cancel import"},
    {.name = "ProgressBar1", .kind = K::Custom, .rect = {20, 252, 166, 20}, .anchors = "L T", .tab = 3, .flags = FormFlag::Hidden, .create = &ImportWindows::MakeProgressBar},
    {.name = "StaticText1", .kind = K::Label, .rect = {194, 252, 100, 20}, .anchors = "L T", .tab = 4, .font = {12}, .text = "Send Paper QSL:"},
    {.name = "PopQSL", .kind = K::Popup, .rect = {291, 252, 193, 20}, .anchors = "L T", .tab = 5, .font = {12}, .items = "Never\rAlways\rWhen DXCC not Paper cfm\rWhen DXCC not confirmed", .selected = 2},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {496, 252, 80, 20}, .anchors = "L T", .tab = 6, .font = {12}, .text = "Cancel"},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {588, 252, 80, 20}, .anchors = "L T", .tab = 7, .font = {12}, .flags = FormFlag::Default, .text = "Import"},
};
// clang-format on

} // namespace

WinCabrillo::WinCabrillo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinCabrillo"));
    setWindowTitle(QStringLiteral("Import"));
    setFixedSize(691, 287);
    const FormBinding bindings[] = {{"EditOut", EditOut},           {"StaticCount", StaticCount},
                                    {"StaticCancel", StaticCancel}, {"ProgressBar1", ProgressBar1},
                                    {"StaticText1", StaticText1},   {"PopQSL", PopQSL},
                                    {"PushCancel", PushCancel},     {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinCabrillo", kDesign, bindings);
    connect(PushOkay, &QPushButton::clicked, this, &WinCabrillo::PushOkay_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinCabrillo::PushCancel_Action);
    auto* period = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    connect(period, &QShortcut::activated, PushCancel, &QPushButton::click);
    reading_.setInterval(200);
    connect(&reading_, &QTimer::timeout, this, &WinCabrillo::showReading);
    ImportWindows::InstallYearPopupRefresh();
    Event_Open();
}

WinCabrillo::~WinCabrillo() = default;

WinCabrillo* WinCabrillo::showModal() {
    return showApplicationModal(new WinCabrillo());
}

void WinCabrillo::Event_Open() {
    const ImportWindows::Colours c = ImportWindows::AppColours();
    setBackgroundColour(this, c.WinBGColour);
    ImportWindows::SetTextAreaColours(EditOut, c.InfoBoxBGColour, c.InfoBox4Colour);
    for (FormLabel* l : {StaticCancel, StaticCount, StaticText1})
        l->setTextColour(c.WindowTextColour);
    PushOkay->setText(QStringLiteral("Close"));
    QTimer::singleShot(100, this, &WinCabrillo::chooseFile);
}

// What the count's thread gives the window: written there, read here once done() came.
struct WinCabrillo::Count {
    std::optional<qint64> lines;
    std::shared_ptr<const FileChecksum> checksum;
    std::atomic<qint64> read{0};
};

void WinCabrillo::chooseFile() {
    if (!FileTypes::byName(QStringLiteral("Cabrillo"))) FileTypes::Initialize();
    file = Notifier::current().openFileName(QString(), QString(), FileTypes::pCabrillo.dialogFilter());
    if (file.isEmpty()) return;
    read_ = file;
    if (Imports::SpooledFile::Needed(file)) {
        // Counted and then read, a pipe would give the run only what the count left.
        spool_ = new Imports::SpooledFile(file, this);
        connect(spool_, &Imports::SpooledFile::finished, this, &WinCabrillo::spooled);
        spool_->start();
        showReading();
        reading_.start();
        return;
    }
    count();
}

void WinCabrillo::spooled() {
    reading_.stop();
    if (const QString refusal = spool_->refusal(); !refusal.isEmpty()) return nothingToImport(refusal);
    read_ = spool_->copyPath();
    count();
}

void WinCabrillo::count() {
    countResult_ = std::make_shared<Count>();
    counting_ = new Imports::FileWork(this);
    connect(counting_, &Imports::FileWork::done, this, &WinCabrillo::counted);
    counting_->start([path = read_, result = countResult_](const std::atomic<bool>& stop) {
        result->lines =
            Imports::CabrilloImportRun::CountQSOMarks(path, &result->checksum, &stop, &result->read);
    });
    showReading();
    reading_.start();
}

void WinCabrillo::showReading() {
    const QString text = ImportWindows::ReadingText(counting_, countResult_ ? countResult_->read.load() : 0, spool_);
    if (!text.isEmpty()) StaticCount->setText(text);
}

void WinCabrillo::counted() {
    reading_.stop();
    const std::optional<qint64> lines = countResult_->lines;
    if (!lines || *lines == 0) {
        StaticCount->setText(QStringLiteral("No QSO found"));
        return;
    }
    count_ = *lines;
    counted_ = countResult_->checksum;
    StaticCount->setText(QString::number(*lines) + QStringLiteral(" QSOs to import"));
    ProgressBar1->setRange(0, int(*lines));
    ProgressBar1->setValue(0);
    PushOkay->setText(QStringLiteral("Import"));
}

void WinCabrillo::nothingToImport(const QString& notice) {
    ImportWindows::Append(EditOut, {Imports::Entry::Kind::Notice, {}, notice, Imports::RejectedColour()});
    StaticCount->setText(QStringLiteral("No QSO found"));
}

void WinCabrillo::PushOkay_Action() {
    if (PushOkay->text().compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        close();
        return;
    }
    if (run_ || PushOkay->isHidden()) return;
    PushOkay->hide();
    StaticCancel->show();
    ProgressBar1->show();
    auto* run =
        new Imports::CabrilloImportRun(read_, ImportRules::PaperRule(qMax(0, PopQSL->currentIndex())));
    run->setCounted(count_, counted_);
    run->setDeleteWhenDone(true);
    // The run reads the copy to its end, which may come after the window is gone.
    if (spool_) spool_->setParent(run);
    run_ = run;
    connect(run, &Imports::ImportRun::progress, this, [this](qint64 value, qint64 maximum) {
        if (maximum == 0)
            ProgressBar1->setRange(0, 0);
        else
            ProgressBar1->setValue(int(qMin(value, maximum)));
    });
    connect(run, &Imports::ImportRun::entryAdded, this, [this](const Imports::Entry& e) {
        if (e.kind == Imports::Entry::Kind::Notice && e.text == QLatin1String("Import terminated")) {
            EditOut->append(QString());
            StaticCancel->setText(QStringLiteral("Import terminated"));
        }
        ImportWindows::Append(EditOut, e);
    });
    connect(run, &Imports::ImportRun::phaseChanged, this, [this](Imports::ImportRun::Phase phase) {
        if (phase == Imports::ImportRun::Phase::Saving) {
            StaticCount->setText(run_->CountText());
            if (!BreakSet) StaticCancel->hide();
        }
    });
    // As the lines are stored, the label says how many are in the log.
    connect(run, &Imports::ImportRun::stored, this, [this] { StaticCount->setText(run_->CountText()); });
    connect(run, &Imports::ImportRun::finished, this, [this] {
        StaticCount->setText(run_->CountText());
        ProgressBar1->hide();
        PushOkay->setText(QStringLiteral("Close"));
        PushOkay->show();
    });
    run->start();
    ImportWindows::ShowPreparing(run, StaticCount);
}

void WinCabrillo::PushCancel_Action() {
    if (ProgressBar1->isVisible() && run_ && run_->phase() == Imports::ImportRun::Phase::Reading) {
        BreakSet = true;
        run_->cancel();
        return;
    }
    close();
}

void WinCabrillo::reject() {
    PushCancel->click();
}

void WinCabrillo::closeEvent(QCloseEvent* e) {
    // The reading ends; the QSOs stored so far are finished by the run on its own.
    if (run_) {
        run_->cancel();
        disconnect(run_, nullptr, this, nullptr);
    }
    // Not QDialog's own close handling: it would ask reject(), which presses Cancel again.
    e->accept();
}
