#include "logbook/app/imports/ImportOptionsDialog.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/app/imports/ImportWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

namespace {
QString prefsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}
} // namespace

ImportOptionsDialog::ImportOptionsDialog(const char* noDupesKey, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
    , noDupesKey_(noDupesKey) {
    setWindowTitle(QStringLiteral("Import"));
    setFixedSize(645, 375);
    ImportWindows::InstallYearPopupRefresh();
}

ImportOptionsDialog::~ImportOptionsDialog() {
    if (!closed_ && CheckNoDupes) Event_Close();
}

void ImportOptionsDialog::connectControls() {
    connect(PushCancel, &QPushButton::clicked, this, &ImportOptionsDialog::PushCancel_Action);
    auto* period = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    connect(period, &QShortcut::activated, PushCancel, &QPushButton::click);
    ComboPower->installEventFilter(this);
}

void ImportOptionsDialog::openOptions() {
    plist prefs(prefsFile());
    CheckNoDupes->setChecked(prefs.root->GetBoolean(QString::fromLatin1(noDupesKey_), true));
    const ImportWindows::Colours c = ImportWindows::AppColours();
    ImportWindows::SetTextAreaColours(EditError, c.InfoBoxBGColour, c.InfoBox4Colour); // EditError_Open
}

void ImportOptionsDialog::Event_Close() {
    closed_ = true;
    plist prefs(prefsFile());
    prefs.replaceOtherTypes = true;
    prefs.root->SetBoolean(QString::fromLatin1(noDupesKey_), CheckNoDupes->isChecked());
    prefs.Save();
}

ImportRules::Defaults ImportOptionsDialog::defaults() const {
    ImportRules::Defaults d;
    d.rule = ImportRules::PaperRule(qMax(0, PopQSL->currentIndex()));
    d.power = ComboPower->currentText();
    d.note = TextNote->text();
    return d;
}

bool ImportOptionsDialog::isClose(const QPushButton* button) const {
    return button->text().compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0;
}

void ImportOptionsDialog::startRun(Imports::ImportRun* run, qint64 maximum) {
    PushOkay->hide();
    StaticCancel->show();
    PushCancel->setText(QStringLiteral("Cancel"));
    ProgressBar1->setRange(0, int(maximum));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    run->setDeleteWhenDone(true); // it may outlive the window once it saves
    run_ = run;
    connect(run, &Imports::ImportRun::progress, this, [this](qint64 value, qint64 max) {
        ProgressBar1->setRange(0, int(max));
        ProgressBar1->setValue(int(qMin(value, max)));
    });
    connect(run, &Imports::ImportRun::entryAdded, this,
            [this](const Imports::Entry& e) { ImportWindows::Append(EditError, e); });
    connect(run, &Imports::ImportRun::phaseChanged, this, [this](Imports::ImportRun::Phase phase) {
        if (phase == Imports::ImportRun::Phase::Saving) StaticCount->setText(run_->CountText());
        if (phase == Imports::ImportRun::Phase::Updating) StaticCancel->hide();
    });
    // While it saves, the label follows the log batch by batch.
    connect(run, &Imports::ImportRun::stored, this, [this] { StaticCount->setText(run_->CountText()); });
    connect(run, &Imports::ImportRun::finished, this, [this] {
        StaticCount->setText(run_->CountText());
        StaticCancel->hide();
        ProgressBar1->hide();
        PushOkay->setText(QStringLiteral("Close"));
        PushCancel->setText(QStringLiteral("Close"));
        PushOkay->show();
    });
    run->start();
    ImportWindows::ShowPreparing(run, StaticCount);
}

void ImportOptionsDialog::PushCancel_Action() {
    // Whatever its caption: while the records are read the close ends the run with nothing saved;
    // once the run saves, the window goes and the run saves every QSO on its own.
    close();
}

void ImportOptionsDialog::reject() {
    PushCancel->click();
}

void ImportOptionsDialog::closeEvent(QCloseEvent* e) {
    // A run still reading stops before it saves anything; a run that saves completes on its own.
    if (run_) {
        if (run_->phase() == Imports::ImportRun::Phase::Reading) run_->cancel();
        disconnect(run_, nullptr, this, nullptr);
    }
    if (!closed_) Event_Close();
    // Not QDialog's own close handling: it would ask reject(), which presses Cancel again.
    e->accept();
}

bool ImportOptionsDialog::CheckPower() {
    const QString text = ComboPower->currentText();
    ComboPower->setCurrentIndex(-1);
    ComboPower->setEditText(text);
    return ImportRules::CheckPower(text);
}

void ImportOptionsDialog::ComboPower_LostFocus() {
    if (CheckPower()) return;
    Beep();
    ComboPower->setFocus();
}

bool ImportOptionsDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ComboPower && e->type() == QEvent::FocusOut) ComboPower_LostFocus();
    return QDialog::eventFilter(watched, e);
}
