// Paper-only label templates from other operators, as the designer lists and loads them: the
// template list takes a file exactly when its kind names a paper template; the sheet keys read
// hold only lengths a page can hold; a paper template written from them and read again gives the
// same sheet; and written over a full layout, the sheet leaves every element key of the layout.
#include "FuzzSupport.h"

#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/LabelSheet.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Within the largest page either way (checked here on its own, not through the reader's test).
bool onPage(double points) {
    return std::isfinite(points) && std::abs(points) <= LabelLayout::kLargestLength;
}

using LabelLayout::Keys;
using LabelLayout::Layout;

// A full layout whose element keys all differ from the defaults.
Layout elements() {
    Layout l;
    l.toRadio.top = QStringLiteral("17 px");
    l.toRadio.font = QStringLiteral("Courier");
    l.isGlad.text = QStringLiteral("Glad");
    l.header.underline = false;
    l.qsoLines = 8;
    l.tnxQSO.text = QStringLiteral("Tnx");
    l.rig.fontSize = 13;
    l.rig.print = false;
    return l;
}

// The sheet keys of `from` over the element keys of `to`.
Layout withSheet(Layout to, const Layout& from) {
    to.unit = from.unit;
    to.paperWidth = from.paperWidth;
    to.paperHeigth = from.paperHeigth;
    to.rows = from.rows;
    to.columns = from.columns;
    to.vertGap = from.vertGap;
    to.horGap = from.horGap;
    to.leftGap = from.leftGap;
    to.rightGap = from.rightGap;
    to.upperGap = from.upperGap;
    to.lowerGap = from.lowerGap;
    to.labelMargin = from.labelMargin;
    return to;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    QDir().mkpath(LabelLayout::TemplateFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString in = QDir(LabelLayout::TemplateFolder()).filePath(QStringLiteral("template"));
    const QString out = fuzz::Scratch(QStringLiteral("paper.plist"));
    const QString full = fuzz::Scratch(QStringLiteral("full.plist"));
    fuzz::TakeDamagedCopies(in);
    fuzz::WriteFile(in, bytes);

    QString error;
    const Layout read = LabelLayout::ReadFile(in, Keys::Paper, &error);
    const QString kind = LabelLayout::KindOf(in);
    FUZZ_CHECK(kind == (error.isEmpty() ? read.kind : QString()), "kind " + kind + ", read " + read.kind);
    const bool listed = LabelLayout::TemplateNames(LabelLayout::kPaperKind).contains(QStringLiteral("template"));
    FUZZ_CHECK(listed == (kind.compare(QLatin1String(LabelLayout::kPaperKind), Qt::CaseInsensitive) == 0),
               "listed as a paper template: " + kind);
    const double f = LabelSheet::UnitFactor(read.unit);
    for (const QString& t : {read.paperWidth, read.paperHeigth, read.vertGap, read.horGap, read.leftGap,
                             read.rightGap, read.upperGap, read.lowerGap})
        FUZZ_CHECK(onPage(LabelLayout::PointReading(t) * f), "a sheet length beyond a page: " + t);
    FUZZ_CHECK(onPage(LabelLayout::PointReading(read.labelMargin)), read.labelMargin);

    QFile::remove(out);
    FUZZ_CHECK(LabelLayout::WriteFile(out, read, Keys::Paper, &error), error);
    FUZZ_CHECK(LabelLayout::KindOf(out) == QLatin1String(LabelLayout::kPaperKind), LabelLayout::KindOf(out));
    Layout again = LabelLayout::ReadFile(out, Keys::Paper);
    again.kind = read.kind;
    FUZZ_CHECK(again == read, "written and read again, another sheet:\n" + QString::fromUtf8(fuzz::ReadFile(out)));

    QFile::remove(full);
    FUZZ_CHECK(LabelLayout::WriteFile(full, elements(), Keys::Full, &error), error);
    FUZZ_CHECK(LabelLayout::WriteFile(full, read, Keys::Paper, &error), error);
    Layout merged = LabelLayout::ReadFile(full);
    merged.kind.clear();
    FUZZ_CHECK(merged == withSheet(elements(), read), "a sheet written over a layout:\n" + QString::fromUtf8(fuzz::ReadFile(full)));
    return 0;
}
