#pragma once

// What the fuzz targets share: the one-time set-up of a quiet, private process, files in a
// scratch folder, and the check of a property that stops the run like a crash would (libFuzzer
// then keeps the input that broke it).
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace fuzz {

// Once per process: no Qt messages on the terminal (unless FUZZ_VERBOSE is set), XDG folders and shipped data
// of the fuzz build, a core application object; with `gui` a GUI one (offscreen unless a platform
// is set), as readers that decode pictures need, which the programs decode with one.
void Init(bool gui = false);
// Loads the country data file this build made (and stops when it cannot).
void LoadCountries();
// A path in this process's scratch folder.
QString Scratch(const QString& name);
void WriteFile(const QString& path, QByteArrayView bytes);
QByteArray ReadFile(const QString& path);
// The damaged copies that a settings file save kept beside `path` ("<path> damaged copy",
// " damaged copy 2", ...), read and removed: every input starts without one, as a hundred copies
// left standing would make every later save refuse.
QList<QByteArray> TakeDamagedCopies(const QString& path);
// Prints what was expected and what came instead, then aborts.
[[noreturn]] void Fail(const char* property, const QString& detail);

} // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition)) fuzz::Fail(#condition, detail);                                                    \
    } while (0)
