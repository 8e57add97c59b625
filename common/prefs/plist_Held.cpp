// The saves held for one write of each settings file (plist::HoldSaves).
#include "common/prefs/plist.h"
#include "common/prefs/plistHeld.h"

#include "common/platform/Resets.h"
#include "common/platform/SaveFile.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcPrefs)

namespace {

struct Held {
    bool on = false;
    // In the order each file was first saved, so a binary file's work copy goes before the file.
    std::vector<std::pair<QString, QByteArray>> files;
};

Held& held() {
    static Held h;
    return h;
}

const Resets::Registration kReset(QStringLiteral("plist.HeldSaves"), [] { held() = Held{}; });

QString whole(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

bool plistHoldWrite(const QString& path, const QByteArray& bytes) {
    Held& h = held();
    if (!h.on) return false;
    const QString key = whole(path);
    for (auto& [file, kept] : h.files)
        if (file == key) {
            kept = bytes;
            return true;
        }
    h.files.emplace_back(key, bytes);
    return true;
}

bool plistHeldBytes(const QString& path, QByteArray* bytes) {
    const Held& h = held();
    if (h.files.empty()) return false;
    const QString key = whole(path);
    for (const auto& [file, kept] : h.files)
        if (file == key) {
            if (bytes) *bytes = kept;
            return true;
        }
    return false;
}

void plist::HoldSaves() {
    held().on = true;
}

bool plist::SavesHeld() {
    return held().on;
}

void plist::WriteHeldSaves() {
    Held& h = held();
    const std::vector<std::pair<QString, QByteArray>> files = std::move(h.files);
    h = Held{};
    for (const auto& [file, bytes] : files)
        if (SaveFile::writeWhole(file, bytes) != 0) qCWarning(lcPrefs) << "could not write" << file;
}
