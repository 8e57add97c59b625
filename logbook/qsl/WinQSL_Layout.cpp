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

// The call runs while the program's static objects are initialised, before a window of this class
// exists. The constant gives the call a place at namespace scope, and its value is not read here.
const bool registered = WinQSL_Layout::Register(QStringLiteral("WinQSL_Layout"));

const bool menuItems = WinQSL_Layout::AddMenuItems(ToolFrame{ToolFrame::Close | ToolFrame::ResetPosition});

// Opening and closing both go through this one path, so the bounds Event_Close stores are the ones
// the next Event_Open finds.
QString settingsFile() {
    return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
}

} // namespace

WinQSL_Layout::WinQSL_Layout(QWidget* parent)
    : ToolWindow(parent) {
    setObjectName(QStringLiteral("WinQSL_Layout"));
    // An accepted close also deletes the window, so a handler must not touch its members once
    // control has returned to the event loop after close().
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
    // The form needs its full height below the menu, so the menu's own height is added: a menu of
    // 22 pixels makes the least height 570 + 22 = 592. Without a menu widget nothing is added.
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(kWidth, kHeight + menu);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight + menu);
    // The control pointers are null until the form is built, so the handlers and the template
    // lists below have to come after it.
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
        // A pop-up with nothing selected has no selection to return to and is left alone.
        if (selected < 0) continue;
        // Qt signals a change only when the index really differs, so the selection goes through -1
        // to make its handler run.
        pop->setCurrentIndex(-1);
        // Raised again after each change because a handler may lower the flag as it finishes, as
        // both template handlers below do.
        WinInit = true;
        pop->setCurrentIndex(selected);
        WinInit = true;
    }
    // The fonts have to be listed before the layout is applied: SelectFontFromList searches these
    // rows, and a later fill would clear the selections it made.
    FillFonts();
    ApplyLayout(LabelLayout::ReadFile(LabelLayout::CurrentFile()), false);
    WinInit = false;
    DrawLabelIntoPage();
}

void WinQSL_Layout::closeEvent(QCloseEvent* e) {
    // A repeated close event passes on to Qt without storing the bounds a second time.
    if (!closing_) {
        closing_ = true;
        Event_Close();
    }
    QMainWindow::closeEvent(e);
}

// Stores the window's bounds alone. Edits to the design reach a file only through the save
// buttons, so closing by any other way drops them.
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
    // The paper comes from the working values, already in points, while the margins and gaps below
    // are numbers in the unit shown. The unit therefore travels with them.
    s.paperWidth = PaperWidth;
    s.paperHeight = PaperHeigth;
    s.unit = PopUnit->currentIndex() == 0 ? 0 : 1;
    // The index counts from zero and the sheet from one: index 7 gives 8 rows. With nothing
    // selected, -1 gives 0 rows.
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

// The inverse of ApplyLayout: a key added to one needs its counterpart in the other, or a load
// followed by a save loses it.
LabelLayout::Layout WinQSL_Layout::LayoutFromControls() const {
    LabelLayout::Layout l;
    l.kind = QLatin1String(LabelLayout::kFullKind);
    l.unit = PopUnit->currentIndex();
    l.paperWidth = MakeWithDot(TextPaperWidth->text());
    l.paperHeigth = MakeWithDot(TextPaperHeight->text());
    // The label size the geometry gives, to the nearest point, whatever the preview can show.
    const QSizeF size = LabelSheet::LabelSize(CurrentSheet());
    // 0 stands for a size that is not positive or is too large for a page, and savable() refuses
    // it. A width of 198.43 points is stored as 198; one of 0.4 rounds to 0 and is refused as
    // well.
    l.labelWidth = size.width() > 0 && LabelLayout::OnPage(size.width()) ? qRound(size.width()) : 0;
    l.labelHeigth = size.height() > 0 && LabelLayout::OnPage(size.height()) ? qRound(size.height()) : 0;
    // Rows and columns are stored as pop-up indexes, one less than the counts CurrentSheet gives,
    // and ApplyLayout sets them back as indexes.
    l.rows = PopRows->currentIndex();
    l.columns = PopColumns->currentIndex();
    l.vertGap = MakeWithDot(TextVertical->text());
    l.horGap = MakeWithDot(TextHorizontal->text());
    l.leftGap = MakeWithDot(TextLeftGap->text());
    l.rightGap = MakeWithDot(TextRightGap->text());
    l.upperGap = MakeWithDot(TextUpperGap->text());
    l.lowerGap = MakeWithDot(TextLowerGap->text());
    // The label margin is in points whatever the unit, so ApplyLayout reads it without the unit
    // factor.
    l.labelMargin = TextLabelMargin->text();
    for (const ElementControls& c : elements_) {
        LabelLayout::TextElement& e = l.*c.element;
        // A control the element does not have is null. The layout's field then keeps the value it
        // was constructed with.
        if (c.print) e.print = c.print->isChecked();
        if (c.text) e.text = c.text->text();
        e.top = c.position->text();
        e.align = c.align->currentIndex();
        e.bold = c.bold->isChecked();
        e.italic = c.italic->isChecked();
        if (c.underline) e.underline = c.underline->isChecked();
        e.fontSize = c.size->currentIndex();
        e.font = c.font->currentText();
    }
    l.toRadioPrintManager = CheckToRadioPrintManager->isChecked();
    l.qso1Top = StaticQSO1Top->text();
    l.qso2Top = StaticQSO2Top->text();
    l.qsoLines = PopQSOs->currentIndex();
    return l;
}

