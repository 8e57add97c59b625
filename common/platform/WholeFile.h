#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file the operator names (a drop, a file to take in) read whole, at once and once: what is
// checked and kept afterwards is these bytes, whatever comes under the name later.
namespace WholeFile {

// The content of the regular file `path` (a link to one is one), at most `limit` bytes; nothing,
// with the reason in `why`, when it cannot be opened or read, is larger, or is no regular file.
// Opened without waiting: a named pipe, a device or a folder is refused at once, never waited on
// and never read from.
std::optional<QByteArray> Read(const QString& path, qint64 limit, QString* why = nullptr);

} // namespace WholeFile
