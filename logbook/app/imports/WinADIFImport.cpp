#include "WinADIFImport.h"

#include "AdifFile.h"
#include "FileTypes.h"
#include "FormBuilder.h"
#include "ImportWindows.h"
#include "Notifier.h"
#include "Paths.h"
#include "plist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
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

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

WinADIFImport::WinADIFImport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinADIFImport"));
    setWindowTitle(QStringLiteral("Import"));
    setFixedSize(645, 375);
    const FormBinding bindings[] = {
        {"EditError", EditError},     {"StaticCancel", StaticCancel}, {"Label1", Label1},
        {"ComboPower", ComboPower},   {"Label2", Label2},             {"TextNote", TextNote},
        {"StaticText1", StaticText1}, {"PopQSL", PopQSL},             {"CheckNoDupes", CheckNoDupes},
        {"StaticCount", StaticCount}, {"ProgressBar1", ProgressBar1}, {"PushCancel", PushCancel},
        {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    const bool built = form->build(kDesign, bindings);
    Q_ASSERT_X(built, "WinADIFImport", qPrintable(form->problems().join('\n')));
    Q_UNUSED(built);
    connect(PushOkay, &QPushButton::clicked, this, &WinADIFImport::PushOkay_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinADIFImport::PushCancel_Action);
    auto* period = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    connect(period, &QShortcut::activated, PushCancel, &QPushButton::click);
    ComboPower->installEventFilter(this);
    ImportWindows::InstallYearPopupRefresh();
    Event_Open();
}

WinADIFImport::~WinADIFImport() {
    if (!closed_) Event_Close();
}

WinADIFImport* WinADIFImport::showModal() {
    auto* w = new WinADIFImport();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

void WinADIFImport::Event_Open() {
    plist prefs(prefsFile());
    CheckNoDupes->setChecked(prefs.root->GetBoolean(QStringLiteral("AdifImportNoDupes"), true));
    const ImportWindows::Colours c = ImportWindows::AppColours();
    ImportWindows::SetBackground(this, c.WinBGColour);
    for (FormLabel* l : {StaticCancel, StaticCount, StaticText1})
        l->setTextColour(c.WindowTextColour);
    ImportWindows::SetTextAreaColours(EditError, c.InfoBoxBGColour, c.InfoBox4Colour); // EditError_Open
    PushOkay->setText(QStringLiteral("Close"));
    // The dialog shows first; the file is chosen a moment later.
    QTimer::singleShot(100, this, &WinADIFImport::chooseFile);
}

void WinADIFImport::chooseFile() {
    if (!FileTypes::byName(QStringLiteral("adif"))) FileTypes::Initialize();
    file = Notifier::current().openFileName(QString(), QString(), FileTypes::padif.dialogFilter());
    if (!file.isEmpty()) {
        QString error;
        const auto records = AdifFileReader::CountRecords(file, &error);
        if (!records) {
            ImportWindows::Append(EditError, {Imports::Entry::Kind::Notice, {},
                                              QStringLiteral("The file cannot be read: ") + error,
                                              Imports::RejectedColour()});
            StaticCount->setText(QStringLiteral("No QSO found"));
        } else {
            maxQSO = records->records + (records->trailingFields ? 1 : 0);
            if (maxQSO < 1 && QFileInfo(file).size() == 0)
                StaticCount->setText(QStringLiteral("No QSO found"));
            else
                StaticCount->setText(QString::number(records->records) + QStringLiteral(" QSOs to import"));
        }
    }
    PushOkay->setText(ImportWindows::NumericValue(StaticCount->text()) == 0 ? QStringLiteral("Close")
                                                                            : QStringLiteral("Import"));
}

void WinADIFImport::Event_Close() {
    closed_ = true;
    plist prefs(prefsFile());
    prefs.root->SetBoolean(QStringLiteral("AdifImportNoDupes"), CheckNoDupes->isChecked());
    prefs.Save();
}

void WinADIFImport::PushOkay_Action() {
    if (PushOkay->text().compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        close();
        return;
    }
    if (run_ || PushOkay->isHidden()) return; // one run per dialog
    PushOkay->hide();
    StaticCancel->show();
    PushCancel->setText(QStringLiteral("Cancel"));
    ProgressBar1->setRange(0, int(maxQSO));
    ProgressBar1->setValue(0);
    ProgressBar1->show();

    Imports::AdifImportRun::Options o;
    o.noDupes = CheckNoDupes->isChecked();
    o.defaults.rule = ImportRules::PaperRule(qMax(0, PopQSL->currentIndex()));
    o.defaults.power = ComboPower->currentText();
    o.defaults.note = TextNote->text();
    auto* run = new Imports::AdifImportRun(file, o);
    run->setRecordCount(maxQSO);
    run->setDeleteWhenDone(true); // it may outlive the dialog once it saves
    run_ = run;
    connect(run, &Imports::ImportRun::progress, this, [this](qint64 value, qint64 maximum) {
        ProgressBar1->setRange(0, int(maximum));
        ProgressBar1->setValue(int(qMin(value, maximum)));
    });
    connect(run, &Imports::ImportRun::entryAdded, this,
            [this](const Imports::Entry& e) { ImportWindows::Append(EditError, e); });
    connect(run, &Imports::ImportRun::phaseChanged, this, [this](Imports::ImportRun::Phase phase) {
        if (phase == Imports::ImportRun::Phase::Saving) StaticCount->setText(run_->CountText());
        if (phase == Imports::ImportRun::Phase::Updating) StaticCancel->hide();
    });
    connect(run, &Imports::ImportRun::finished, this, [this] {
        StaticCount->setText(run_->CountText());
        StaticCancel->hide();
        ProgressBar1->hide();
        PushOkay->setText(QStringLiteral("Close"));
        PushCancel->setText(QStringLiteral("Close"));
        PushOkay->show();
    });
    run->start();
}

void WinADIFImport::PushCancel_Action() {
    close();
}

void WinADIFImport::reject() {
    PushCancel->click();
}

void WinADIFImport::closeEvent(QCloseEvent* e) {
    // A run still reading stops before it saves anything; a run that saves completes on its own.
    if (run_) {
        run_->cancel();
        disconnect(run_, nullptr, this, nullptr);
    }
    if (!closed_) Event_Close();
    // Not QDialog's own close handling: it would ask reject(), which presses Cancel again.
    e->accept();
}

bool WinADIFImport::CheckPower() {
    const QString text = ComboPower->currentText();
    ComboPower->setCurrentIndex(-1);
    ComboPower->setEditText(text);
    return ImportRules::CheckPower(text);
}

void WinADIFImport::ComboPower_LostFocus() {
    if (CheckPower()) return;
    Beep();
    ComboPower->setFocus();
}

bool WinADIFImport::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ComboPower && e->type() == QEvent::FocusOut) ComboPower_LostFocus();
    return QDialog::eventFilter(watched, e);
}
