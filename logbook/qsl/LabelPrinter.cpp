#include "logbook/qsl/LabelPrinter.h"

#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "common/ui/FormControls.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace LabelPrinter {

namespace {

const QString kHeader = QStringLiteral("Day Mon Year Time   Band  2way  RST");
const QString kFiller = QStringLiteral("              -  -  -              ");

// A sheet length in points, or the default's when no page can hold it (a layout from another
// operator, or one not read through the layout reader).
double points(const QString& text, int units, const QString& fallback) {
    const auto inPoints = [units](const QString& t) {
        const double v = LabelLayout::PointReading(t);
        return units == 0 ? v / 25.4 * 72 : v * 72;
    };
    const double v = inPoints(text);
    return LabelLayout::OnPage(v) ? v : inPoints(LabelLayout::SheetDefault(fallback, units));
}

// An element of the layout as it prints: its size in points and its position as a number, or the
// default layout's position for one no page can hold.
Element element(const LabelLayout::TextElement& e, const LabelLayout::TextElement& defaults, const QString& text) {
    Element out;
    out.font = e.font;
    out.size = LabelLayout::FontSizeIndex2FontSize(e.fontSize);
    out.bold = e.bold;
    out.italic = e.italic;
    out.underline = e.underline;
    out.align = e.align;
    out.top = LabelLayout::PositionReading(e.top, LabelLayout::PositionReading(defaults.top));
    out.print = e.print;
    out.text = text;
    return out;
}

} // namespace

Geometry ReadGeometry(const LabelLayout::Layout& l) {
    using LabelLayout::OnPage;
    const LabelLayout::Layout d;
    Geometry g;
    g.units = l.unit;
    g.labelWidth = l.labelWidth > 0 && OnPage(l.labelWidth) ? l.labelWidth : 198;
    g.labelHeight = l.labelHeigth > 0 && OnPage(l.labelHeigth) ? l.labelHeigth : 102;
    g.rows = l.rows + 1;
    g.columns = l.columns + 1;
    // Each length is within a page, so their sums stay far inside an integer.
    g.distHori = int(points(l.horGap, l.unit, d.horGap) + g.labelWidth);
    g.distVert = int(points(l.vertGap, l.unit, d.vertGap) + g.labelHeight);
    g.top = qRound(points(l.upperGap, l.unit, d.upperGap));
    g.left = qRound(points(l.leftGap, l.unit, d.leftGap));
    g.rand = LabelLayout::WholePoints(LabelLayout::PointReading(l.labelMargin), g.rand);
    return g;
}

QslStyle ReadStyle(const LabelLayout::Layout& l) {
    const LabelLayout::Layout d;
    QslStyle s;
    // The to-radio line always prints; the header's text is fixed; the rig line's is chosen per label.
    s.toRadio = element(l.toRadio, d.toRadio, {});
    s.toRadio.print = true;
    s.isGlad = element(l.isGlad, d.isGlad, l.isGlad.text);
    s.header = element(l.header, d.header, kHeader);
    s.tnx = element(l.tnxQSO, d.tnxQSO, l.tnxQSO.text);
    s.rig = element(l.rig, d.rig, {});
    s.qso1Top = LabelLayout::PositionReading(l.qso1Top, LabelLayout::PositionReading(d.qso1Top));
    s.qso2Top = LabelLayout::PositionReading(l.qso2Top, LabelLayout::PositionReading(d.qso2Top));
    s.qsoLines = l.qsoLines + 1;
    s.printManager = l.toRadioPrintManager;
    return s;
}

QFont ElementFont(const Element& e, bool bold, bool underline) {
    QFont f = formFont(e.font, qMax(1, e.size), bold);
    f.setItalic(e.italic);
    f.setUnderline(underline);
    return f;
}

