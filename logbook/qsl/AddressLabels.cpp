#include "logbook/qsl/AddressLabels.h"

#include "common/ui/FormControls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace AddressLabels {

namespace {

QString cell(const QStringList& cells, int column) {
    return column < cells.size() ? cells[column] : QString();
}

} // namespace

QStringList Lines(const QStringList& cells) {
    const auto c = [&cells](int column) { return cell(cells, column); };
    QStringList lines;
    const auto addIfAny = [&lines](const QString& text) {
        if (!text.isEmpty()) lines << text;
    };
    const bool secondService = c(HamQTH) == QLatin1String("X");
    QString name = secondService ? c(Name) : c(FirstName) + QLatin1Char(' ') + c(Name);
    if (!c(Call).isEmpty()) name += QStringLiteral(", ") + c(Call);
    lines << name;
    addIfAny(c(Addr1));
    if (secondService) {
        addIfAny(c(Addr2));
        addIfAny(c(Addr3));
        lines << (c(State).isEmpty() ? c(Zip) + QLatin1Char(' ') + c(City)
                                     : c(City) + QStringLiteral(", ") + c(State) + QLatin1Char(' ') + c(Zip));
    } else {
        QString town = c(Addr2);
        if (!c(State).isEmpty()) town += QLatin1Char(' ') + c(State);
        if (!c(Zip).isEmpty()) town += QStringLiteral(", ") + c(Zip);
        lines << town;
    }
    addIfAny(c(Country));
    return lines;
}

int StartSize(const LabelPrinter::Geometry& g) {
    return int(std::floor((g.labelHeight - 2 * g.rand) / 4.0));
}

int FittedSize(const LabelPrinter::Geometry& g, int widest) {
    int size = StartSize(g);
    const int inner = g.labelWidth - 2 * g.rand;
    if (inner > 0 && widest > inner) size = int(std::floor(size / (double(widest) / inner)));
    return std::max(1, size);
}

QPoint Offset(const LabelPrinter::Geometry& g, int widest, int textHeight) {
    const double dy = std::max(0.0, (g.labelHeight - 2 * g.rand - 4.0 * textHeight) / 2);
    const double dx = std::max(double(g.rand), (g.labelWidth - widest) / 2.0);
    return {int(dx), int(dy)};
}

void DrawLabel(QPainter& p, QPoint corner, const LabelPrinter::Geometry& g, const QStringList& cells) {
    if (g.labelWidth - 2 * g.rand <= 0 || g.labelHeight - 2 * g.rand <= 0) return;
    QPaintDevice* device = p.device();
    const QStringList lines = Lines(cells);
    p.setFont(formFont(QStringLiteral("Arial"), std::max(1, StartSize(g))));
    double widest = 0;
    {
        const QFontMetricsF fm(p.font(), device);
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
    }
    const int w = int(widest);
    // The size the width allows can still be too tall: a face with a large line height (an Arial
    // stand-in) or an address of five or six lines would print into the label below. The block
    // runs from the first line's ascent down one text height a line to the last line's descent,
    // and all of it stays inside the margin on every side.
    const int n = std::max(1, int(lines.size()));
    const int innerHeight = g.labelHeight - 2 * g.rand;
    int size = FittedSize(g, w);
    int h = 0, ascent = 0;
    double block = 0;
    for (;; --size) {
        p.setFont(formFont(QStringLiteral("Arial"), size));
        const QFontMetricsF fm(p.font(), device);
        h = int(fm.height());
        ascent = int(std::ceil(fm.ascent()));
        block = ascent + (n - 1) * h + fm.descent();
        if (size <= 1 || block <= innerHeight) break;
    }
    QPoint offset = Offset(g, w, h);
    offset.setY(std::max(0, std::min(offset.y(), int(std::floor(innerHeight - block)))));
    const double x = corner.x() + offset.x();
    double y = corner.y() + g.rand + offset.y() + ascent;
    // At the smallest size a block can still be too tall or a line too wide for the inner box (a
    // box a few points high, a line of a hundred letters): what does not fit is cut off at the
    // box's edge, never printed into the margin and the neighbouring labels.
    p.save();
    p.setClipRect(QRect(corner.x() + g.rand, corner.y() + g.rand, g.labelWidth - 2 * g.rand, innerHeight));
    for (const QString& line : lines) {
        p.drawText(QPointF(x, y), line);
        y += h;
    }
    p.restore();
}

bool Print(QPrinter& printer, const LabelPrinter::Geometry& g, int startLabel, const QList<QStringList>& rows) {
    LabelPrinter::PreparePrinter(printer);
    QPainter p;
    if (!p.begin(&printer)) return false;
    p.setPen(Qt::black);
    LabelPrinter::WalkSheets(
        g, startLabel, int(rows.size()), [&](int i, QPoint corner) { DrawLabel(p, corner, g, rows[i]); },
        [&] { printer.newPage(); });
    return p.end();
}

} // namespace AddressLabels
