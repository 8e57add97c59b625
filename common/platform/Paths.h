#pragma once

#include <QString>

// Where the programs keep their files on Linux.
//  - preferences folder: $XDG_CONFIG_HOME/Talvor (settings files such as TalvorOwn.plist)
//  - data folder: $XDG_DATA_HOME/Talvor, the writable folder that "holds the program": country data,
//    IOTA data, mode table, user lists, backups, label templates, colour schemes. It is seeded on
//    first use from the shipped resources (share/talvor beside the program's bin folder).
// Nothing is ever opened relative to the current directory.
namespace Paths {

// $XDG_CONFIG_HOME/Talvor, created (mode 0700) when missing.
QString preferencesFolder();

// $XDG_DATA_HOME/Talvor, created (mode 0700) and seeded from resourceFolder() when missing files.
QString dataFolder();

// The shipped, read-only resources: $TALVOR_SHARE_DIR when set, else <program>/../share/talvor,
// else /usr/share/talvor.
QString resourceFolder();

// Full path of a file in the preferences folder or the data folder.
QString preferencesFile(const QString& name);
QString dataFile(const QString& name);

// Copies every shipped resource that the data folder does not have yet. Existing files are the
// user's and are never replaced. Returns false when the folder cannot be written.
bool seedDataFolder();

// Forget what was computed, so a test that changes the XDG variables sees its own folders.
void reset();

} // namespace Paths
