#include "common/platform/ModuleLoader.h"

#include "common/platform/Logging.h"
#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace ModuleLoader {

namespace {

QString& testFolder() {
    static QString folder;
    return folder;
}

const Resets::Registration kReset(QStringLiteral("ModuleLoader"), [] { testFolder().clear(); });

} // namespace

void* FactoryInFile(const QString& path, const Kind& kind, QString* why) {
    // A missing file said plainly; the loader's own message names the variants it tried instead.
    if (!QFileInfo::exists(path)) {
        if (why) *why = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    // The QLibrary object going out of scope leaves the library mapped.
    QLibrary library(path);
    if (!library.load()) {
        if (why) *why = library.errorString();
        return nullptr;
    }
    void* factory = reinterpret_cast<void*>(library.resolve(kind.symbol));
    if (!factory && why) *why = QStringLiteral("%1 has no %2 module").arg(path, QLatin1String(kind.name));
    return factory;
}

QString pathOf(const QString& fileName) {
    // Only from the program's own folder, by the module's fixed name.
    const QString folder = testFolder().isEmpty() ? QCoreApplication::applicationDirPath() : testFolder();
    return QDir(folder).filePath(fileName);
}

void* Factory(Cache& cache, const Kind& kind, QString* why) {
    if (!cache.tried) {
        cache.tried = true;
        cache.factory = FactoryInFile(pathOf(QLatin1String(kind.fileName)), kind, &cache.failure);
        if (!cache.factory)
            qCWarning(lcPlatform).noquote() << QStringLiteral("%1: %2").arg(QLatin1String(kind.without), cache.failure);
    }
    if (!cache.factory && why) *why = cache.failure;
    return cache.factory;
}

void setFolderForTests(const QString& folder) {
    testFolder() = folder;
}

} // namespace ModuleLoader
