#pragma once

#include <QByteArray>
#include <QString>

// The deferred saves of the settings files (plist::DeferSaves), one write of each file for a whole
// stretch of saves, as the file's writer and reader in plist.cpp meet them.

// While saves are deferred: keeps `bytes` as what `path` holds now; false (nothing kept) otherwise.
bool plistDeferWrite(const QString& path, const QByteArray& bytes);
// What a deferred save keeps for `path`, into `bytes` (when given); false when none does.
bool plistDeferredBytes(const QString& path, QByteArray* bytes);