QString PageSetupText(const QPrinter& printer) {
    const QPageLayout page = printer.pageLayout();
    const QMarginsF m = page.margins(QPageLayout::Point);
    return QStringList{printer.printerName(), page.pageSize().key(),
                       QString::number(page.pageSize().sizePoints().width()),
                       QString::number(page.pageSize().sizePoints().height()),
                       page.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                    : QStringLiteral("portrait"),
                       QString::number(m.left()), QString::number(m.top()), QString::number(m.right()),
                       QString::number(m.bottom()), printer.outputFileName()}
        .join(QLatin1Char('\t'));
}

void ApplyPageSetupText(QPrinter& printer, const QString& text) {
    const QStringList f = text.split(QLatin1Char('\t'));
    if (f.size() != 10) return;
    bool ok[6];
    const double w = f[2].toDouble(&ok[0]), h = f[3].toDouble(&ok[1]);
    const QMarginsF m(f[5].toDouble(&ok[2]), f[6].toDouble(&ok[3]), f[7].toDouble(&ok[4]), f[8].toDouble(&ok[5]));
    for (bool b : ok)
        if (!b) return;
    if (w <= 0 || h <= 0) return;
    if (!f[0].isEmpty()) printer.setPrinterName(f[0]);
    if (!f[9].isEmpty()) printer.setOutputFileName(f[9]);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                                      f[4] == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      m, QPageLayout::Point));
}

void PreparePrinter(QPrinter& printer) {
    printer.setFullPage(true);
    printer.setResolution(72);
}

void WalkSheets(const Geometry& g, int startLabel, int count, const std::function<void(int, QPoint)>& draw,
                const std::function<void()>& newPage) {
    if (g.rows < 1 || g.columns < 1 || count <= 0) return;
    const int start = qBound(1, startLabel, g.rows * g.columns);
    int r0 = (start - 1) / g.columns, c0 = (start - 1) % g.columns;
    int i = 0;
    while (i < count) {
        for (int r = r0; r < g.rows && i < count; ++r) {
            for (int c = c0; c < g.columns && i < count; ++c) {
                draw(i, QPoint(g.left + c * g.distHori, g.top + r * g.distVert));
                ++i;
            }
            c0 = 0;
        }
        r0 = 0;
        if (i < count) newPage();
    }
}

namespace {

// A label line is one line: the separators that would start another stand as blanks.
QString oneLine(QString text) {
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}

} // namespace

double LineWidth(const QFont& font, const QString& text) {
    // The metrics of the font itself, as a picture of the screen's resolution takes them; the
    // letter spacing is counted after every letter, trailing blanks too, as the layout places them.
    return QFontMetricsF(font).horizontalAdvance(oneLine(text));
}

QString FittedLine(const QFont& font, const QString& text, double limit) {
    return QFontMetricsF(font).elidedText(oneLine(text), Qt::ElideRight, limit);
}

void DrawLine(QPainter& p, const QFont& font, QPointF origin, const QString& text) {
    QTextLayout layout(oneLine(text), font);
    // As a painter draws a text at a point: from the left, in the painter's direction, unbroken.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(p.layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(LineWidth(font, text) + 1);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (!line.isValid()) return;
    // The glyphs go to the device with the positions of this layout, not laid out again there.
    line.draw(&p, QPointF(origin.x(), origin.y() - line.ascent()));
}

void PlaceText(QPainter& p, const QFont& font, QPoint corner, const Geometry& g, const QString& text, int align,
               int top) {
    const int w = int(LineWidth(font, text));
    int dx = align == 1 ? (g.labelWidth - w) / 2 : align == 2 ? g.labelWidth - w - g.rand : g.rand;
    if (dx < g.rand) dx = g.rand;
    const double limit = g.labelWidth - 2 * g.rand;
    if (limit <= 0) return;
    // Never above the label's top edge: a baseline nearer to it than the face's ascent comes down
    // to the ascent + 1, where the designer's sample label draws such a line (the built-in
    // layout's 14-point to-radio line at 5 points would print into the label above).
    const int below = QFontMetrics(font).ascent() + 1;
    DrawLine(p, font, QPointF(corner.x() + dx, corner.y() + qMax(top, below)), FittedLine(font, text, limit));
}

