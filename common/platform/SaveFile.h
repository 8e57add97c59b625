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

// A work file of `target`, made (empty, mode 0600) under workFileName and locked (flock) by its
// maker for as long as this object lives: a start's clean-up in another PID namespace (a sandbox
// sharing the folder), where the name's process id means nothing, still sees that it is written.
// A writer that hands the file to another library (SQLite) keeps this object until that library
// has closed it and the file has been renamed into place or removed.
class WorkFile {
public:
    explicit WorkFile(const QString& target);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    // False when no work file could be made; path() is then empty.
    bool ok() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    int fd() const { return fd_; }

private:
    QString path_;
    int fd_ = -1;
};

// Writes `bytes` to a work file beside `path` (mode 0600) and renames it over `path`, so the old
// file stays whole until the new one is complete; a symbolic link is written through.
// 0: written; 1: the work file could not be created; 2: it could not be written whole.
int writeWhole(const QString& path, const QByteArray& bytes);

// Called by writeWhole with the work file's path once it holds every byte, before it replaces the
// target; none unless a test sets one (to hold a save at that moment). nullptr removes it.
using WrittenHook = void (*)(const QString& work);
void setWrittenHook(WrittenHook hook);

// Removes the work files of `target` (and their "-journal", "-wal", "-shm" companions) that a
// process of this user left when it ended mid-save: those whose process is gone and whose work file
// no one holds locked (a WorkFile), and those of the older naming without a process id ("<name>.new-"
// and twelve hex digits). Returns how many.
int removeStaleWorkFiles(const QString& target);

} // namespace SaveFile
