#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The descriptors this process holds open on files in `folder`: a file without a name there (a
// private copy) still shows the folder in its descriptor's target.
inline int OpenFilesIn(const QString& folder) {
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(folder + QLatin1Char('/'))) ++n;
    return n;
}
