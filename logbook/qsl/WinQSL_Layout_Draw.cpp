// WinQSL_Layout: the sheet preview, the sample label and the control handlers.
#include "logbook/qsl/WinQSL_Layout.h"

#include "common/platform/Notifier.h"
#include "common/ui/Anchoring.h"
#include "common/ui/FormBuilder.h"
#include "logbook/qsl/LabelPrinter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Keeps two previews in step with the designer's controls: the sheet at a third of its size in
// points, with a panel for each label, and one sample label at a pixel per point. Edits arrive
// through the connections of bindHandlers and through eventFilter, which waits for a text field to
// lose the focus. Sheet changes lead to DrawLabelIntoPage and label changes to RepaintLabel; both
// reach DrawPicture, which renders into PicLabel and corrects the working row positions as it
// goes. While WinInit is set, drawing and TemplateReset do nothing, so code can refill controls
// quietly. Red marks a size that cannot be shown.
const QColor kRed(0xFF, 0x00, 0x00), kSheet(0xF8, 0xF8, 0xF8), kLabel(0xEF, 0xFF, 0xFF), kBlack(0, 0, 0);
// Drawing larger than this is refused by the painting system.
constexpr int kLargestPicture = 32767;

// Changes the inside colour alone: the edge colours and the border width are read back from the
// panel and passed in again, because setColours takes all four together.
void fill(FramedPanel* panel, const QColor& colour) {
    panel->setColours(colour, panel->topLeftColour(), panel->bottomRightColour(), panel->borderWidth());
}

} // namespace

// Makes at least one row even for a count of zero or less, and repeats the same contact in each
// row. The manager stays unset unless it is asked for.
QslLabels::Label WinQSL_Layout::SampleLabel(int qsos, bool viaManager) {
    QslLabels::Label l;
    l.call = QStringLiteral("3D2AB");
    if (viaManager) l.manager = QStringLiteral("Nelbrand");
    // A row that prints as " 12-Dec-2010 1013   160m  RTTY  599", under the header's columns.
    l.rows.assign(std::size_t(qMax(1, qsos)), {QStringLiteral("12-Dec-2010"), QStringLiteral("1013"), QStringLiteral("160m"),
                                              QStringLiteral("RTTY"), QStringLiteral("599")});
    return l;
}

// Only the first of the 14 entries has text; the others stay empty strings.
std::array<QString, 14> WinQSL_Layout::SampleRig() {
    std::array<QString, 14> rig;
    rig[0] = QStringLiteral("This row shows the used equipment");
    return rig;
}

