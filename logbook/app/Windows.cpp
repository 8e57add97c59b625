#include "logbook/app/Windows.h"

#include "common/platform/Logging.h"
#include "common/platform/Resets.h"

#include <QHash>

namespace Windows {
namespace {

QHash<QString, Opener>& registry() {
    static QHash<QString, Opener> openers;
    return openers;
}

std::function<void(const QString&)>& recorder() {
    static std::function<void(const QString&)> r;
    return r;
}

void record(const QString& what) {
    qCDebug(lcApp()).noquote() << "window request:" << what;
    if (recorder()) recorder()(what);
}

} // namespace

void Register(const QString& name, Opener opener) {
    registry().insert(name, std::move(opener));
}

bool RegisterClose(const QString& name, void (*close)()) {
    Register(name, {nullptr, nullptr, close});
    return true;
}

void CloseAll() {
    for (const Opener& o : std::as_const(registry()))
        if (o.close) o.close();
}

bool Opened(const QString& name) {
    const auto it = registry().constFind(name);
    return it != registry().constEnd() && it->opened && it->opened();
}

void Show(const QString& name, int instance) {
    record(instance > 0 ? QStringLiteral("show:%1:%2").arg(name).arg(instance) : QStringLiteral("show:") + name);
    const auto it = registry().constFind(name);
    if (it != registry().constEnd() && it->show) it->show(instance);
}

void ShowModal(const QString& name, int instance) {
    record(instance > 0 ? QStringLiteral("modal:%1:%2").arg(name).arg(instance) : QStringLiteral("modal:") + name);
    // A registered window opens itself application-modal; the caller goes on without waiting.
    const auto it = registry().constFind(name);
    if (it != registry().constEnd() && it->show) it->show(instance);
}

void ShowSheet(const QString& name, const QString& over) {
    record(QStringLiteral("sheet:%1:%2").arg(name, over));
}

void BringToFront(const QString& name, int instance) {
    record(QStringLiteral("front:%1:%2").arg(name).arg(instance));
}

bool IsOpen(const QString& name) {
    const auto it = registry().constFind(name);
    return it != registry().constEnd() && it->isOpen && it->isOpen();
}

void Close(const QString& name) {
    record(QStringLiteral("close:") + name);
    const auto it = registry().constFind(name);
    if (it != registry().constEnd() && it->close) it->close();
}

void InstallRecorder(std::function<void(const QString&)> r) {
    recorder() = std::move(r);
}

} // namespace Windows

namespace {
// Every window closed, no recorder.
const Resets::Registration kReset(QStringLiteral("Windows"), [] {
    Windows::CloseAll();
    Windows::InstallRecorder(nullptr);
});
} // namespace
