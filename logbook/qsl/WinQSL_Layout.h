#pragma once

#include "common/ui/ControlArray.h"
#include "common/ui/FormControls.h"
#include "common/ui/ToolWindow.h"
#include "common/ui/UpDownArrows.h"
#include "logbook/app/SingleWindow.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/LabelSheet.h"
#include "logbook/qsl/QslLabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <array>

class FormBuilder;

// The QSL label designer: the sheet of labels (paper, unit, grid, margins, gaps, label margin)
// with a preview at a third of its size, and the six elements of one label (to-radio line,
// confirmation text, column header, QSO rows, thanks text, equipment line) with a sample label at
// one pixel per point. It edits the current layout file and the label templates; the printing
// reads the current layout.
//
// The controls hold the layout being edited. `WinInit` is set while the program itself fills
// them: the previews are not drawn then and the sheet handlers leave the paper-template pop-up
// alone. Qt's change signals run at once, so the flag is simply held across each programmatic fill.
class WinQSL_Layout final : public ToolWindow<WinQSL_Layout>, public SingleWindow<WinQSL_Layout> {
    Q_OBJECT
public:
    static constexpr int kWidth = 1054, kHeight = 570;
    // The paper (A4, points) and the label margin a length no page can hold falls back to.
    static constexpr int kDefaultPaperWidth = 595, kDefaultPaperHeight = 842, kDefaultLabelMargin = 10;

    explicit WinQSL_Layout(QWidget* parent = nullptr);
    ~WinQSL_Layout() override;

    // ---- Working values ----------------------------------------------------------------------
    int MaxLabel = 0;
    QImage PicLabel;
    int RowToRadioTop = 0, RowIsgladTop = 0, RowHeaderTop = 0, RowQSO1Top = 0, RowQSO2Top = 0, RowRigTop = 0,
        RowTnxQsoTop = 0;
    int PaperHeigth = kDefaultPaperHeight, PaperWidth = kDefaultPaperWidth;
    bool WinInit = false;
    int rand = 0;
    int PrintTopMargin = 0, PrintButtonMargin = 0, PrintLeftMargin = 0, PrintRightMargin = 0;

    // ---- Controls -----------------------------------------------------------------------------
    FramedPanel* RectSheet = nullptr;
    ControlArray<FramedPanel> RectPageLabel{QStringLiteral("RectPageLabel")};
    ControlArray<FormLabel> StaticText1{QStringLiteral("StaticText1")};
    FormCanvas* CanLabel = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr,
              *GroupBox5 = nullptr, *GroupBox6 = nullptr, *GroupBox7 = nullptr;
    QComboBox *PopToRadioFontSize = nullptr, *PopToRadioFont = nullptr, *PopToRadioAlign = nullptr;
    QCheckBox *CheckToRadioBold = nullptr, *CheckToRadioItalic = nullptr, *CheckToRadioPrintManager = nullptr;
    QComboBox *PopIsGladFontSize = nullptr, *PopIsGladFont = nullptr, *PopIsGladAlign = nullptr;
    QCheckBox *CheckIsGladBold = nullptr, *CheckIsGladItalic = nullptr, *CheckIsGladShow = nullptr;
    QLineEdit* TextIsGlad = nullptr;
    QComboBox *PopHeaderFontSize = nullptr, *PopHeaderFont = nullptr, *PopHeaderAlign = nullptr;
    QCheckBox *CheckHeaderBold = nullptr, *CheckHeaderItalic = nullptr, *CheckHeaderShow = nullptr,
              *CheckHeaderUnderline = nullptr;
    QComboBox* PopQSOs = nullptr;
    QComboBox *PopRigFontSize = nullptr, *PopRigFont = nullptr, *PopRigAlign = nullptr;
    QCheckBox *CheckRigBold = nullptr, *CheckRigItalic = nullptr, *CheckRigShow = nullptr;
    QComboBox *PopTnxQSOFontSize = nullptr, *PopTnxQSOFont = nullptr, *PopTnxQSOAlign = nullptr;
    QCheckBox *CheckTnxQSOBold = nullptr, *CheckTnxQSOItalic = nullptr, *CheckTnxQSOShow = nullptr;
    QLineEdit* TextTnxQSO = nullptr;
    UpDownArrows *UpDownToRadio = nullptr, *UpDownIsGlad = nullptr, *UpDownHeader = nullptr,
                 *UpDownQSO1 = nullptr, *UpDownQSO2 = nullptr, *UpDownRig = nullptr, *UpDownTnxQSO = nullptr;
    FormLabel *StaticToRadioTop = nullptr, *StaticIsGladTop = nullptr, *StaticHeaderTop = nullptr,
              *StaticQSO1Top = nullptr, *StaticQSO2Top = nullptr, *StaticRigTop = nullptr,
              *StaticTnxQSOTop = nullptr;
    QLineEdit *TextVertical = nullptr, *TextHorizontal = nullptr, *TextRightGap = nullptr, *TextLeftGap = nullptr,
              *TextLowerGap = nullptr, *TextUpperGap = nullptr, *TextPaperHeight = nullptr,
              *TextPaperWidth = nullptr, *TextLabelMargin = nullptr;
    QComboBox *PopPapersize = nullptr, *PopColumns = nullptr, *PopRows = nullptr, *PopUnit = nullptr,
              *PopLoadLabel = nullptr, *PopLoadFullLabel = nullptr;
    FormLabel *StaticLabelWidth = nullptr, *StaticLabelHeight = nullptr;
    QPushButton *PushLabelSaveAs = nullptr, *PushSaveLabelAs = nullptr, *PushSaveLabel = nullptr,
                *PushCancel = nullptr;