// Rebuilds the sheet preview from nothing on each call: the old label panels go, the sheet is
// checked and sized, then new panels are made from the pattern at index 0. The checks return early
// with something painted red, and in those cases DrawPicture is not reached.
void WinQSL_Layout::DrawLabelIntoPage() {
    if (WinInit) return;
    // Index 0 is the pattern, which lends its edge colours and border to the new panels, so it
    // must outlive this loop.
    for (int n : RectPageLabel.indexes())
        if (n != 0) delete RectPageLabel(n);
    FramedPanel* pattern = RectPageLabel(0);
    // The control array forgets the removed members: keep the pattern alone.
    RectPageLabel = ControlArray<FramedPanel>(QStringLiteral("RectPageLabel"));
    RectPageLabel.add(0, pattern);
    MaxLabel = 0;
    // An earlier successful pass hid the pattern. It has to be visible again here, since the early
    // returns below leave it as the only label on the sheet.
    pattern->show();

    const LabelSheet::Sheet sheet = CurrentSheet();
    if (!LabelSheet::FitsPreview(sheet)) {
        fill(RectSheet, kRed);
        return;
    }
    fill(RectSheet, kSheet);
    // Three points of paper make one preview pixel, in whole numbers: 595 by 841 points gives a
    // panel of 198 by 280 pixels.
    form_->anchoring()->setGeometry(RectSheet, QRect(RectSheet->pos(), QSize(PaperWidth / 3, PaperHeigth / 3)));
    const QSizeF size = LabelSheet::LabelSize(sheet);
    StaticLabelWidth->setText(LabelSheet::SizeText(size.width(), sheet.unit));
    if (PaperHeigth <= 0 || PaperWidth <= 0) {
        fill(RectSheet, kRed);
        return;
    }
    fill(RectSheet, kSheet);
    // Written as a negated test so that a NaN size fails it too, as well as zero and negative
    // ones.
    if (!(size.width() > 0 && size.height() > 0)) {
        fill(pattern, kRed);
        return;
    }
    fill(pattern, kLabel);
    StaticLabelHeight->setText(LabelSheet::SizeText(size.height(), sheet.unit));
    // The rectangles count from the sheet's corner, but the panels are children of the central
    // widget, so each one is shifted by the sheet's position. Numbering starts at 1 because 0
    // belongs to the pattern, and MaxLabel ends as the number of labels drawn.
    for (const QRect& r : LabelSheet::PreviewRects(sheet)) {
        auto* rect = new FramedPanel(centralWidget());
        rect->setColours(kLabel, pattern->topLeftColour(), pattern->bottomRightColour(), pattern->borderWidth());
        rect->setGeometry(r.translated(RectSheet->pos()));
        RectPageLabel.add(++MaxLabel, rect);
        rect->show();
    }
    pattern->hide();
    // Must follow the texts set above, because DrawPicture reads the label's width and height from
    // them to decide whether the label is valid.
    DrawPicture();
    CanLabel->update();
}

