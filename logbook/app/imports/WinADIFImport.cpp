#include "logbook/app/imports/WinADIFImport.h"

#include "common/platform/Notifier.h"
#include "common/records/FileTypes.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/imports/ImportWindows.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/imports/FileWork.h"
#include "logbook/imports/SpooledFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

using K = FormKind;
constexpr const char* kPowers = "High Power\rMid Power\rQRP\r2xQRP\rQRPP\r-\rUnknown";
constexpr const char* kRules = "Never\rAlways\rWhen DXCC not Paper cfm\rWhen DXCC not confirmed";

// clang-format off
const FormDesign kDesign[] = {
    {.name = "EditError", .kind = K::TextArea, .rect = {20, 27, 605, 192}, .anchors = "L T", .tab = 0, .font = {12}, .flags = FormFlag::ReadOnly | FormFlag::WordWrap, .text = "Errors:\n\n"},
    {.name = "StaticCancel", .kind = K::Label, .rect = {164, 231, 316, 20}, .anchors = "L T", .tab = 1, .font = {12}, .flags = FormFlag::Hidden, .text = "Press Escape or Command-Period to cancel import"},
    {.name = "Label1", .kind = K::Label, .rect = {20, 267, 100, 20}, .anchors = "L T", .tab = 2, .font = {12}, .text = "Power default:"},
    {.name = "ComboPower", .kind = K::ComboBox, .rect = {116, 267, 114, 18}, .anchors = "L T", .tab = 3, .font = {12}, .text = "High Power", .items = kPowers, .selected = 0},
    {.name = "Label2", .kind = K::Label, .rect = {338, 267, 100, 20}, .anchors = "L T", .tab = 4, .font = {12}, .text = "Note default:"},
    {.name = "TextNote", .kind = K::TextField, .rect = {430, 267, 195, 22}, .anchors = "L T", .tab = 5, .font = {12}, .fill = "CFD5FF"},
    {.name = "StaticText1", .kind = K::Label, .rect = {20, 303, 211, 20}, .anchors = "L T", .tab = 6, .font = {12}, .text = "Send Paper QSL when no info found:"},
    {.name = "PopQSL", .kind = K::Popup, .rect = {240, 303, 186, 20}, .anchors = "L T", .tab = 7, .font = {12}, .items = kRules, .selected = 2},
    {.name = "CheckNoDupes", .kind = K::CheckBox, .rect = {471, 303, 154, 20}, .anchors = "L T", .tab = 8, .font = {12}, .text = "Do not import dupes"},
    {.name = "StaticCount", .kind = K::Label, .rect = {20, 335, 156, 20}, .anchors = "L T", .tab = 9, .font = {12}, .text = "0 QSOs to import"},
    {.name = "ProgressBar1", .kind = K::Custom, .rect = {188, 335, 230, 20}, .anchors = "L T", .tab = 10, .flags = FormFlag::Hidden, .create = &ImportWindows::MakeProgressBar},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {441, 334, 80, 20}, .anchors = "L T", .tab = 11, .font = {12}, .text = "Cancel"},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {545, 334, 80, 20}, .anchors = "L T", .tab = 12, .font = {12}, .flags = FormFlag::Default, .text = "Import"},
};
// clang-format on

} // namespace

