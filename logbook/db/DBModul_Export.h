#pragma once

#include "common/records/QSO.h"

#include <QString>

#include <optional>

// A second log file of the same format for exported search results: the chosen QSOs with ids of
// their own, their Club Log queue state, the open log's settings rows without any password, and a
// country status cache computed from the exported QSOs alone. The open log stays the program's
// log throughout. The file is created with mode 0600.
namespace DBModul {

// Asks for the name ("Export" proposed; ".rsd" appended) and creates the empty export file with
// the open log's settings rows. Nothing when the dialog is cancelled or the schema cannot be
// written.
std::optional<QString> CreateNewDB();
// The same for a chosen name, without the dialog.
std::optional<QString> CreateNewDBFile(const QString& chosenPath);
// Appends one QSO (its country attached) and carries its queue state (`Clublog`, `ClAdif`) over.
void SaveQSOToLog(const QString& file, const QSO& qso);
// Builds the export file's country status cache from its QSOs.
void MakeNewDx(const QString& file);

} // namespace DBModul