// Renders the sample label into PicLabel. It first settles the size, then moves the rows into
// order within the label, and then lets the printing code draw with those rows. The row members
// themselves are corrected, so a position that was pushed back stays pushed back on the next call.
// On a bad size or a failed image it returns before PicLabel is replaced, and the former picture
// remains.
void WinQSL_Layout::DrawPicture() {
    if (WinInit) return;
    const double labelHeight = LabelLayout::SystemReading(StaticLabelHeight->text());
    const double labelWidth = labelHeight > 0 ? LabelLayout::SystemReading(StaticLabelWidth->text()) : 0;
    // The canvas takes the label's size in points as the geometry gives it (what the printing
    // uses), to the nearest point.
    const QSizeF points = LabelSheet::LabelSize(CurrentSheet());
    // Half a point is the smallest size that still rounds to one pixel; 0.4 would round to 0 and
    // give an empty image.
    const bool valid = labelHeight > 0 && labelWidth > 0 && points.width() >= 0.5 && points.height() >= 0.5 &&
                       points.width() < kLargestPicture && points.height() < kLargestPicture;
    if (!valid) {
        fill(RectSheet, kRed);
        fill(RectPageLabel(0), kRed);
        return;
    }
    // A sheet the preview cannot show stays red.
    const LabelSheet::Sheet sheet = CurrentSheet();
    // An earlier call may have left the sheet red. It is cleared here only if the sheet itself can
    // be shown, since a valid label does not prove that.
    if (LabelSheet::FitsPreview(sheet) && PaperWidth > 0 && PaperHeigth > 0) fill(RectSheet, kSheet);
    fill(RectPageLabel(0), kLabel);
    const int H = qRound(points.height()), W = qRound(points.width());
    // One pixel stands for one point, so a label 70 mm wide, 198.4 points, gets a canvas 198
    // pixels wide.
    form_->anchoring()->setGeometry(CanLabel, QRect(CanLabel->pos(), QSize(W, H)));
    QImage picture(W, H, QImage::Format_ARGB32_Premultiplied);
    // QImage gives a null image when it cannot get the memory, and a painter could not be started
    // on that.
    if (picture.isNull()) {
        MsgBox(QStringLiteral("Canvas Height: %1\nCanvas Width: %2").arg(H).arg(W));
        return;
    }
    picture.fill(Qt::white);
    PicLabel = picture;

    QPainter p(&PicLabel);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kBlack);
    // The half pixel offset puts the one pixel pen on the centre of the border pixels; from 0 to W
    // it would be half outside the picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 7.5, 7.5);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The elements as the printing reads them from the layout the controls hold; the rows at the
    // working positions, which are kept inside the label and in order here.
    LabelPrinter::QslStyle s = LabelPrinter::ReadStyle(LayoutFromControls());
    // Zero means that no position has been chosen yet. The lower rows are then stacked up from the
    // bottom edge: with H 102 and sizes 5, 5 and 6 for equipment, thanks and header, the equipment
    // row starts at 97, the thanks row at 92 and the last QSO line at 86. The limits below may
    // still move them.
    if (RowRigTop == 0) RowRigTop = H - s.rig.size;
    if (RowTnxQsoTop == 0) RowTnxQsoTop = H - s.rig.size - s.tnx.size;
    if (RowQSO2Top == 0) RowQSO2Top = H - s.rig.size - s.tnx.size - s.header.size;

    auto ascent = [](const LabelPrinter::Element& e, bool underline = false) {
        return QFontMetrics(LabelPrinter::ElementFont(e, e.bold, underline)).ascent();
    };
    // Applies the lower limit first and the upper limit second, so the upper one wins when a
    // crowded label makes them cross: lower 110 and upper 100 give 100. The row is changed through
    // the reference, and its text on the form follows.
    auto place = [](int& row, int lower, std::optional<int> upper, FormLabel* label) {
        if (row < lower) row = lower;
        if (upper && row > *upper) row = *upper;
        label->setText(QStringLiteral("%1 px").arg(row));
    };
    // From here to the first QSO line each row is limited by the one above it, so the order of
    // these calls matters. The ascent plus one leaves room for the letters over the row position,
    // and H - 2 keeps the row off the lower edge.
    place(RowToRadioTop, ascent(s.toRadio) + 1, H - 2, StaticToRadioTop);
    // A row that is not printed takes the position of the row above, so the next one is measured
    // from there and no gap is reserved.
    if (s.isGlad.print) place(RowIsgladTop, RowToRadioTop + ascent(s.isGlad) + 1, H - 2, StaticIsGladTop);
    else RowIsgladTop = RowToRadioTop;
    if (s.header.print)
        place(RowHeaderTop, RowIsgladTop + ascent(s.header, s.header.underline) + 1, H - 2, StaticHeaderTop);
    else RowHeaderTop = RowIsgladTop;
    // The QSO lines take the header's style without its underline.
    place(RowQSO1Top, RowHeaderTop + ascent(s.header) + 1, std::nullopt, StaticQSO1Top);

    // Without a thanks line the equipment row has to be measured from the last QSO line, so that
    // position is borrowed before the equipment row is placed.
    if (!s.tnx.print) RowTnxQsoTop = RowQSO2Top;
    std::optional<int> rigLimit;
    // The lower rows are settled from the bottom up, each one limiting the row above. With H 102
    // and ascents of 5, a thanks row at 98 asks for equipment at 104, which is cut to 100; the
    // thanks row may then be at most 94 and the last QSO line at most 88.
    if (s.rig.print) {
        const int a = ascent(s.rig);
        place(RowRigTop, RowTnxQsoTop + a + 1, H - 2, StaticRigTop);
        rigLimit = RowRigTop - a - 1;
    } else {
        RowRigTop = H;
    }
    std::optional<int> tnxLimit;
    if (s.tnx.print) {
        const int a = ascent(s.tnx);
        place(RowTnxQsoTop, RowQSO2Top + a + 1, rigLimit ? *rigLimit : H - 2, StaticTnxQSOTop);
        tnxLimit = RowTnxQsoTop - a - 1;
    }
    // The index is one less than the number of lines. At index 0 there is one line, so the last
    // line's position is not limited here.
    const int lines = PopQSOs->currentIndex();
    if (lines >= 1)
        place(RowQSO2Top, std::numeric_limits<int>::min(), tnxLimit ? *tnxLimit : rigLimit ? *rigLimit : H - 2,
              StaticQSO2Top);

    // The sample label drawn as the printing draws a label, so each line stands where it prints.
    s.toRadio.top = RowToRadioTop;
    s.isGlad.top = RowIsgladTop;
    s.header.top = RowHeaderTop;
    s.qso1Top = RowQSO1Top;
    s.qso2Top = RowQSO2Top;
    s.tnx.top = RowTnxQsoTop;
    s.rig.top = RowRigTop;
    LabelPrinter::Geometry g;
    g.labelWidth = W;
    g.labelHeight = H;
    g.rand = rand;
    p.setPen(kBlack);
    // The sample gets as many contacts as the label has lines, index 2 giving 3; the qMax covers a
    // pop-up with nothing selected, whose index is -1.
    LabelPrinter::DrawQslLabel(p, QPoint(0, 0), g, s, SampleLabel(qMax(0, lines) + 1, CheckToRadioPrintManager->isChecked()),
                               SampleRig());

    // Where the printer's unprintable border reaches into a label at that edge of the sheet.
    const double f = LabelSheet::UnitFactor(PopUnit->currentIndex());
    const double upper = LabelLayout::SystemReading(TextUpperGap->text()) * f,
                 lower = LabelLayout::SystemReading(TextLowerGap->text()) * f,
                 left = LabelLayout::SystemReading(TextLeftGap->text()) * f,
                 right = LabelLayout::SystemReading(TextRightGap->text()) * f;
    // Only a border that ends inside the label has a line on it (the gaps are the operator's
    // texts, of any size).
    p.setPen(kRed);
    // Only the part of the border beyond the sheet's own gap reaches the label: a border of 18
    // points over a gap of 14.2 leaves 3.8, drawn at pixel row 3. The test against H comes before
    // the conversion to int, which is undefined for a value that does not fit. Borders of -1 draw
    // nothing while the gap is zero or more.
    if (PrintTopMargin > upper && PrintTopMargin - upper < H) {
        const int y = int(PrintTopMargin - upper);
        p.drawLine(0, y, W, y);
    }
    if (PrintButtonMargin > lower && PrintButtonMargin - lower < H) {
        // Measured up from the lower edge: 3.8 points on a label 102 high gives 98.
        const int y = int(H - (PrintButtonMargin - lower));
        p.drawLine(0, y, W, y);
    }
    if (PrintLeftMargin > left && PrintLeftMargin - left < W) {
        const int x = int(PrintLeftMargin - left);
        p.drawLine(x, 0, x, H);
    }
    if (PrintRightMargin > right && PrintRightMargin - right < W) {
        const int x = int(W - (PrintRightMargin - right));
        p.drawLine(x, 0, x, H);
    }
}

