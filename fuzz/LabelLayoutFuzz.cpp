// The current label layout and the full templates as other operators send them (either flavour):
// what the reader takes holds only lengths, gaps, margins, positions and label sizes a page can
// hold, so the printing's sheet walk stays within whole numbers of a sheet; and a full layout
// written from what was read, and read again, is the same layout.
#include "FuzzSupport.h"

#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/LabelPrinter.h"
#include "logbook/qsl/LabelSheet.h"

#include <QFile>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Within the largest page either way (checked here on its own, not through the reader's test).
bool onPage(double points) {
    return std::isfinite(points) && std::abs(points) <= LabelLayout::kLargestLength;
}

using LabelLayout::Layout;

// Every number of the layout that becomes a length lies on a page.
void checkBounded(const Layout& l) {
    const double f = LabelSheet::UnitFactor(l.unit);
    for (const QString& t : {l.paperWidth, l.paperHeigth, l.vertGap, l.horGap, l.leftGap, l.rightGap, l.upperGap,
                             l.lowerGap})
        FUZZ_CHECK(onPage(LabelLayout::PointReading(t) * f), "a sheet length beyond a page: " + t);
    for (const QString& t : {l.labelMargin, l.toRadio.top, l.isGlad.top, l.header.top, l.qso1Top, l.qso2Top,
                             l.tnxQSO.top, l.rig.top})
        FUZZ_CHECK(onPage(LabelLayout::PointReading(t)), "a label length beyond a page: " + t);
    FUZZ_CHECK(onPage(l.labelWidth) && onPage(l.labelHeigth),
               QStringLiteral("label size %1 x %2").arg(l.labelWidth).arg(l.labelHeigth));
    const LabelPrinter::Geometry g = LabelPrinter::ReadGeometry(l);
    LabelPrinter::ReadStyle(l);
    // Every label's corner of a sheet and a half, as the printing walks them.
    const double reach = 16 * LabelLayout::kLargestLength;
    LabelPrinter::WalkSheets(
        g, 1, g.rows * g.columns * 3 / 2,
        [&](int, QPoint corner) {
            FUZZ_CHECK(qAbs(corner.x()) <= reach && qAbs(corner.y()) <= reach,
                       QStringLiteral("corner %1, %2").arg(corner.x()).arg(corner.y()));
        },
        [] {});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString in = fuzz::Scratch(QStringLiteral("org.talvor.QSL-Label.plist"));
    const QString out = fuzz::Scratch(QStringLiteral("written.plist"));
    fuzz::TakeDamagedCopies(in);
    fuzz::WriteFile(in, bytes);
    const Layout read = LabelLayout::ReadFile(in);
    FUZZ_CHECK(fuzz::ReadFile(in) == bytes, QStringLiteral("the reader changed the file"));
    checkBounded(read);

    QFile::remove(out);
    QString error;
    FUZZ_CHECK(LabelLayout::WriteFile(out, read, LabelLayout::Keys::Full, &error), error);
    Layout again = LabelLayout::ReadFile(out);
    FUZZ_CHECK(again.kind == QLatin1String(LabelLayout::kFullKind), again.kind);
    again.kind = read.kind;
    FUZZ_CHECK(again == read, "written and read again, another layout:\n" + QString::fromUtf8(fuzz::ReadFile(out)));
    return 0;
}
