// WinQSL_Layout: the window's life (opening, closing), the layout files and the templates.
#include "logbook/qsl/WinQSL_Layout.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/qsl/LabelFonts.h"
#include "logbook/texts/Localisations.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QSignalBlocker>

namespace {

const bool registered = WinQSL_Layout::Register(QStringLiteral("WinQSL_Layout"));

const bool menuItems = MenuTable<WinQSL_Layout>::add({
    {"WindowsClose", &WinQSL_Layout::menu_WindowsClose_Action},
    {"WindowResetPosition", &WinQSL_Layout::menu_WindowResetPosition_Action},
});

QString settingsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

WinQSL_Layout::WinQSL_Layout(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("WinQSL_Layout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Win_LabelEditor());
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("WinQSL_LayoutContent"));
    setBackgroundColour(content, rgb("F3FFE7"));
    QFont font = content->font();
    font.setPixelSize(12);
    content->setFont(font);
    setCentralWidget(content);
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(kWidth, kHeight + menu);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight + menu);
    buildForm();
    bindHandlers();
    // Escape presses the hidden cancel button (a main window has none of its own).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { PushCancel->click(); });
    // The template pop-ups fill their lists as they open with the window.
    FillLabelList();
    FillFullLabelList();
}

WinQSL_Layout::~WinQSL_Layout() = default;

void WinQSL_Layout::Open() {
    Event_Open();
}

void WinQSL_Layout::Event_Open() {
    {
        plist prefs(settingsFile());
        prefs.root->GetWindow(QStringLiteral("LabelLayoutWindow"), this);
    }
    if (App* app = App::instance()) app->SetColours(this);
    WinInit = true;
    // Every pop-up's change handling runs once for a cleared and once for its own selection while
    // the flag holds.
    for (QComboBox* pop : centralWidget()->findChildren<QComboBox*>()) {
        const int selected = pop->currentIndex();
        if (selected < 0) continue;
        pop->setCurrentIndex(-1);
        WinInit = true;
        pop->setCurrentIndex(selected);
        WinInit = true;
    }
    FillFonts();
    ApplyLayout(LabelLayout::ReadFile(LabelLayout::CurrentFile()), false);
    WinInit = false;
    DrawLabelIntoPage();
}

void WinQSL_Layout::closeEvent(QCloseEvent* e) {
    if (!closing_) {
        closing_ = true;
        Event_Close();
    }
    QMainWindow::closeEvent(e);
}

void WinQSL_Layout::Event_Close() {
    WinInit = true;
    plist prefs(settingsFile());
    prefs.replaceOtherTypes = true;
    prefs.error = false;
    prefs.root->SetWindow(QStringLiteral("LabelLayoutWindow"), this);
    prefs.Save();
}

LabelSheet::Sheet WinQSL_Layout::CurrentSheet() const {
    using LabelLayout::SystemReading;
    LabelSheet::Sheet s;
    s.paperWidth = PaperWidth;
    s.paperHeight = PaperHeigth;
    s.unit = PopUnit->currentIndex() == 0 ? 0 : 1;
    s.rows = PopRows->currentIndex() + 1;
    s.columns = PopColumns->currentIndex() + 1;
    s.left = SystemReading(TextLeftGap->text());
    s.right = SystemReading(TextRightGap->text());
    s.upper = SystemReading(TextUpperGap->text());
    s.lower = SystemReading(TextLowerGap->text());
    s.horizontalGap = SystemReading(TextHorizontal->text());
    s.verticalGap = SystemReading(TextVertical->text());
    return s;
}