// Draws the picture anew on each paint, so the canvas follows the controls without a separate
// record of what changed. PicLabel can still be null if no valid label has been drawn so far.
void WinQSL_Layout::CanLabel_Paint(QPainter& g) {
    if (WinInit) return;
    const QSize before = CanLabel->size();
    DrawPicture();
    if (!PicLabel.isNull()) g.drawImage(0, 0, PicLabel);
    // A label of another size resized the canvas under this paint: paint it whole once more.
    // (an update asked for inside the paint would be dropped with the painted region).
    if (CanLabel->size() != before) QMetaObject::invokeMethod(CanLabel, [c = CanLabel] { c->update(); }, Qt::QueuedConnection);
}

// repaint() paints a visible canvas before it returns, unlike update(), so the row limits in
// DrawPicture have been applied by then.
void WinQSL_Layout::RepaintLabel() {
    CanLabel->repaint();
}

// Steps the row without a limit of its own and relies on the repaint to correct it. With H 102, a
// step down from 100 gives 101 for a moment, and DrawPicture sets the row and its text back to
// 100.
void WinQSL_Layout::MoveRow(int& row, FormLabel* label, int step) {
    row += step;
    label->setText(QStringLiteral("%1 px").arg(row));
    RepaintLabel();
}

// Does nothing while WinInit is set, so texts filled in by code leave the chosen template alone.
void WinQSL_Layout::TemplateReset() {
    if (!WinInit) PopLoadLabel->setCurrentIndex(0);
}

