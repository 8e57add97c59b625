#include "WinPindralImport.h"

#include "FormBuilder.h"
#include "ImportWindows.h"
#include "Notifier.h"
#include "Paths.h"
#include "plist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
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

QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

WinPindralImport::WinPindralImport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinPindralImport"));
    setWindowTitle(QStringLiteral("Import"));
    setFixedSize(645, 375);
    const FormBinding bindings[] = {
        {"EditError", EditError},     {"StaticCancel", StaticCancel}, {"Label2", Label2},
        {"ComboPower", ComboPower},   {"Label1", Label1},             {"TextNote", TextNote},
        {"StaticText1", StaticText1}, {"PopQSL", PopQSL},             {"CheckNoDupes", CheckNoDupes},
        {"StaticCount", StaticCount}, {"ProgressBar1", ProgressBar1}, {"PushSelect", PushSelect},
        {"PushCancel", PushCancel},   {"PushOkay", PushOkay}};
    auto* form = new FormBuilder(this, size(), this);
    const bool built = form->build(kDesign, bindings);
    Q_ASSERT_X(built, "WinPindralImport", qPrintable(form->problems().join('\n')));
    Q_UNUSED(built);
    ImportWindows::SetBackground(this, QColor(243, 255, 231));
    connect(PushSelect, &QPushButton::clicked, this, &WinPindralImport::SelectFile);
    connect(PushOkay, &QPushButton::clicked, this, &WinPindralImport::PushOkay_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinPindralImport::PushCancel_Action);
    auto* period = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    connect(period, &QShortcut::activated, PushCancel, &QPushButton::click);
    ComboPower->installEventFilter(this);
    ImportWindows::InstallYearPopupRefresh();
    Event_Open();
}

WinPindralImport::~WinPindralImport() {
    if (!closed_) Event_Close();
}

WinPindralImport* WinPindralImport::showModal() {
    auto* w = new WinPindralImport();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

void WinPindralImport::Event_Open() {
    plist prefs(prefsFile());
    CheckNoDupes->setChecked(prefs.root->GetBoolean(QStringLiteral("PindralImportNoDupes"), true));
    const ImportWindows::Colours c = ImportWindows::AppColours();
    ImportWindows::SetTextAreaColours(EditError, c.InfoBoxBGColour, c.InfoBox4Colour); // EditError_Open
    // The file choice starts as the window opens, after a moment for the window to show.
    PushOkay->setText(QStringLiteral("Close"));
    QTimer::singleShot(100, PushSelect, &QPushButton::click);
}

void WinPindralImport::SelectFile() {
    db = std::make_unique<Pindral::LogFile>();
    const ImportWindows::Colours c = ImportWindows::AppColours();
    ImportWindows::SetBackground(this, c.WinBGColour);
    for (FormLabel* l : {StaticCancel, StaticCount, StaticText1})
        l->setTextColour(c.WindowTextColour);
    const QString file = Notifier::current().openFileName(QString(), QString(), QString());
    if (!file.isEmpty()) {
        const Pindral::LogFile::Check check = db->Open(file);
        if (check != Pindral::LogFile::Check::Ok) {
            MsgBox(Pindral::LogFile::Message(check));
        } else if (db->maxQSO() < 1) {
            StaticCount->setText(QStringLiteral("No QSO found"));
        } else {
            StaticCount->setText(QString::number(db->maxQSO()) + QStringLiteral(" QSOs to import"));
        }
    }
    if (ImportWindows::NumericValue(StaticCount->text()) != 0) {
        PushSelect->hide();
        PushOkay->setText(QStringLiteral("Import"));
    } else {
        PushOkay->setText(QStringLiteral("Close"));
    }
}

void WinPindralImport::Event_Close() {
    closed_ = true;
    plist prefs(prefsFile());
    prefs.root->SetBoolean(QStringLiteral("PindralImportNoDupes"), CheckNoDupes->isChecked());
    prefs.Save();
}

void WinPindralImport::PushOkay_Action() {
    if (PushOkay->text().compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        close();
        return;
    }
    if (run_ || PushOkay->isHidden() || !db || !db->IsOpen()) return;
    PushOkay->hide();
    StaticCancel->show();
    PushCancel->setText(QStringLiteral("Cancel"));
    ProgressBar1->setRange(0, maxQSO());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Imports::PindralImportRun::Options o;
    o.noDupes = CheckNoDupes->isChecked();
    o.defaults.rule = ImportRules::PaperRule(qMax(0, PopQSL->currentIndex()));
    o.defaults.power = ComboPower->currentText();
    o.defaults.note = TextNote->text();
    // The run reads the sibling's file; once it saves it may outlive the window, so it owns the
    // file from here on.
    auto* run = new Imports::PindralImportRun(*db, o);
    Pindral::LogFile* file = db.release();
    connect(run, &QObject::destroyed, [file] { delete file; });
    run->setDeleteWhenDone(true);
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

void WinPindralImport::PushCancel_Action() {
    close();
}

void WinPindralImport::reject() {
    PushCancel->click();
}

void WinPindralImport::closeEvent(QCloseEvent* e) {
    if (run_) {
        run_->cancel();
        disconnect(run_, nullptr, this, nullptr);
    }
    if (!closed_) Event_Close();
    // Not QDialog's own close handling: it would ask reject(), which presses Cancel again.
    e->accept();
}

bool WinPindralImport::CheckPower() {
    const QString text = ComboPower->currentText();
    ComboPower->setCurrentIndex(-1);
    ComboPower->setEditText(text);
    return ImportRules::CheckPower(text);
}

void WinPindralImport::ComboPower_LostFocus() {
    if (CheckPower()) return;
    Beep();
    ComboPower->setFocus();
}

bool WinPindralImport::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ComboPower && e->type() == QEvent::FocusOut) ComboPower_LostFocus();
    return QDialog::eventFilter(watched, e);
}
