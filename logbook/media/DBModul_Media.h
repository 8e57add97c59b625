#pragma once

// The media store as the windows use it: attachments of a call in the log's table `data`, stored
// from a dropped file or text, listed, shown by their kind, saved to a file and deleted. The rows
// themselves are read and written by logbook/db (DBModul_MediaStore.h).

#include "logbook/db/DBModul_MediaStore.h"

#include <QImage>
#include <QString>

#include <optional>

class FormList;

namespace DBModul {

// Stores a dropped file (`file`) and/or a text clip (`text`) for the call, the file first, and
// tells the operator of each whether it was added; an open media window then lists every
// attachment. The file is read as ReadMediaFile reads it; one it refuses is not stored.
void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text);
// A file's bytes to store, read whole at once (what is stored is what was read, whatever comes
// under the name afterwards). Refused, and the operator told "File was not added:" with its name,
// when it is not a regular file (a pipe, a device or a folder is never waited on: it is opened
// without waiting and refused), cannot be read, or is larger than the log can hold. With no log
// open nothing is read or told.
std::optional<QByteArray> ReadMediaFile(const QString& file);
// Stores bytes read before (a dropped file's, `name` its file's name) as SaveMedia stores a file.
void SaveMediaContent(const QString& call, const QString& type, const QString& name, const QByteArray& bytes);
// Tells the operator that the file `name` was not added.
void RefuseMedia(const QString& name);
// Opens the media window (when closed) and lists the attachments of `call` there.
void FillMediaBox(const QString& call);
// Empties `list` and lists the attachments of `call` ("" every call): id, call, type, name, date.
void FillMediaBox(FormList& list, const QString& call);

// The stored picture; a null image when the row is gone or holds no picture.
QImage LoadPicture(qint64 id);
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