LabelLayout::Layout WinQSL_Layout::LayoutFromControls() const {
    LabelLayout::Layout l;
    l.kind = QLatin1String(LabelLayout::kFullKind);
    l.unit = PopUnit->currentIndex();
    l.paperWidth = MakeWithDot(TextPaperWidth->text());
    l.paperHeigth = MakeWithDot(TextPaperHeight->text());
    // The label size the geometry gives, to the nearest point, whatever the preview can show.
    const QSizeF size = LabelSheet::LabelSize(CurrentSheet());
    l.labelWidth = size.width() > 0 ? qRound(size.width()) : 0;
    l.labelHeigth = size.height() > 0 ? qRound(size.height()) : 0;
    l.rows = PopRows->currentIndex();
    l.columns = PopColumns->currentIndex();
    l.vertGap = MakeWithDot(TextVertical->text());
    l.horGap = MakeWithDot(TextHorizontal->text());
    l.leftGap = MakeWithDot(TextLeftGap->text());
    l.rightGap = MakeWithDot(TextRightGap->text());
    l.upperGap = MakeWithDot(TextUpperGap->text());
    l.lowerGap = MakeWithDot(TextLowerGap->text());
    l.labelMargin = TextLabelMargin->text();
    l.toRadioTop = StaticToRadioTop->text();
    l.toRadioAlign = PopToRadioAlign->currentIndex();
    l.toRadioBold = CheckToRadioBold->isChecked();
    l.toRadioItalic = CheckToRadioItalic->isChecked();
    l.toRadioFontSize = PopToRadioFontSize->currentIndex();
    l.toRadioFont = PopToRadioFont->currentText();
    l.toRadioPrintManager = CheckToRadioPrintManager->isChecked();
    l.isGladPrint = CheckIsGladShow->isChecked();
    l.isGladText = TextIsGlad->text();
    l.isGladTop = StaticIsGladTop->text();
    l.isGladAlign = PopIsGladAlign->currentIndex();
    l.isGladBold = CheckIsGladBold->isChecked();
    l.isGladItalic = CheckIsGladItalic->isChecked();
    l.isGladFontSize = PopIsGladFontSize->currentIndex();
    l.isGladFont = PopIsGladFont->currentText();
    l.headerPrint = CheckHeaderShow->isChecked();
    l.headerTop = StaticHeaderTop->text();
    l.headerAlign = PopHeaderAlign->currentIndex();
    l.headerBold = CheckHeaderBold->isChecked();
    l.headerItalic = CheckHeaderItalic->isChecked();
    l.headerUnderline = CheckHeaderUnderline->isChecked();
    l.headerFontSize = PopHeaderFontSize->currentIndex();
    l.headerFont = PopHeaderFont->currentText();
    l.qso1Top = StaticQSO1Top->text();
    l.qso2Top = StaticQSO2Top->text();
    l.qsoLines = PopQSOs->currentIndex();
    l.tnxQSOPrint = CheckTnxQSOShow->isChecked();
    l.tnxQSOText = TextTnxQSO->text();
    l.tnxQSOTop = StaticTnxQSOTop->text();
    l.tnxQSOAlign = PopTnxQSOAlign->currentIndex();
    l.tnxQSOBold = CheckTnxQSOBold->isChecked();
    l.tnxQSOItalic = CheckTnxQSOItalic->isChecked();
    l.tnxQSOFontSize = PopTnxQSOFontSize->currentIndex();
    l.tnxQSOFont = PopTnxQSOFont->currentText();
    l.rigPrint = CheckRigShow->isChecked();
    l.rigTop = StaticRigTop->text();
    l.rigAlign = PopRigAlign->currentIndex();
    l.rigBold = CheckRigBold->isChecked();
    l.rigItalic = CheckRigItalic->isChecked();
    l.rigFontSize = PopRigFontSize->currentIndex();
    l.rigFont = PopRigFont->currentText();
    return l;
}