// Returns with WinInit still set, so the caller has to lower it and then draw the previews.
void WinQSL_Layout::ApplyLayout(const LabelLayout::Layout& l, bool paperOnly) {
    using namespace LabelLayout;
    // The unit first: the lengths that follow are shown in it. Its change handling converts the
    // texts standing now, which are replaced right after.
    PopUnit->setCurrentIndex(l.unit);
    WinInit = true;
    TextPaperWidth->setText(MakeSystemFormat(l.paperWidth));
    TextPaperHeight->setText(MakeSystemFormat(l.paperHeigth));
    // Points per unit: 210 mm * 72 / 25.4 = 595.28, and 8.5 inches * 72 = 612.
    const double f = PopUnit->currentIndex() == 0 ? 72.0 / 25.4 : 72.0;
    // Read from the field just filled, not from the layout, so the working size agrees with the
    // text on show. A length no page can hold becomes the default.
    PaperWidth = WholePoints(SystemReading(TextPaperWidth->text()) * f, kDefaultPaperWidth);
    PaperHeigth = WholePoints(SystemReading(TextPaperHeight->text()) * f, kDefaultPaperHeight);
    PopRows->setCurrentIndex(l.rows);
    PopColumns->setCurrentIndex(l.columns);
    TextVertical->setText(MakeSystemFormat(l.vertGap));
    TextHorizontal->setText(MakeSystemFormat(l.horGap));
    TextLeftGap->setText(MakeSystemFormat(l.leftGap));
    TextRightGap->setText(MakeSystemFormat(l.rightGap));
    TextUpperGap->setText(MakeSystemFormat(l.upperGap));
    TextLowerGap->setText(MakeSystemFormat(l.lowerGap));
    TextLabelMargin->setText(l.labelMargin);
    rand = WholePoints(PointReading(TextLabelMargin->text()), kDefaultLabelMargin);
    // A paper template stops here and leaves the text elements as the operator has them.
    if (paperOnly) return;

    // Sets the label and the working row together: LayoutFromControls saves the label's text, so a
    // row changed alone would be lost on saving.
    auto position = [](FormLabel* label, int& row, const QString& text) {
        label->setText(text);
        row = PositionReading(text);
    };
    for (const ElementControls& c : elements_) {
        const LabelLayout::TextElement& e = l.*c.element;
        if (c.print) c.print->setChecked(e.print);
        if (c.text) c.text->setText(e.text);
        position(c.position, this->*c.row, e.top);
        c.align->setCurrentIndex(e.align);
        c.bold->setChecked(e.bold);
        c.italic->setChecked(e.italic);
        if (c.underline) c.underline->setChecked(e.underline);
        c.size->setCurrentIndex(e.fontSize);
        SelectFontFromList(c.font, e.font);
    }
    CheckToRadioPrintManager->setChecked(l.toRadioPrintManager);
    position(StaticQSO1Top, RowQSO1Top, l.qso1Top);
    position(StaticQSO2Top, RowQSO2Top, l.qso2Top);
    PopQSOs->setCurrentIndex(l.qsoLines);
}