// Takes a paper length when its field loses the focus: it raises a too small value to the minimum,
// replaces one that fits no page, stores points in the property and redraws the sheet. The field
// also selects the default, and any field other than TextPaperWidth counts as the height.
void WinQSL_Layout::PaperCommit(QLineEdit* field, int& property) {
    const bool mm = PopUnit->currentIndex() == 0;
    if (LabelLayout::PointReading(field->text()) < (mm ? 10 : 1)) field->setText(mm ? QStringLiteral("10") : QStringLiteral("1"));
    // Converts through inches of 72 points: 210 mm is 595.3 points, and 8.5 inches is 612.
    const auto points = [mm](const QString& text) {
        const double value = LabelLayout::SystemReading(text);
        return mm ? value / 25.4 * 72 : value * 72;
    };
    // A length no page can hold falls back to the default paper's.
    if (!LabelLayout::OnPage(points(field->text()))) {
        const LabelLayout::Layout d;
        // The default layout holds its paper size in millimetres, so the inch case divides it by
        // 25.4 before showing it.
        const double fallback = LabelLayout::PointReading(field == TextPaperWidth ? d.paperWidth : d.paperHeigth);
        field->setText(mm ? LabelLayout::SystemFormat(fallback, 1) : LabelLayout::SystemFormat(fallback / 25.4, 3));
    }
    property = LabelLayout::WholePoints(points(field->text()),
                                        field == TextPaperWidth ? kDefaultPaperWidth : kDefaultPaperHeight);
    DrawLabelIntoPage();
}

// The label margin is kept in points whichever unit is selected, so no conversion is done. It
// affects the inside of the label, and the sheet preview is not rebuilt.
void WinQSL_Layout::TextLabelMargin_LostFocus() {
    if (!LabelLayout::OnPage(LabelLayout::PointReading(TextLabelMargin->text())))
        TextLabelMargin->setText(LabelLayout::Layout().labelMargin);
    rand = LabelLayout::WholePoints(LabelLayout::PointReading(TextLabelMargin->text()), kDefaultLabelMargin);
    RepaintLabel();
}