    FormBuilder* form() const { return form_; }

    // ---- Opening, closing, files ---------------------------------------------------------------
    // The opening: bounds, colours, fonts, the current layout into the controls, the previews.
    void Open();
    void Event_Open();
    void Event_Close();
    // The layout the controls show, as a writer stores it (label sizes from the sheet geometry).
    LabelLayout::Layout LayoutFromControls() const;
    // Puts a layout's keys into the controls; a font that is not offered becomes its pop-up's own
    // row (`SelectFontFromList`).
    void ApplyLayout(const LabelLayout::Layout& layout, bool paperOnly);
    void PushSaveLabel_Action();
    void PushSaveLabelAs_Action();
    void PushCancel_Action();
    void PopLoadFullLabel_Change();
    void PushLabelSaveAs_Action();
    void PopLoadLabel_Change();
    void FillLabelList();
    void FillFullLabelList();

    // ---- Fonts and number texts ----------------------------------------------------------------
    void FillFonts();
    void Addfont(const QString& name);
    static void SelectFontFromList(QComboBox* popup, const QString& name);
    QString MakeSystemFormat(const QString& text) const;
    static QString MakeWithDot(const QString& text) { return LabelLayout::MakeWithDot(text); }
    void Convert2mm(QLineEdit* field);
    void Convert2In(QLineEdit* field);
    // The sheet the controls describe (paper in points from the working values).
    LabelSheet::Sheet CurrentSheet() const;

    // ---- Previews ------------------------------------------------------------------------------
    // The label the sample shows: `qsos` rows of one QSO, with or without a QSL manager; and its
    // equipment texts (the general one alone).
    static QslLabels::Label SampleLabel(int qsos, bool viaManager);
    static std::array<QString, 14> SampleRig();
    void DrawLabelIntoPage();
    void DrawPicture();
    void CanLabel_Paint(QPainter& g);

    // ---- Handlers ------------------------------------------------------------------------------
    // Has the sample label drawn again at once.
    void RepaintLabel();
    // An arrow press: `row` moves by `step` and its label shows it; the sample label is drawn.
    void MoveRow(int& row, FormLabel* label, int step);
    void TemplateReset();
    void PaperCommit(QLineEdit* field, int& property);
    void TextLabelMargin_LostFocus();
    void PopPapersize_Change();
    void PopUnit_Change();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls of one text element: the element of the layout they edit, and the working
    // position of its row with the label that shows it.
    struct ElementControls {
        LabelLayout::TextElement LabelLayout::Layout::*element;
        QComboBox *size, *font, *align;
        QCheckBox *bold, *italic;
        QCheckBox* print;     // "Print Line"; none for the to-radio line, which always prints
        QCheckBox* underline; // the header's alone
        QLineEdit* text;      // the confirmation and thanks lines'
        UpDownArrows* arrows;
        FormLabel* position;
        int WinQSL_Layout::*row;
    };
    // The five text elements in the layout's order, bound once the form is built.
    std::array<ElementControls, 5> elements_{};

    void buildForm();
    void bindHandlers();
    FormBuilder* form_ = nullptr;
    bool closing_ = false;
};