QString RigText(const QslLabels::Label& label, const std::array<QString, 14>& rig) {
    const bool satellite = std::any_of(label.rows.begin(), label.rows.end(),
                                       [](const QslLabels::LabelRow& r) { return r.band == QLatin1String("SAT"); });
    QString text;
    if (satellite) {
        text = rig[13];
    } else if (label.rows.size() == 1) {
        const int band = DXCC::mBandtox(label.rows.front().band);
        // Band index 13 is 23 cm, whose row the settings share with satellite QSOs.
        text = band >= 1 && band <= 13 ? rig[std::size_t(band)] : QString();
    }
    return text.isEmpty() ? rig[0] : text;
}

void DrawQslLabel(QPainter& p, QPoint corner, const Geometry& g, const QslStyle& s, const QslLabels::Label& label,
                  const std::array<QString, 14>& rig) {
    // A label under twice its margin has no room for text.
    if (g.labelWidth - 2 * g.rand <= 0) return;
    const double limit = g.labelWidth - 2 * g.rand;
    // Measured as the line is laid out, so that the form of a line chosen here is the same in
    // the preview and on paper.
    QFont font = ElementFont(s.toRadio, s.toRadio.bold);
    QString to;
    if (label.manager.isEmpty()) {
        to = QStringLiteral("To Radio: ") + label.call;
        if (LineWidth(font, to) > limit) to = QStringLiteral("To: ") + label.call;
    } else {
        to = QStringLiteral("To ") + label.call + QStringLiteral(" via ") + label.manager;
        if (LineWidth(font, to) > limit) {
            font = ElementFont(s.toRadio, false);
            if (LineWidth(font, to) > limit) to = label.call + QStringLiteral(" via ") + label.manager;
        }
    }
    PlaceText(p, font, corner, g, to, s.toRadio.align, s.toRadio.top);

    if (s.isGlad.print)
        PlaceText(p, ElementFont(s.isGlad, s.isGlad.bold), corner, g, s.isGlad.text, s.isGlad.align, s.isGlad.top);
    if (s.header.print)
        PlaceText(p, ElementFont(s.header, s.header.bold, s.header.underline), corner, g, s.header.text,
                  s.header.align, s.header.top);
    // The QSO rows take the header's style without its underline, whether the header prints or not.
    font = ElementFont(s.header, s.header.bold, false);

    const int lines = qMax(1, s.qsoLines);
    const int step = lines > 1 ? int(double(s.qso2Top - s.qso1Top) / (lines - 1)) : 0;
    int y = s.qso1Top;
    int n = 0;
    for (const QslLabels::LabelRow& r : label.rows) {
        ++n;
        const QString text = QLatin1Char(' ') + r.date + QLatin1Char(' ') + r.time + QStringLiteral("  ") +
                             Stringfunktionen::FillMid(r.band, 5) + QLatin1Char(' ') +
                             Stringfunktionen::FillMid(r.mode, 6) + Stringfunktionen::FillLeft(r.rst, 4);
        PlaceText(p, font, corner, g, text, s.header.align, y);
        y += step;
    }
    if (!label.satelliteLine.isEmpty()) {
        ++n;
        PlaceText(p, font, corner, g, label.satelliteLine, s.header.align, y);
        y += step;
    }
    for (; n < lines; ++n) {
        PlaceText(p, font, corner, g, kFiller, s.header.align, y);
        y += step;
    }
    if (s.tnx.print) PlaceText(p, ElementFont(s.tnx, s.tnx.bold), corner, g, s.tnx.text, s.tnx.align, s.tnx.top);
    if (s.rig.print)
        PlaceText(p, ElementFont(s.rig, s.rig.bold), corner, g, RigText(label, rig), s.rig.align, s.rig.top);
}

} // namespace LabelPrinter