namespace {

// The layout the controls show, or a message when no label fits the sheet (nothing is saved then).
bool savable(const LabelLayout::Layout& l) {
    // One side stored as 0 is enough to refuse the layout.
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
    // The new file may lie in the template folder, so the list is read again. The window stays
    // open and the current layout file is not written, unless the operator chose that very file.
    FillFullLabelList();
}

void WinQSL_Layout::PushCancel_Action() {
    close();
}

void WinQSL_Layout::PopLoadFullLabel_Change() {
    // Row 0 is the caption. This also ends the nested call that setting the caption row at the end
    // of this handler sets off.
    if (PopLoadFullLabel->currentIndex() <= 0) return;
    const QDir folder(LabelLayout::TemplateFolder());
    if (folder.exists()) {
        const QString file = folder.filePath(PopLoadFullLabel->currentText());
        // The kind is checked before anything is applied, so a file of another kind leaves the
        // controls as they were.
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
    // Back on the caption, so that picking the same template again counts as a change and loads it
    // again.
    PopLoadFullLabel->setCurrentIndex(0);
}

void WinQSL_Layout::PushLabelSaveAs_Action() {
    const QString file =
        Notifier::current().saveFileName(QStringLiteral("Save Label Layout"), LabelLayout::TemplateFolder(), QString());
    if (file.isEmpty()) return;
    QString error;
    // Written with the same key set that PopLoadLabel_Change reads.
    if (!LabelLayout::WriteFile(file, LayoutFromControls(), LabelLayout::Keys::Paper, &error)) MsgBox(error);
    FillLabelList();
}

void WinQSL_Layout::PopLoadLabel_Change() {
    if (PopLoadLabel->currentIndex() <= 0) return;
    const QString file = QDir(LabelLayout::TemplateFolder()).filePath(PopLoadLabel->currentText());
    QString error;
    const LabelLayout::Layout l = LabelLayout::ReadFile(file, LabelLayout::Keys::Paper, &error);
    // A failed read changes no sheet control. Refilling the list puts the pop-up back on its
    // caption and drops a file that has gone.
    if (!error.isEmpty()) {
        MsgBox(error);
        FillLabelList();
        return;
    }
    // Raised before ApplyLayout, because its change of unit would otherwise return this pop-up to
    // the caption while it should go on naming the loaded template.
    WinInit = true;
    ApplyLayout(l, true);
    WinInit = false;
    DrawLabelIntoPage();
}

namespace {

void fillTemplates(QComboBox* pop, const char* kind) {
    {
        // Clearing and adding would signal too, since Qt selects the first row added to an empty
        // pop-up. Ending on -1 inside the block leaves one signal, for the caption row, which both
        // load handlers ignore.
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
    // Clearing also removes the rows SelectFontFromList added for fonts that are not offered.
    // Signals are not blocked here, so the caller holds WinInit.
    for (const ElementControls& c : elements_)
        c.font->clear();
    for (const QString& name : LabelFonts::Offered())
        Addfont(name);
    // Nothing selected: the caller selects each element's font.
    for (const ElementControls& c : elements_)
        c.font->setCurrentIndex(-1);
}

void WinQSL_Layout::Addfont(const QString& name) {
    for (const ElementControls& c : elements_)
        c.font->addItem(name);
}

void WinQSL_Layout::SelectFontFromList(QComboBox* popup, const QString& name) {
    // Case is ignored, so a stored "arial" selects an offered "Arial", and the next save writes
    // the offered spelling. A font added by an earlier load is found here too and gets no second
    // row.
    for (int i = 0; i < popup->count(); ++i)
        if (popup->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            popup->setCurrentIndex(i);
            return;
        }
    // A stored font this system does not offer stays the element's font, as a row of this pop-up
    // alone: a save the operator did not edit writes what was read, on a system where the face is
    // installed the label prints in it, and here the preview draws what stands in for it. An
    // element stored without a font keeps none.
    if (!name.isEmpty()) popup->addItem(name);
    // The row just added is the last one. With -1 the pop-up's current text is empty, so a save
    // stores an empty name again.
    popup->setCurrentIndex(name.isEmpty() ? -1 : popup->count() - 1);
}

QString WinQSL_Layout::MakeSystemFormat(const QString& text) const {
    // The 1 for millimetres and 3 for inches match Convert2mm and Convert2In, so loaded and
    // converted lengths look alike.
    return LabelLayout::SystemFormat(LabelLayout::PointReading(text), PopUnit->currentIndex() == 0 ? 1 : 3);
}

// Takes the text to be in inches without looking at PopUnit: 8.5 becomes 215.9. It must run once
// for each change of unit, as a second run would multiply again.
void WinQSL_Layout::Convert2mm(QLineEdit* field) {
    field->setText(LabelLayout::SystemFormat(LabelLayout::SystemReading(field->text()) * 25.4, 1));
}

// The counterpart for a text in millimetres: 210 / 25.4 = 8.2677, written with the finer format
// because an inch is the longer unit.
void WinQSL_Layout::Convert2In(QLineEdit* field) {
    field->setText(LabelLayout::SystemFormat(LabelLayout::SystemReading(field->text()) / 25.4, 3));
}
