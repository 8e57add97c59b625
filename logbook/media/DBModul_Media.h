#pragma once

// The media store as the windows use it: attachments of a call in the log's table `data`, stored
// from a dropped file or text, listed, shown by their kind, saved to a file and deleted. The rows
// themselves are read and written by logbook/db (DBModul_MediaStore.h).

#include "logbook/db/DBModul_MediaStore.h"

#include <QImage>
#include <QString>

class FormList;

namespace DBModul {

// Stores a dropped file (`file`) and/or a text clip (`text`) for the call, the file first, and
// tells the operator of each whether it was added; an open media window then lists every
// attachment. A file larger than the log can hold, or one that cannot be read, is not stored.
void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text);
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
