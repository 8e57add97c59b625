#pragma once

// The media store as the windows use it: attachments of a call in the log's table `data`, stored
// from a dropped file or text, listed, shown by their kind, saved to a file and deleted. The rows
// themselves are read and written by logbook/db (DBModul_MediaStore.h).

#include "common/platform/PrivateCopy.h"
#include "common/platform/WholeFile.h"
#include "logbook/db/DBModul_MediaStore.h"

#include <QString>

#include <functional>
#include <optional>

class FormList;

namespace DBModul {

// Stores a file (`file`) and/or a text clip (`text`) for the call, the file first, and tells the
// operator of each whether it was added; an open media window then lists every attachment. The
// file is opened as OpenMediaFile opens it (one it refuses is not stored), copied into a private
// copy and stored from that copy in pieces: memory does not grow with the file. (A drop on the
// call panel goes through MediaDrop instead, which does the same off the window's thread.)
void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text);
// A file to store, opened at once (what is stored is what it held when opened, whatever comes
// under the name afterwards); nothing is read yet. Refused, and the operator told "File was not
// added:" with its name and why, when it is no regular file (a pipe, a device or a folder is
// never opened for reading), cannot be opened, or is larger than the log can hold. With no log
// open nothing is opened or told. `limit` receives the log's size limit.
std::optional<WholeFile::Opened> OpenMediaFile(const QString& file, qint64* limit);
// "File was not added: <name>", and on a line of its own why, when that is known.
QString NotAddedText(const QString& name, const QString& why = {});
// What tells that a file was written to or cut: its size and the time it was last written.
struct FileStamp {
    qint64 size = -1;
    qint64 writtenNs = -1;
    // The open file `fd` as it is now (nothing known when it cannot be asked).
    static FileStamp of(int fd);
    bool operator==(const FileStamp&) const = default;
};
// Whether the open file changed since `before`, or its copy of `copied` bytes lacks some of it
// (another program wrote to it or cut it while it was read): such a copy is torn and not stored.
bool ChangedWhileRead(const WholeFile::Opened& file, const FileStamp& before, qint64 copied);
// Why a torn copy was not stored, and why a file that opens as no kind was not, in the operator's
// words.
QString ChangedWhileReadText();
QString OfNoKindText();
// Why a file was not taken, in the operator's words; `limit` is the log's size limit.
QString RefusalText(WholeFile::Refusal refusal, const QString& why, qint64 limit);
QString RefusalText(PrivateCopy::Failure failure, const QString& why, qint64 limit);
// After an attachment was stored: the open media window lists every attachment again.
void RefillOpenMediaWindow();
// Opens the media window (when closed) and lists the attachments of `call` there.
void FillMediaBox(const QString& call);
// Empties `list` and lists the attachments of `call` ("" every call): id, call, type, name, date,
// then runs `then`. The rows are read off the window's thread, on a connection of their own, and
// the list filled when they come, so the window answers meanwhile whatever the log weighs or
// another connection holds. When the log cannot be read (another connection holds it beyond the
// read's wait), it is read again every half second, for 20 seconds, and the operator told if it
// never could be; a later fill of the list takes the place of one still under way.
void FillMediaBox(FormList& list, const QString& call, std::function<void()> then = {});
// Whether the rows of the last fill of `list` are still to come.
bool FillingMediaBox(const FormList& list);

// The stored text of a clip; empty when the row is gone.
QString LoadText(qint64 id);
// Hands the stored PDF document to the desktop's viewer through a private copy in the cache folder.
void LoadPDF(qint64 id);
// Writes the stored content to `path`, replacing a file there (the save dialog has asked); a
// failure is told (" Input/Output Exception") and gives false.
bool SaveDataAsFile(qint64 id, const QString& path);
void DeleteMediaRecord(qint64 id);

// The folder of the copies handed to outside viewers ($XDG_CACHE_HOME/Talvor), and its emptying
// at the program's start.
QString MediaCacheFolder();
void EmptyMediaCache();

} // namespace DBModul
