#pragma once

#include <QByteArray>
#include <QString>

// The saves held for one write of each settings file (plist::HoldSaves), as the file's writer and
// reader in plist.cpp meet them.

// While saves are held: keeps `bytes` as what `path` holds now; false (nothing kept) otherwise.
bool plistHoldWrite(const QString& path, const QByteArray& bytes);
// What a held save keeps for `path`, into `bytes` (when given); false when none does.
bool plistHeldBytes(const QString& path, QByteArray* bytes);