void WinQSL_Layout::ApplyLayout(const LabelLayout::Layout& l, bool paperOnly) {
    using namespace LabelLayout;
    // The unit first: the lengths that follow are shown in it. Its change handling converts the
    // texts standing now, which are replaced right after.
    PopUnit->setCurrentIndex(l.unit);
    WinInit = true;
    TextPaperWidth->setText(MakeSystemFormat(l.paperWidth));
    TextPaperHeight->setText(MakeSystemFormat(l.paperHeigth));
    const double f = PopUnit->currentIndex() == 0 ? 72.0 / 25.4 : 72.0;
    PaperWidth = int(SystemReading(TextPaperWidth->text()) * f);
    PaperHeigth = int(SystemReading(TextPaperHeight->text()) * f);
    PopRows->setCurrentIndex(l.rows);
    PopColumns->setCurrentIndex(l.columns);
    TextVertical->setText(MakeSystemFormat(l.vertGap));
    TextHorizontal->setText(MakeSystemFormat(l.horGap));
    TextLeftGap->setText(MakeSystemFormat(l.leftGap));
    TextRightGap->setText(MakeSystemFormat(l.rightGap));
    TextUpperGap->setText(MakeSystemFormat(l.upperGap));
    TextLowerGap->setText(MakeSystemFormat(l.lowerGap));
    TextLabelMargin->setText(l.labelMargin);
    rand = int(PointReading(TextLabelMargin->text()));
    if (paperOnly) return;

    auto position = [](FormLabel* label, int& row, const QString& text) {
        label->setText(text);
        row = PositionReading(text);
    };
    position(StaticToRadioTop, RowToRadioTop, l.toRadioTop);
    PopToRadioAlign->setCurrentIndex(l.toRadioAlign);
    CheckToRadioBold->setChecked(l.toRadioBold);
    CheckToRadioItalic->setChecked(l.toRadioItalic);
    PopToRadioFontSize->setCurrentIndex(l.toRadioFontSize);
    SelectFontFromList(PopToRadioFont, l.toRadioFont);
    CheckToRadioPrintManager->setChecked(l.toRadioPrintManager);

    CheckIsGladShow->setChecked(l.isGladPrint);
    TextIsGlad->setText(l.isGladText);
    position(StaticIsGladTop, RowIsgladTop, l.isGladTop);
    PopIsGladAlign->setCurrentIndex(l.isGladAlign);
    CheckIsGladBold->setChecked(l.isGladBold);
    CheckIsGladItalic->setChecked(l.isGladItalic);
    PopIsGladFontSize->setCurrentIndex(l.isGladFontSize);
    SelectFontFromList(PopIsGladFont, l.isGladFont);

    CheckHeaderShow->setChecked(l.headerPrint);
    position(StaticHeaderTop, RowHeaderTop, l.headerTop);
    PopHeaderAlign->setCurrentIndex(l.headerAlign);
    CheckHeaderBold->setChecked(l.headerBold);
    CheckHeaderItalic->setChecked(l.headerItalic);
    CheckHeaderUnderline->setChecked(l.headerUnderline);
    PopHeaderFontSize->setCurrentIndex(l.headerFontSize);
    SelectFontFromList(PopHeaderFont, l.headerFont);

    position(StaticQSO1Top, RowQSO1Top, l.qso1Top);
    position(StaticQSO2Top, RowQSO2Top, l.qso2Top);
    PopQSOs->setCurrentIndex(l.qsoLines);

    CheckTnxQSOShow->setChecked(l.tnxQSOPrint);
    TextTnxQSO->setText(l.tnxQSOText);
    position(StaticTnxQSOTop, RowTnxQsoTop, l.tnxQSOTop);
    PopTnxQSOAlign->setCurrentIndex(l.tnxQSOAlign);
    CheckTnxQSOBold->setChecked(l.tnxQSOBold);
    CheckTnxQSOItalic->setChecked(l.tnxQSOItalic);
    PopTnxQSOFontSize->setCurrentIndex(l.tnxQSOFontSize);
    SelectFontFromList(PopTnxQSOFont, l.tnxQSOFont);

    CheckRigShow->setChecked(l.rigPrint);
    position(StaticRigTop, RowRigTop, l.rigTop);
    PopRigAlign->setCurrentIndex(l.rigAlign);
    CheckRigBold->setChecked(l.rigBold);
    CheckRigItalic->setChecked(l.rigItalic);
    PopRigFontSize->setCurrentIndex(l.rigFontSize);
    SelectFontFromList(PopRigFont, l.rigFont);
}

namespace {

// The layout the controls show, or a message when no label fits the sheet (nothing is saved then).
bool savable(const LabelLayout::Layout& l) {
    if (l.labelWidth > 0 && l.labelHeigth > 0) return true;
    MsgBox(QStringLiteral("The labels do not fit the sheet: a label needs a positive width and height. "
                          "The layout was not saved."));
    return false;
}

} // namespace

void WinQSL_Layout::PushSaveLabel_Action() {
    const LabelLayout::Layout l = LayoutFromControls();
    if (!savable(l)) return;
    QString error;
    if (!LabelLayout::WriteFile(LabelLayout::CurrentFile(), l, LabelLayout::Keys::Full, &error)) {
        // The design stays open, so nothing the operator laid out is lost.
        MsgBox(error);
        return;
    }
    close();
}

void WinQSL_Layout::PushSaveLabelAs_Action() {
    const QString file = Notifier::current().saveFileName(QString(), QString(), QString());
    if (file.isEmpty()) return;
    const LabelLayout::Layout l = LayoutFromControls();
    if (!savable(l)) return;
    QString error;
    if (!LabelLayout::WriteFile(file, l, LabelLayout::Keys::Full, &error)) MsgBox(error);
    FillFullLabelList();
}

void WinQSL_Layout::PushCancel_Action() {
    close();
}