// Treats the pop-up as a menu: index 0 is a caption, and the choice goes back to it afterwards.
// The paper properties are set here directly because setText causes no focus change, so
// PaperCommit does not run for these texts.
void WinQSL_Layout::PopPapersize_Change() {
    using LabelLayout::SystemFormat;
    const int r = PopPapersize->currentIndex();
    const bool mm = PopUnit->currentIndex() == 0;
    // The borders belong to the printer page chosen before. Each real choice clears them to -1,
    // and only the dialog branch fills them in again.
    if (r > 0) PrintTopMargin = PrintButtonMargin = PrintLeftMargin = PrintRightMargin = -1;
    if (r == 1) {
        QPrinter printer;
        if (Notifier::current().pageSetup(printer)) {
            QPageLayout page = printer.pageLayout();
            // minimumMargins() answers in the layout's current unit, so the unit must be points
            // before the borders are read below.
            page.setUnits(QPageLayout::Point);
            const QRectF full = page.fullRect(QPageLayout::Point);
            PaperHeigth = int(full.height());
            PaperWidth = int(full.width());
            const double w = full.width() / 72, h = full.height() / 72;
            if (mm) {
                TextPaperWidth->setText(SystemFormat(w * 25.4, 1));
                TextPaperHeight->setText(SystemFormat(h * 25.4, 1));
            } else {
                TextPaperWidth->setText(LabelLayout::SystemFormatShort(w));
                TextPaperHeight->setText(LabelLayout::SystemFormatShort(h));
            }
            const QMarginsF border = page.minimumMargins();
            PrintTopMargin = int(border.top());
            PrintButtonMargin = int(border.bottom());
            PrintLeftMargin = int(border.left());
            PrintRightMargin = int(border.right());
            DrawLabelIntoPage();
            RepaintLabel();
        }
    } else if (r == 2) {
        TextPaperHeight->setText(mm ? MakeSystemFormat(QStringLiteral("297")) : LabelLayout::SystemFormatShort(297 / 25.4));
        TextPaperWidth->setText(mm ? MakeSystemFormat(QStringLiteral("210")) : LabelLayout::SystemFormatShort(210 / 25.4));
        // A4 in points with the fraction cut off: 297 mm is 841.9 points and 210 mm is 595.3.
        PaperHeigth = 841;
        PaperWidth = 595;
        DrawLabelIntoPage();
    } else if (r == 3) {
        // In the system's number format in either unit, so the text reads back as the number.
        TextPaperHeight->setText(mm ? SystemFormat(279.4, 1) : SystemFormat(11, 3));
        TextPaperWidth->setText(mm ? SystemFormat(215.9, 1) : SystemFormat(8.5, 3));
        // Letter paper is exact in points: 11 inches times 72 is 792, and 8.5 times 72 is 612.
        PaperHeigth = 792;
        PaperWidth = 612;
        DrawLabelIntoPage();
    }
    // After a real choice this emits the change signal and enters this method once more with index
    // 0. That inner call matches no branch and its own setCurrentIndex changes nothing, so it ends
    // there.
    PopPapersize->setCurrentIndex(0);
    TemplateReset();
}

// Rewrites the displayed lengths in the new unit. PaperWidth and PaperHeigth are held in points
// and need no change.
void WinQSL_Layout::PopUnit_Change() {
    using LabelLayout::SystemFormat;
    using LabelLayout::SystemReading;
    // Has to come before WinInit is set, since TemplateReset does nothing after that. The flag
    // then keeps the rewritten texts from setting off the handlers.
    TemplateReset();
    WinInit = true;
    // TextLabelMargin is left out because its value does not depend on the unit.
    const QList<QLineEdit*> fields = {TextPaperWidth, TextPaperHeight, TextVertical, TextHorizontal,
                                      TextLeftGap,    TextRightGap,    TextUpperGap, TextLowerGap};
    if (PopUnit->currentIndex() == 0) {
        for (QLineEdit* f : fields)
            Convert2mm(f);
        // Millimetres are shown whole and inches to three places: 70 becomes 2.756, and 2.756
        // times 25.4 is 70.002, which rounds back to 70.
        for (FormLabel* l : {StaticLabelWidth, StaticLabelHeight})
            l->setText(SystemFormat(std::round(SystemReading(l->text()) * 25.4), 0));
    } else {
        for (QLineEdit* f : fields)
            Convert2In(f);
        for (FormLabel* l : {StaticLabelWidth, StaticLabelHeight})
            l->setText(SystemFormat(SystemReading(l->text()) / 25.4, 3));
    }
    WinInit = false;
}