WinADIFImport::WinADIFImport(QWidget* parent)
    : ImportOptionsDialog("AdifImportNoDupes", parent) {
    setObjectName(QStringLiteral("WinADIFImport"));
    const FormBinding bindings[] = {{"EditError", EditError},
                                    {"StaticCancel", StaticCancel},
                                    {"Label1", Label1},
                                    {"ComboPower", ComboPower},
                                    {"Label2", Label2},
                                    {"TextNote", TextNote},
                                    {"StaticText1", StaticText1},
                                    {"PopQSL", PopQSL},
                                    {"CheckNoDupes", CheckNoDupes},
                                    {"StaticCount", StaticCount},
                                    {"ProgressBar1", ProgressBar1},
                                    {"PushCancel", PushCancel},
                                    {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinADIFImport", kDesign, bindings);
    connect(PushOkay, &QPushButton::clicked, this, &WinADIFImport::PushOkay_Action);
    reading_.setInterval(200);
    connect(&reading_, &QTimer::timeout, this, &WinADIFImport::showReading);
    connectControls();
    Event_Open();
}

WinADIFImport* WinADIFImport::showModal() {
    return showApplicationModal(new WinADIFImport());
}

void WinADIFImport::Event_Open() {
    openOptions();
    const ImportWindows::Colours c = ImportWindows::AppColours();
    setBackgroundColour(this, c.WinBGColour);
    for (FormLabel* l : {StaticCancel, StaticCount, StaticText1})
        l->setTextColour(c.WindowTextColour);
    PushOkay->setText(QStringLiteral("Close"));
    // The dialog shows first; the file is chosen a moment later.
    QTimer::singleShot(100, this, &WinADIFImport::chooseFile);
}

// What the count's thread gives the window: written there, read here once done() came.
struct WinADIFImport::Count {
    std::optional<AdifFileReader::Count> records;
    QString error;
    std::atomic<qint64> read{0};
};

void WinADIFImport::chooseFile() {
    if (!FileTypes::byName(QStringLiteral("adif"))) FileTypes::Initialize();
    file = Notifier::current().openFileName(QString(), QString(), FileTypes::padif.dialogFilter());
    read_ = file;
    if (!file.isEmpty() && Imports::SpooledFile::Needed(file)) {
        // Counted and then read, a pipe would give the run only what the count left: it is read
        // whole once, into a copy, while the window says how much it has read (nothing to import
        // yet: the text leaves the button "Close").
        spool_ = new Imports::SpooledFile(file, this);
        connect(spool_, &Imports::SpooledFile::finished, this, &WinADIFImport::spooled);
        spool_->start();
        showReading();
        reading_.start();
        PushOkay->setText(QStringLiteral("Close"));
        return;
    }
    count();
}

void WinADIFImport::showReading() {
    const QString text = ImportWindows::ReadingText(counting_, countResult_ ? countResult_->read.load() : 0, spool_);
    if (!text.isEmpty()) StaticCount->setText(text);
}

void WinADIFImport::spooled() {
    reading_.stop();
    if (const QString refusal = spool_->refusal(); !refusal.isEmpty()) return nothingToImport(refusal);
    read_ = spool_->copyPath();
    count();
}

void WinADIFImport::count() {
    if (read_.isEmpty()) {
        PushOkay->setText(QStringLiteral("Close"));
        return;
    }
    // The count takes as long as the file is large: it runs on a thread, and until it is there the
    // button closes the window rather than starting a run.
    countResult_ = std::make_shared<Count>();
    counting_ = new Imports::FileWork(this);
    connect(counting_, &Imports::FileWork::done, this, &WinADIFImport::counted);
    const bool started =
        counting_->start([path = read_, result = countResult_](const std::atomic<bool>& stop) {
            result->records = AdifFileReader::CountRecords(path, &result->error, &stop, &result->read);
        });
    if (!started) return cannotRead(QStringLiteral("the count cannot start"));
    PushOkay->setText(QStringLiteral("Close"));
    showReading();
    reading_.start();
}

void WinADIFImport::counted() {
    reading_.stop();
    if (const auto& records = countResult_->records; !records) {
        cannotRead(countResult_->error);
    } else {
        maxQSO = records->records + (records->trailingFields ? 1 : 0);
        counted_ = records->checksum;
        if (maxQSO < 1 && QFileInfo(read_).size() == 0)
            StaticCount->setText(QStringLiteral("No QSO found"));
        else
            StaticCount->setText(QString::number(records->records) + QStringLiteral(" QSOs to import"));
    }
    PushOkay->setText(ImportWindows::NumericValue(StaticCount->text()) == 0 ? QStringLiteral("Close")
                                                                            : QStringLiteral("Import"));
}

void WinADIFImport::closeEvent(QCloseEvent* e) {
    // A count still under way is of no use any more: it ends within one piece of the file.
    if (counting_) counting_->stop();
    reading_.stop();
    ImportOptionsDialog::closeEvent(e);
}

void WinADIFImport::cannotRead(const QString& reason) {
    nothingToImport(QStringLiteral("The file cannot be read: ") + reason);
}

void WinADIFImport::nothingToImport(const QString& notice) {
    ImportWindows::Append(EditError, {Imports::Entry::Kind::Notice, {}, notice, Imports::RejectedColour()});
    StaticCount->setText(QStringLiteral("No QSO found"));
    PushOkay->setText(QStringLiteral("Close"));
}

void WinADIFImport::PushOkay_Action() {
    if (isClose(PushOkay)) {
        close();
        return;
    }
    if (run() || PushOkay->isHidden()) return; // one run per dialog
    if (!counting_ || counting_->running()) return; // nothing to import before the count
    Imports::AdifImportRun::Options o;
    o.noDupes = CheckNoDupes->isChecked();
    o.defaults = defaults();
    o.threading = readerThreading;
    auto* r = new Imports::AdifImportRun(read_, o);
    r->setRecordCount(maxQSO, counted_);
    // The run reads the copy to its end, which may come after the window is gone.
    if (spool_) spool_->setParent(r);
    startRun(r, maxQSO);
}
