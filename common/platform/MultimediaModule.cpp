#include "common/platform/MultimediaModule.h"

#include "common/platform/Logging.h"
#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace Multimedia {

namespace {

struct State {
    bool tried = false;
    Module* module = nullptr;
    QString failure;
    QString folder; // tests' folder; empty: the program's
};

State& state() {
    static State s;
    return s;
}

const Resets::Registration kReset(QStringLiteral("Multimedia"), [] { state() = State(); });

} // namespace

Module* LoadFile(const QString& path, QString* why) {
    // Never unloaded: its widgets and sounds live until the program ends, and the QLibrary object
    // going out of scope leaves the library mapped.
    // A missing file said plainly; the loader's own message names the variants it tried instead.
    if (!QFileInfo::exists(path)) {
        if (why) *why = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    QLibrary library(path);
    if (!library.load()) {
        if (why) *why = library.errorString();
        return nullptr;
    }
    using Factory = Module* (*)();
    const auto factory = reinterpret_cast<Factory>(library.resolve("talvor_multimedia_module"));
    Module* module = factory ? factory() : nullptr;
    if (!module && why) *why = QStringLiteral("%1 has no multimedia module").arg(path);
    return module;
}

Module* Load(QString* why) {
    State& s = state();
    if (!s.tried) {
        s.tried = true;
        // Only from the program's own folder, by its fixed name.
        const QString folder = s.folder.isEmpty() ? QCoreApplication::applicationDirPath() : s.folder;
        s.module = LoadFile(QDir(folder).filePath(QStringLiteral("libtalvor_multimedia.so")), &s.failure);
        if (!s.module) qCWarning(lcPlatform) << "sounds and movies cannot be played:" << s.failure;
    }
    if (!s.module && why) *why = s.failure;
    return s.module;
}

void setFolderForTests(const QString& folder) {
    state() = State();
    state().folder = folder;
}

} // namespace Multimedia
