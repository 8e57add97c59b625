#pragma once

#include <QByteArray>

#include <span>

// A sample stream of about `bytes` bytes: the given lines over and over, in order, so a reader
// bench sees every kind of line at a steady mix.
inline QByteArray RepeatedLines(std::span<const QByteArray> lines, qsizetype bytes) {
    QByteArray t;
    t.reserve(bytes + 200);
    for (std::size_t i = 0; t.size() < bytes; ++i)
        t += lines[i % lines.size()];
    return t;
}
