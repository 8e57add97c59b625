#pragma once

class QSaveFile;

namespace SaveFile {

// Replaces the target with what was written, or leaves the old file untouched and returns false.
// QSaveFile alone (Qt 6.4) reports a commit as done when the bytes still in its buffer could not be
// written (disk full, a file-size limit), and the cut file then replaces the old one: flushing
// first tells that apart, and the writing is cancelled so the commit keeps the old file.
bool commitWhole(QSaveFile& file);

} // namespace SaveFile
