// The deferred saves: one write of each settings file for a whole stretch of saves (plist::DeferSaves).
#include "common/prefs/plist.h"
#include "common/prefs/plistDeferred.h"

#include "common/platform/Resets.h"
#include "common/platform/SaveFile.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcPrefs)

namespace {

struct Deferred {
    bool on = false;
    // In the order each file was first saved, so a binary file's work copy goes before the file.
    std::vector<std::pair<QString, QByteArray>> files;
};

Deferred& deferred() {
    static Deferred d;
    return d;
}

const Resets::Registration kReset(QStringLiteral("plist.DeferredSaves"), [] { deferred() = Deferred{}; });

QString whole(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

bool plistDeferWrite(const QString& path, const QByteArray& bytes) {
    Deferred& d = deferred();
    if (!d.on) return false;
    const QString key = whole(path);
    for (auto& [file, kept] : d.files)
        if (file == key) {
            kept = bytes;
            return true;
        }
    d.files.emplace_back(key, bytes);
    return true;
}

bool plistDeferredBytes(const QString& path, QByteArray* bytes) {
    const Deferred& d = deferred();
    if (d.files.empty()) return false;
    const QString key = whole(path);
    for (const auto& [file, kept] : d.files)
        if (file == key) {
            if (bytes) *bytes = kept;
            return true;
        }
    return false;
}

void plist::DeferSaves() {
    deferred().on = true;
}

bool plist::SavesDeferred() {
    return deferred().on;
}

void plist::WriteDeferredSaves() {
    Deferred& d = deferred();
    const std::vector<std::pair<QString, QByteArray>> files = std::move(d.files);
    d = Deferred{};
    for (const auto& [file, bytes] : files)
        if (SaveFile::writeWhole(file, bytes) != 0) qCWarning(lcPrefs) << "could not write" << file;
}