void WinQSL_Layout::PopLoadFullLabel_Change() {
    if (PopLoadFullLabel->currentIndex() <= 0) return;
    const QDir folder(LabelLayout::TemplateFolder());
    if (folder.exists()) {
        const QString file = folder.filePath(PopLoadFullLabel->currentText());
        if (LabelLayout::KindOf(file).compare(QLatin1String(LabelLayout::kFullKind), Qt::CaseInsensitive) != 0) {
            MsgBox(Localisations::Msg_NoLabelFile());
        } else {
            const LabelLayout::Layout l = LabelLayout::ReadFile(file);
            // The unit while the flag is off: a change of unit returns the paper templates to
            // their caption row.
            PopUnit->setCurrentIndex(l.unit);
            WinInit = true;
            ApplyLayout(l, false);
        }
    }
    WinInit = false;
    DrawLabelIntoPage();
    PopLoadFullLabel->setCurrentIndex(0);
}

void WinQSL_Layout::PushLabelSaveAs_Action() {
    const QString file =
        Notifier::current().saveFileName(QStringLiteral("Save Label Layout"), LabelLayout::TemplateFolder(), QString());
    if (file.isEmpty()) return;
    QString error;
    if (!LabelLayout::WriteFile(file, LayoutFromControls(), LabelLayout::Keys::Paper, &error)) MsgBox(error);
    FillLabelList();
}

void WinQSL_Layout::PopLoadLabel_Change() {
    if (PopLoadLabel->currentIndex() <= 0) return;
    const QString file = QDir(LabelLayout::TemplateFolder()).filePath(PopLoadLabel->currentText());
    QString error;
    const LabelLayout::Layout l = LabelLayout::ReadFile(file, LabelLayout::Keys::Paper, &error);
    if (!error.isEmpty()) {
        MsgBox(error);
        FillLabelList();
        return;
    }
    WinInit = true;
    ApplyLayout(l, true);
    WinInit = false;
    DrawLabelIntoPage();
}

namespace {

void fillTemplates(QComboBox* pop, const char* kind) {
    {
        const QSignalBlocker block(pop);
        pop->clear();
        pop->addItem(QStringLiteral("Load Template"));
        pop->addItems(LabelLayout::TemplateNames(kind));
        pop->setCurrentIndex(-1);
    }
    pop->setCurrentIndex(0);
}

} // namespace

void WinQSL_Layout::FillLabelList() {
    fillTemplates(PopLoadLabel, LabelLayout::kPaperKind);
}

void WinQSL_Layout::FillFullLabelList() {
    fillTemplates(PopLoadFullLabel, LabelLayout::kFullKind);
}

void WinQSL_Layout::FillFonts() {
    for (QComboBox* pop : {PopToRadioFont, PopIsGladFont, PopHeaderFont, PopTnxQSOFont, PopRigFont})
        pop->clear();
    for (const QString& name : LabelFonts::Offered())
        Addfont(name);
    // Nothing selected: the caller selects each element's font.
    for (QComboBox* pop : {PopToRadioFont, PopIsGladFont, PopHeaderFont, PopTnxQSOFont, PopRigFont})
        pop->setCurrentIndex(-1);
}

void WinQSL_Layout::Addfont(const QString& name) {
    for (QComboBox* pop : {PopToRadioFont, PopIsGladFont, PopHeaderFont, PopTnxQSOFont, PopRigFont})
        pop->addItem(name);
}

void WinQSL_Layout::SelectFontFromList(QComboBox* popup, const QString& name) {
    for (int i = 0; i < popup->count(); ++i)
        if (popup->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            popup->setCurrentIndex(i);
            return;
        }
    if (popup->currentIndex() < 0 && popup->count() > 0) popup->setCurrentIndex(0);
}

QString WinQSL_Layout::MakeSystemFormat(const QString& text) const {
    return LabelLayout::SystemFormat(LabelLayout::PointReading(text), PopUnit->currentIndex() == 0 ? 1 : 3);
}

void WinQSL_Layout::Convert2mm(QLineEdit* field) {
    field->setText(LabelLayout::SystemFormat(LabelLayout::SystemReading(field->text()) * 25.4, 1));
}

void WinQSL_Layout::Convert2In(QLineEdit* field) {
    field->setText(LabelLayout::SystemFormat(LabelLayout::SystemReading(field->text()) / 25.4, 3));
}

bool WinQSL_Layout::menu_WindowsClose_Action() {
    close();
    return true;
}

bool WinQSL_Layout::menu_WindowResetPosition_Action() {
    move(20, 50);
    return true;
}

bool WinQSL_Layout::menuAction(const QString& name, int index) {
    return MenuTable<WinQSL_Layout>::run(*this, name, index);
}

bool WinQSL_Layout::hasMenuHandler(const QString& name) const {
    return MenuTable<WinQSL_Layout>::has(name);
}
