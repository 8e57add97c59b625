#pragma once

#include "logbook/qsl/LabelLayout.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QLocale>
#include <QString>
#include <QStringList>

// Writes a layout file (XML), creating its folder.
void writeLayout(const QString& file, const LabelLayout::Layout& layout,
                 LabelLayout::Keys keys = LabelLayout::Keys::Full);
// Writes `text` into `file`, creating its folder.
void writeText(const QString& file, const QByteArray& text);
// Converts an XML property list into a binary one with plistutil.
bool toBinary(const QString& xml, const QString& binary);
// The file's bytes.
QByteArray readBytes(const QString& file);

// Sets the default locale for a scope.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale)
        : old_(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~ScopedLocale() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};

// A word of a PDF as pdftotext -bbox reads it: its page (from 1) and box in points.
struct Word {
    int page;
    double x0, y0, x1, y1;
    QString text;
};
QList<Word> words(const QString& pdf);
// The PDF's page count from pdfinfo; -1 when it cannot be read.
int pages(const QString& pdf);
// Page `page` (from 1) of the PDF as poppler's pdftoppm draws it at 72 dpi, one pixel per point;
// a null picture when it cannot be drawn.
QImage pageImage(const QString& pdf, int page = 1);
// The first and the last column from `x0` to `x1` that holds ink in rows `y0` to `y1`: a pixel
// darker than grey 192, so that the thin stroke of a small hyphen counts whichever rasteriser drew
// it; (-1, -1) when none does.
QPair<int, int> inkColumns(const QImage& picture, int y0, int y1, int x0, int x1);
// The faces of the fonts in the PDF as pdffonts lists them (PostScript names, without a subset's
// tag), each once, sorted.
QStringList fonts(const QString& pdf);
