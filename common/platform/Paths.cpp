#include "common/platform/Paths.h"

#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

std::mutex gMutex;
bool gSeeded = false;
const Resets::Registration kReset(QStringLiteral("Paths"), [] { Paths::reset(); });

QString xdgFolder(const char* variable, const char* fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative values.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}

QString ensureFolder(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

namespace Paths {

QString preferencesFolder() { return ensureFolder(xdgFolder("XDG_CONFIG_HOME", ".config") + "/Talvor"); }

QString dataFolder() {
    const QString folder = ensureFolder(xdgFolder("XDG_DATA_HOME", ".local/share") + "/Talvor");
    bool seed = false;
    {
        std::lock_guard lock(gMutex);
        seed = !gSeeded;
        gSeeded = true;
    }
    if (seed)
        seedDataFolder();
    return folder;
}

QString resourceFolder() {
    const QString env = qEnvironmentVariable("TALVOR_SHARE_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + "/../share/talvor";
        if (QFileInfo(beside).isDir())
            return QDir::cleanPath(beside);
    }
    return QStringLiteral("/usr/share/talvor");
}

QString preferencesFile(const QString& name) { return preferencesFolder() + QLatin1Char('/') + name; }

QString dataFile(const QString& name) { return dataFolder() + QLatin1Char('/') + name; }

bool seedDataFolder() {
    const QString target = ensureFolder(xdgFolder("XDG_DATA_HOME", ".local/share") + "/Talvor");
    const QString source = resourceFolder();
    if (!QFileInfo(source).isDir())
        return true; // nothing shipped: nothing to seed
    bool ok = true;
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = QDir(source).relativeFilePath(from);
        const QString to = target + QLatin1Char('/') + relative;
        if (QFileInfo::exists(to))
            continue;
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (!QFile::copy(from, to)) {
            ok = false;
            continue;
        }
        // Shipped files arrive read-only; the copy is the user's to change.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return ok;
}

void reset() {
    std::lock_guard lock(gMutex);
    gSeeded = false;
}

} // namespace Paths
