#include "logbook/app/imports/WinPindralImport.h"

#include "common/platform/Notifier.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/imports/ImportWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "EditError", .kind = K::TextArea, .rect = {20, 27, 605, 192}, .anchors = "L T", .tab = 0, .font = {12}, .flags = FormFlag::ReadOnly | FormFlag::WordWrap, .fill = "CEDCB9"},
    {.name = "StaticCancel", .kind = K::Label, .rect = {164, 231, 316, 20}, .anchors = "L T", .tab = 1, .font = {12}, .flags = FormFlag::Hidden, .text = "Press Escape or Command-Period to cancel import"},
    {.name = "Label2", .kind = K::Label, .rect = {20, 267, 100, 20}, .anchors = "L T", .tab = 2, .font = {12}, .text = "Power default:"},
    {.name = "ComboPower", .kind = K::ComboBox, .rect = {116, 267, 114, 18}, .anchors = "L T", .tab = 3, .font = {12}, .text = "High Power", .items = "High Power\rMid Power\rQRP\r2xQRP\rQRPP\r-\rUnknown", .selected = 0},
    {.name = "Label1", .kind = K::Label, .rect = {338, 267, 100, 20}, .anchors = "L T", .tab = 4, .font = {12}, .text = "Note default:"},
    {.name = "TextNote", .kind = K::TextField, .rect = {430, 267, 195, 22}, .anchors = "L T", .tab = 5, .font = {12}, .fill = "CFD5FF"},
    {.name = "StaticText1", .kind = K::Label, .rect = {20, 303, 211, 20}, .anchors = "L T", .tab = 6, .font = {12}, .text = "Send Paper QSL when no info found:"},
    {.name = "PopQSL", .kind = K::Popup, .rect = {240, 303, 186, 20}, .anchors = "L T", .tab = 7, .font = {12}, .items = "Never\rAlways\rWhen DXCC not Paper cfm\rWhen DXCC not confirmed", .selected = 2},
    {.name = "CheckNoDupes", .kind = K::CheckBox, .rect = {471, 303, 154, 20}, .anchors = "L T", .tab = 8, .font = {12}, .text = "Do not import dupes"},
    {.name = "StaticCount", .kind = K::Label, .rect = {20, 335, 139, 20}, .anchors = "L T", .tab = 9, .font = {12}, .text = "0 QSOs to import"},
    {.name = "ProgressBar1", .kind = K::Custom, .rect = {183, 335, 141, 20}, .anchors = "L T", .tab = 10, .flags = FormFlag::Hidden, .create = &ImportWindows::MakeProgressBar},
    {.name = "PushSelect", .kind = K::PushButton, .rect = {349, 334, 80, 20}, .anchors = "L T", .tab = 11, .font = {12}, .text = "Select"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {447, 334, 80, 20}, .anchors = "L T", .tab = 12, .font = {12}, .text = "Cancel"},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {545, 334, 80, 20}, .anchors = "L T", .tab = 13, .font = {12}, .flags = FormFlag::Default, .text = "Import"},
};
// clang-format on

} // namespace

WinPindralImport::WinPindralImport(QWidget* parent)
    : ImportOptionsDialog("PindralImportNoDupes", parent) {
    setObjectName(QStringLiteral("WinPindralImport"));
    const FormBinding bindings[] = {{"EditError", EditError},
                                    {"StaticCancel", StaticCancel},
                                    {"Label2", Label2},
                                    {"ComboPower", ComboPower},
                                    {"Label1", Label1},
                                    {"TextNote", TextNote},
                                    {"StaticText1", StaticText1},
                                    {"PopQSL", PopQSL},
                                    {"CheckNoDupes", CheckNoDupes},
                                    {"StaticCount", StaticCount},
                                    {"ProgressBar1", ProgressBar1},
                                    {"PushSelect", PushSelect},
                                    {"PushCancel", PushCancel},
                                    {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinPindralImport", kDesign, bindings);
    setBackgroundColour(this, QColor(243, 255, 231));
    connect(PushSelect, &QPushButton::clicked, this, &WinPindralImport::SelectFile);
    connect(PushOkay, &QPushButton::clicked, this, &WinPindralImport::PushOkay_Action);
    reading_.setInterval(200);
    connect(&reading_, &QTimer::timeout, this, &WinPindralImport::showReading);
    connectControls();
    Event_Open();
}

WinPindralImport* WinPindralImport::showModal() {
    return showApplicationModal(new WinPindralImport());
}

void WinPindralImport::Event_Open() {
    openOptions();
    // The file choice starts as the window opens, after a moment for the window to show.
    PushOkay->setText(QStringLiteral("Close"));
    QTimer::singleShot(100, PushSelect, &QPushButton::click);
}

void WinPindralImport::SelectFile() {
    // A check still running ends with the log it reads.
    delete db.data();
    reading_.stop();
    db = new Imports::SiblingLog(this);
    const ImportWindows::Colours c = ImportWindows::AppColours();
    setBackgroundColour(this, c.WinBGColour);
    for (FormLabel* l : {StaticCancel, StaticCount, StaticText1})
        l->setTextColour(c.WindowTextColour);
    const QString file = Notifier::current().openFileName(QString(), QString(), QString());
    if (file.isEmpty()) {
        setButtons();
        return;
    }
    // Nothing to import until the check has passed: the text leaves the button "Close".
    countBefore_ = StaticCount->text();
    connect(db, &Imports::SiblingLog::checked, this, &WinPindralImport::checked);
    db->check(file);
    showReading();
    reading_.start();
    PushOkay->setText(QStringLiteral("Close"));
}

void WinPindralImport::showReading() {
    if (!db || !db->checking()) return;
    StaticCount->setText(QStringLiteral("Reading … %1 MB").arg(double(db->copied()) / 1e6, 0, 'f', 1));
}

void WinPindralImport::checked() {
    reading_.stop();
    StaticCount->setText(countBefore_);
    if (db->result() != Pindral::LogFile::Check::Ok) {
        MsgBox(db->message());
    } else if (db->maxQSO() < 1) {
        StaticCount->setText(QStringLiteral("No QSO found"));
    } else {
        StaticCount->setText(QString::number(db->maxQSO()) + QStringLiteral(" QSOs to import"));
    }
    setButtons();
}

void WinPindralImport::setButtons() {
    if (ImportWindows::NumericValue(StaticCount->text()) != 0) {
        PushSelect->hide();
        PushOkay->setText(QStringLiteral("Import"));
    } else {
        PushOkay->setText(QStringLiteral("Close"));
    }
}

void WinPindralImport::PushOkay_Action() {
    if (isClose(PushOkay)) {
        close();
        return;
    }
    if (run() || PushOkay->isHidden() || !db || !db->isOpen()) return;
    Imports::PindralImportRun::Options o;
    o.noDupes = CheckNoDupes->isChecked();
    o.defaults = defaults();
    const qint64 maximum = maxQSO();
    auto* r = new Imports::PindralImportRun(*db, o);
    // The run reads the sibling's log; once it saves it may outlive the window, so it owns the
    // log from here on.
    db->setParent(r);
    startRun(r, maximum);
}
