#pragma once

// What the settings-file tests share: a file object on a fresh temporary path, and whole-file reads.
#include "plist.h"

#include "TempXdg.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace plisttest {

// A file object on a path that does not exist: an empty root that reports to it.
struct Fresh {
    TempXdg xdg;
    plist p{xdg.path("none.plist")};
    plistDict& root = *p.root;
};

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every key of a node with its type, value and, for children, their entries: the whole tree, one
// key a line, indented by depth.
inline QString describe(plistDict& d, int depth = 0) {
    QString s;
    for (int i = 0; i < d.types.count(); ++i) {
        const QString k = d.types.keyAt(i);
        const QString t = d.types.valueAt(i);
        s += QString(depth, QLatin1Char(' ')) + k + QLatin1Char(':') + t;
        if (t == QLatin1String("dict") || t == QLatin1String("array"))
            s += QLatin1Char('\n') + describe(*d.child(k), depth + 1);
        else
            s += QLatin1Char('=') + d.values.value(k) + QLatin1Char('\n');
    }
    return s;
}

} // namespace plisttest
