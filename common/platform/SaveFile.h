#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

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

// A work file of `target`, made (empty, with `mode` less the umask) under workFileName and locked
// (flock) by its maker for as long as this object lives: a start's clean-up in another PID namespace (a sandbox
// sharing the folder), where the name's process id means nothing, still sees that it is written.
// A writer that hands the file to another library (SQLite) keeps this object until that library
// has closed it and the file has been renamed into place or removed.
class WorkFile {
public:
    explicit WorkFile(const QString& target, unsigned mode = 0600);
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

// A file written whole in pieces (an export that grows with the log): the pieces go to a work file
// (a WorkFile beside the target, held for as long as this object lives), which replaces the target
// only at commit(), once every byte is on the disk; a symbolic link is written through. Until then,
// after a failure and when the object goes uncommitted, the target is as it was and the work file
// is removed; a process that ends meanwhile leaves only the work file, under a name no one takes for
// the target and which removeStaleWorkFiles clears. Errors are the system's words. writeWhole is
// this with one piece.
class Writer {
public:
    // Who may read what is written: its owner only (the program's own files), or as a file the
    // operator keeps expects (an export others upload or serve): a target that exists keeps its
    // mode, a new one takes the usual one (0666 less the umask).
    enum class Readers { Owner, AsTarget };
    explicit Writer(const QString& target, Readers readers = Readers::Owner);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // Makes the work file; false with error() when it cannot be made.
    bool open();
    // Appends `size` bytes; false (and every later write and the commit) once a write failed.
    bool write(const char* data, qint64 size);
    // The work file's descriptor, for a writer that hands writes to a thread of its own (a dup() of
    // it shares its offset); -1 before open().
    int handle() const;
    // Marks the file failed with `why` (a writer whose own thread failed): the commit keeps the target.
    void fail(const QString& why);
    bool failed() const { return failed_; }
    // Syncs the work file and renames it over the target; false with error() (the target as it was).
    // Without the sync (Sync::No: a small file written where the disk may not finish one, at a
    // quit), a process killed at any moment still leaves the old file or the new one whole; only a
    // machine that loses its power before the page cache reached the disk may lose the new one.
    enum class Sync { Yes, No };
    bool commit(Sync sync = Sync::Yes);
    // Removes the work file; the target stays as it was.
    void cancel();
    const QString& error() const { return error_; }

private:
    QString target_;
    Readers readers_;
    std::unique_ptr<WorkFile> work_;
    bool failed_ = false;
    QString error_;
};

// Writes `bytes` to a work file beside `path` (mode 0600) and renames it over `path` (a Writer), so
// the old file stays whole until the new one is complete; a symbolic link is written through.
// 0: written; 1: the work file could not be created; 2: it could not be written whole.
int writeWhole(const QString& path, const QByteArray& bytes, Writer::Sync sync = Writer::Sync::Yes);

// Called by every commit (writeWhole's too) with the work file's path once it holds every byte,
// before it replaces the target; none unless a test sets one (to hold a save at that moment).
// nullptr removes it.
using WrittenHook = void (*)(const QString& work);
void setWrittenHook(WrittenHook hook);

// Removes the work files of `target` (and their "-journal", "-wal", "-shm" companions) that a
// process of this user left when it ended mid-save: those whose process is gone and whose work file
// no one holds locked (a WorkFile), and those of the older naming without a process id ("<name>.new-"
// and twelve hex digits). Returns how many.
int removeStaleWorkFiles(const QString& target);

// The folders where writers for the operator's own files (Readers::AsTarget: the exports) made
// their work files, newest first: each such writer's open records its folder (at most
// kWorkFoldersKept, in the settings folder's WorkFolders.txt, written whole), so that the next start
// knows where a killed export may have left its work file. An export's name is the operator's
// choice, and only these folders are looked in.
constexpr int kWorkFoldersKept = 20;
QStringList workFolders();
// Removes in those folders the work files of any target that an ended process left: only names of
// this form with a process id ("." target ".new-" process id "-" hex digits, or a companion of
// one), whose process is gone, whose work file no one holds locked, a plain file of this user's.
// Nothing else is touched, a file the operator named like one neither. For the start, beside
// PrivateCopy::RemoveLeftovers. Returns how many.
int removeDeadWorkFilesInWorkFolders();

} // namespace SaveFile
