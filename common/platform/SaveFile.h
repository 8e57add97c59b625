#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace SaveFile {

// Replaces the target with what was written, or leaves the old file untouched and returns false.
// QSaveFile alone (Qt 6.4) reports a commit as done when the bytes still in its buffer could not be
// written (disk full, a file-size limit), and the cut file then replaces the old one: flushing
// first tells that apart, and the writing is cancelled so the commit keeps the old file.
bool commitWhole(QSaveFile& file);

// The work file a whole-file save of `target` writes before renaming it into place:
// "<folder>/.<name>.new-<process id>-<random>". The process id in the name lets a later start
// tell a work file that a killed save left behind from one that a running save still writes.
QString workFileName(const QString& target);

// Writes `bytes` to a work file beside `path` (mode 0600) and renames it over `path`, so the old
// file stays whole until the new one is complete; a symbolic link is written through.
// 0: written; 1: the work file could not be created; 2: it could not be written whole.
int writeWhole(const QString& path, const QByteArray& bytes);

// Called by writeWhole with the work file's path once it holds every byte, before it replaces the
// target; none unless a test sets one (to hold a save at that moment). nullptr removes it.
using WrittenHook = void (*)(const QString& work);
void setWrittenHook(WrittenHook hook);

// Removes the work files of `target` (and their "-journal", "-wal", "-shm" companions) that a
// process of this user left when it ended mid-save: those whose process is gone, and those of the
// older naming without a process id ("<name>.new-" and twelve hex digits). Returns how many.
int removeStaleWorkFiles(const QString& target);

} // namespace SaveFile
