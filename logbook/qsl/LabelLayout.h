#pragma once

#include "common/prefs/plistDict.h"

#include <QString>
#include <QStringList>

// The label layout files: the current layout (what the label printing uses) in the preferences
// folder, full templates ("PaperAndLabel") and paper-only templates ("LabelFormat") in the
// "LabelTemplates" data folder. One flat dictionary of keys; readers take each missing key's
// default and never save.
//
// Lengths of the sheet are stored in the layout's unit as texts with "." as decimal separator;
// everything inside a label (margin, sizes, positions) is in points.
namespace LabelLayout {

inline constexpr auto kFullKind = "PaperAndLabel";
inline constexpr auto kPaperKind = "LabelFormat";

// The current layout file, and the folder of the templates (never created here).
QString CurrentFile();
QString TemplateFolder();

// One text element of a label as the files hold it, under the element's name followed by the
// member's: "Print" (not the to-radio line's, which always prints), "Text" (the confirmation and
// thanks lines; the others' texts are made as they print), "Top", "Align", "Bold", "Italic",
// "Underline" (the header's only), "FontSize" and "Font".
struct TextElement {
    bool print = true;
    QString text = QString();
    QString top = QString(); // the baseline below the label's top edge, as typed ("23 px")
    int align = 0;    // 0 left, 1 centre, 2 right
    bool bold = false, italic = false, underline = false;
    int fontSize = 0; // index into the 14 sizes: 0 is 5 points
    QString font = QStringLiteral("Arial");

    bool operator==(const TextElement&) const = default;
};

// One whole layout as the files hold it (keys and defaults of a missing file).
struct Layout {
    QString kind;
    int unit = 0; // 0 millimetres, 1 inches
    QString paperWidth = QStringLiteral("210"), paperHeigth = QStringLiteral("297");
    int labelWidth = 0, labelHeigth = 0; // points; written by the designer, read by the printing
    int rows = 7, columns = 2;           // count - 1
    QString vertGap = QStringLiteral("0"), horGap = QStringLiteral("0"), leftGap = QStringLiteral("0"),
            rightGap = QStringLiteral("0"), upperGap = QStringLiteral("5"), lowerGap = QStringLiteral("5");
    QString labelMargin = QStringLiteral("10"); // points, as typed

    TextElement toRadio{.top = QStringLiteral("5 px"), .align = 2, .bold = true, .fontSize = 9};
    bool toRadioPrintManager = true;
    TextElement isGlad{.text = QStringLiteral("Nelbrand is glad to confirm the following QSO(s)"),
                       .top = QStringLiteral("23 px"), .italic = true, .fontSize = 2};
    TextElement header{.top = QStringLiteral("30 px"), .align = 1, .underline = true, .fontSize = 3,
                       .font = QStringLiteral("Andale Mono")};

    QString qso1Top = QStringLiteral("40 px"), qso2Top = QStringLiteral("80 px");
    int qsoLines = 3; // lines - 1

    TextElement tnxQSO{.text = QStringLiteral("Thanks for the QSOs, 73 de Mara, Nelbrand"),
                       .top = QStringLiteral("92 px"), .fontSize = 2};
    TextElement rig{.top = QStringLiteral("98 px"), .fontSize = 1};

    bool operator==(const Layout&) const = default;
};

// Which keys a read or a write covers: the 12 sheet keys of a paper-only template, or the whole
// layout (a write adds the two label sizes).
enum class Keys { Paper, Full };

// Reads the keys from `root`, each missing key, a list index outside its list, or a length, gap,
// margin, position or label size beyond what a page can hold (`OnPage`), as its default.
Layout Read(const plistNode& root, Keys keys = Keys::Full);
// Writes "Talvor", "Version" and the keys into `root`; a key holding another type is replaced.
void Write(const plistNode& root, const Layout& layout, Keys keys);

// Reads `file` (a missing file gives the defaults); `error` gets the reader's message when the file
// is missing or no property list. A binary file's work copy is removed again.
Layout ReadFile(const QString& file, Keys keys = Keys::Full, QString* error = nullptr);
// Writes the layout into `file`, keeping its other keys and its flavour; a file that is no property
// list is replaced. False with the reason in `error` when it could not be written.
bool WriteFile(const QString& file, const Layout& layout, Keys keys, QString* error = nullptr);

// The kind a file names ("Talvor"), empty for a missing file, one that is no property list or one
// larger than any template (1 MiB, not read).
QString KindOf(const QString& file);
// The names of the files of the template folder of `kind` (compared case-blind), in name order.
QStringList TemplateNames(const char* kind);

// ---- Number texts ------------------------------------------------------------------------------
// The longest length of a sheet, in points: 200 inches, the largest page a PDF can describe.
// Layouts and templates come from other operators; a length beyond it, either way, is none a page
// can hold, and no sum of a few such lengths leaves the range of an integer.
inline constexpr double kLargestLength = 14400;
// Whether `points` is a number within that length either way.
bool OnPage(double points);
// `points` made whole (fraction dropped), or `fallback` when it is not `OnPage`.
int WholePoints(double points, int fallback);
// The stored text of a sheet length of the default layout (millimetres) in `unit`: unchanged for
// millimetres, in inches with three decimals ("210" gives "8.268"), so a fallback stays A4's.
QString SheetDefault(const QString& millimetres, int unit);
// Point reading: the leading decimal number with "." as separator (0 when there is none).
double PointReading(const QString& text);
// The whole number at the start of a position text ("23 px" gives 23, "-3 px" -3), or `fallback`
// for a number no page can hold.
int PositionReading(const QString& text, int fallback = 0);
// System reading: the leading number with the decimal separator of the system's number format.
double SystemReading(const QString& text);
// The number with `decimals` decimals in the system's number format, without group separators.
QString SystemFormat(double value, int decimals);
// Up to three decimals, trailing zeros left out ("#.###").
QString SystemFormatShort(double value);
// Every "," replaced by ".".
QString MakeWithDot(const QString& text);

// The 14 text sizes of the size lists: index 0 is 5 points, 13 is 22.
int FontSizeIndex2FontSize(int index);

} // namespace LabelLayout
