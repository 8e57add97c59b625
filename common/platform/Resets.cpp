#include "common/platform/Resets.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Resets {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<QString, std::function<void()>>> entries;
};

// Built on first use, so registrations from other files' static initialisers find it ready.
Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void add(const QString& name, std::function<void()> reset) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.emplace_back(name, std::move(reset));
}

void all() {
    std::vector<std::function<void()>> resets;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& entry : r.entries)
            resets.push_back(entry.second);
    }
    // Outside the lock: a reset may use a module that registers lazily.
    for (const auto& reset : resets)
        reset();
}

QStringList names() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    QStringList out;
    for (const auto& entry : r.entries)
        out << entry.first;
    return out;
}

} // namespace Resets
