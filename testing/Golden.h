#pragma once

// Golden files: a test's text compared with the file kept beside the test. With
// TALVOR_UPDATE_GOLDEN set, the file is written from the text first (then read back).

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Equal to the golden file at `path`; else the first line that differs, with its number.
inline ::testing::AssertionResult matchesGolden(const QString& path, const QString& text) {
    if (qEnvironmentVariableIsSet("TALVOR_UPDATE_GOLDEN")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        out.write(text.toUtf8());
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return ::testing::AssertionFailure() << "cannot read " << path.toStdString();
    const QStringList want = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList got = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i)
        if (got.value(i) != want.value(i))
            return ::testing::AssertionFailure() << "line " << i + 1 << ": got \"" << got.value(i).toStdString()
                                                 << "\", golden \"" << want.value(i).toStdString() << "\"";
    return ::testing::AssertionSuccess();
}
