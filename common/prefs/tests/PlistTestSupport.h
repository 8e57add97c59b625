#pragma once

// What the settings-file tests share: a file object on a fresh temporary path, and whole-file reads.
#include "common/prefs/plist.h"

#include "testing/TempXdg.h"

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

} // namespace plisttest
