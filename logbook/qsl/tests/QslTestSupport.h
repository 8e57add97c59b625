#pragma once

#include "logbook/qsl/LabelLayout.h"

#include <QLocale>
#include <QString>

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

// The number of pages of a PDF file as pdfinfo reads it (-1 when it cannot).
int pdfPages(const QString& pdf);
