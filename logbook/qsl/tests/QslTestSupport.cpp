/*
 * Prepares the files the label tests start from and reads back the PDFs they print. The PDF
 * readers run poppler's command-line tools as child processes, wait up to 20 seconds for each, and
 * turn the output into words, a page count, a picture or font names. A tool that yields no output
 * gives an empty list, -1 or a null picture, so the failure shows up in the caller's expectations.
 */
#include "logbook/qsl/tests/QslTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

void writeLayout(const QString& file, const LabelLayout::Layout& layout, LabelLayout::Keys keys) {
    QDir().mkpath(QFileInfo(file).path());
    LabelLayout::WriteFile(file, layout, keys);
}

void writeText(const QString& file, const QByteArray& text) {
    // QFile creates a missing file but not a missing folder, so the path has to exist before the
    // open.
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
}

bool toBinary(const QString& xml, const QString& binary) {
    QProcess util;
    util.start(QStringLiteral("plistutil"), {"-i", xml, "-o", binary, "-f", "bin"});
    // Success is judged by the result: a binary property list begins with "bplist", and a file
    // that can't be read comes back empty and fails the test.
    return util.waitForFinished(20000) && readBytes(binary).startsWith("bplist");
}

QByteArray readBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<Word> words(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(20000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<Word> out;
    int page = 0;
    // Matching page tags and words with one pattern keeps them in document order, so each word
    // gets the number of the last page tag before it.
    static const QRegularExpression tag(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        out << Word{page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble(), m.captured(5)};
    }
    return out;
}

int pages(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(20000);
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage pageImage(const QString& pdf, int page) {
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess p;
    // With -singlefile the tool adds only ".png" to the prefix: labels.pdf gives
    // labels.pdf.page.png, beside the PDF, and a later call overwrites it.
    p.start(QStringLiteral("pdftoppm"), {"-r", "72", "-png", "-singlefile", "-f", QString::number(page), "-l",
                                         QString::number(page), pdf, prefix});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QImage(prefix + QStringLiteral(".png"));
}

QPair<int, int> inkColumns(const QImage& picture, int y0, int y1, int x0, int x1) {
    QPair<int, int> ink{-1, -1};
    for (int x = qMax(0, x0); x <= qMin(x1, picture.width() - 1); ++x)
        for (int y = qMax(0, y0); y <= qMin(y1, picture.height() - 1); ++y)
            if (qGray(picture.pixel(x, y)) < 192) {
                // Columns run left to right, so `first` is set once and `second` moves on: ink in
                // columns 12 and 40 gives (12, 40), whatever the gap.
                if (ink.first < 0) ink.first = x;
                ink.second = x;
                break;
            }
    return ink;
}

QStringList fonts(const QString& pdf) {
    QProcess p;
    p.start("pdffonts", {pdf});
    p.waitForFinished(20000);
    // Two heading lines, then a font a line, its name first ("ABCDEF+" marks a subset).
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    static const QRegularExpression subset("^[A-Z]{6}\\+");
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        // The tag goes before the duplicate check, so two subsets of one face count once.
        name.remove(subset);
        if (!out.contains(name)) out << name;
    }
    out.sort();
    return out;
}
