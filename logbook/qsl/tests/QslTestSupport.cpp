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
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
}

bool toBinary(const QString& xml, const QString& binary) {
    QProcess util;
    util.start(QStringLiteral("plistutil"), {"-i", xml, "-o", binary, "-f", "bin"});
    return util.waitForFinished(20000) && readBytes(binary).startsWith("bplist");
}

QByteArray readBytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(20000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