// Needs the controls and elements_ in place, so it must run after buildForm.
void WinQSL_Layout::bindHandlers() {
    connect(CanLabel, &FormCanvas::paint, this, [this](QPainter& g, const QRect&) { CanLabel_Paint(g); });
    // The element controls only have the sample label drawn again; an arrow press moves its row.
    auto repaint = [this] { RepaintLabel(); };
    // The row is passed as a pointer to member, so each press changes the position this window
    // holds at that moment. Down adds 1 because positions count from the label's upper edge.
    auto arrows = [this](UpDownArrows* control, int WinQSL_Layout::*row, FormLabel* label) {
        connect(control, &UpDownArrows::down, this, [this, row, label] { MoveRow(this->*row, label, 1); });
        connect(control, &UpDownArrows::up, this, [this, row, label] { MoveRow(this->*row, label, -1); });
    };
    for (const ElementControls& c : elements_) {
        for (QComboBox* pop : {c.size, c.font, c.align})
            connect(pop, &QComboBox::currentIndexChanged, this, repaint);
        // An element without a print or underline box has a null pointer in that place, so those
        // are skipped.
        for (QCheckBox* box : {c.bold, c.italic, c.print, c.underline})
            if (box) connect(box, &QCheckBox::toggled, this, repaint);
        arrows(c.arrows, c.row, c.position);
    }
    connect(PopQSOs, &QComboBox::currentIndexChanged, this, repaint);
    connect(CheckToRadioPrintManager, &QCheckBox::toggled, this, repaint);
    arrows(UpDownQSO1, &WinQSL_Layout::RowQSO1Top, StaticQSO1Top);
    arrows(UpDownQSO2, &WinQSL_Layout::RowQSO2Top, StaticQSO2Top);
    // Every edit of the sheet returns the paper templates to their caption row.
    for (QLineEdit* f : {TextPaperWidth, TextPaperHeight, TextVertical, TextHorizontal, TextLeftGap, TextRightGap,
                         TextUpperGap, TextLowerGap, TextLabelMargin})
        connect(f, &QLineEdit::textChanged, this, [this] { TemplateReset(); });
    // A pop-up choice is complete at once, so the sheet is redrawn here; the text fields wait
    // until eventFilter sees them lose the focus.
    for (QComboBox* pop : {PopColumns, PopRows})
        connect(pop, &QComboBox::currentIndexChanged, this, [this] {
            DrawLabelIntoPage();
            TemplateReset();
        });
    connect(PopPapersize, &QComboBox::currentIndexChanged, this, [this] { PopPapersize_Change(); });
    connect(PopUnit, &QComboBox::currentIndexChanged, this, [this] { PopUnit_Change(); });
    connect(PopLoadLabel, &QComboBox::currentIndexChanged, this, [this] { PopLoadLabel_Change(); });
    connect(PopLoadFullLabel, &QComboBox::currentIndexChanged, this, [this] { PopLoadFullLabel_Change(); });
    connect(PushLabelSaveAs, &QPushButton::clicked, this, [this] { PushLabelSaveAs_Action(); });
    connect(PushSaveLabelAs, &QPushButton::clicked, this, [this] { PushSaveLabelAs_Action(); });
    connect(PushSaveLabel, &QPushButton::clicked, this, [this] { PushSaveLabel_Action(); });
    connect(PushCancel, &QPushButton::clicked, this, [this] { PushCancel_Action(); });
    // This filter serves the mouse release on the pop-up; the text fields get theirs in buildForm.
    PopLoadLabel->installEventFilter(this);
}

// Commits a text field when the focus leaves it, so half-typed numbers are not applied. The paper
// fields go through PaperCommit, the gaps redraw the sheet and the label, and the two message
// texts need the label alone.
bool WinQSL_Layout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == TextPaperWidth) PaperCommit(TextPaperWidth, PaperWidth);
        else if (watched == TextPaperHeight) PaperCommit(TextPaperHeight, PaperHeigth);
        else if (watched == TextLeftGap || watched == TextRightGap || watched == TextUpperGap || watched == TextLowerGap) {
            // The gaps decide both where the labels lie on the sheet and where the red border
            // lines cross the sample label.
            DrawLabelIntoPage();
            RepaintLabel();
        } else if (watched == TextHorizontal || watched == TextVertical) DrawLabelIntoPage();
        else if (watched == TextLabelMargin) TextLabelMargin_LostFocus();
        else if (watched == TextIsGlad || watched == TextTnxQSO) RepaintLabel();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == PopLoadLabel) {
        // Releasing the mouse over the pop-up shows its caption row again.
        PopLoadLabel->setCurrentIndex(0);
    }
    // The event is passed on to the base class rather than consumed, so the control still handles
    // its own focus change or mouse release.
    return QMainWindow::eventFilter(watched, event);
}
