#pragma once

#include "common/platform/SaveFile.h"

#include <QByteArray>
#include <QString>

// The small files a program keeps beside its settings for its next opening or start (the QSOs a
// quit kept, the rebuilds owed, what the keyring did not keep): one form for all of them. Each is
// a regular file of this user's in the settings folder, mode 0600, written whole; its reader takes
// it only as such (a link, a pipe, a folder or another user's file is never opened for reading nor
// written through), and at most the bound its caller names. A file refused is told once a run and
// kept: it is moved aside, within the settings folder, only when a new one must be written.
namespace SideFile {

// The side file `name` in the settings folder.
QString path(const QString& name);

// What a read found.
struct Contents {
    enum class State { Absent, Read, Refused };
    State state = State::Absent;
    QByteArray bytes;
    // Why it was refused: "not a regular file", "larger than N bytes", the system's words.
    QString why;
    bool absent() const { return state == State::Absent; }
    bool read() const { return state == State::Read; }
    bool refused() const { return state == State::Refused; }
};

// Reads the side file `name`, opened without waiting and checked before a byte is read.
Contents read(const QString& name, qint64 limit);

// Replaces the side file `name` with `bytes` (empty bytes remove it): a new file of mode 0600
// renamed into place, so a quit or a kill at any moment leaves the old one or the new one. What
// stands under the name that is no regular file of this user's is moved aside first (setAside),
// never written through. False, with the system's words in `why`, when nothing changed.
bool write(const QString& name, const QByteArray& bytes, QString* why = nullptr,
           SaveFile::Writer::Sync sync = SaveFile::Writer::Sync::Yes);

// Moves what stands under the name (whatever it is: a link itself, never its target) to
// "<name>.unread-<milliseconds>" in the settings folder: the new path, or empty when it could not.
QString setAside(const QString& name);

// Tells the operator `text` (a notice, which takes no keyboard) unless this run has told of the
// side file `name` already; true when told now. The record goes with the program's resets.
bool tellOnce(const QString& name, const QString& text);
// Forgets what this run has told (a test's next run); the program's resets call it.
void forgetTold();

} // namespace SideFile
