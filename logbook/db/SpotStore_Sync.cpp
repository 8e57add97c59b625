#include "logbook/db/SpotStore_Sync.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace SpotStoreSync {

namespace {

constexpr const char* kName = "talvor-store-sync";

std::mutex gHookMutex;
std::shared_ptr<const std::function<void()>> gHook;

std::shared_ptr<const std::function<void()>> currentHook() {
    std::lock_guard lock(gHookMutex);
    return gHook;
}

// An open file of the layer: the engine's own file follows it in the same allocation.
struct HookFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<HookFile*>(f)->real;
}

int xClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (const auto hook = currentHook(); hook && *hook) (*hook)();
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// The methods of one version of the engine's layer: a file offers no more than its own file does.
constexpr sqlite3_io_methods methodsOfVersion(int version) {
    return {version,   xClose,       xRead,       xWrite,       xTruncate,          xSync,
            xFileSize, xLock,        xUnlock,     xCheckReservedLock, xFileControl, xSectorSize,
            xDeviceCharacteristics,  xShmMap,     xShmLock,     xShmBarrier,        xShmUnmap,
            xFetch,    xUnfetch};
}
const sqlite3_io_methods kMethods[] = {methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* h = reinterpret_cast<HookFile*>(f);
    h->real = reinterpret_cast<sqlite3_file*>(h + 1);
    h->real->pMethods = nullptr;
    const int rc = realVfs(vfs)->xOpen(realVfs(vfs), name, h->real, flags, outFlags);
    // Without the engine's methods the engine calls no method of this file either.
    const sqlite3_io_methods* own = h->real->pMethods;
    h->base.pMethods = own ? &kMethods[std::min(std::max(own->iVersion, 1), 3) - 1] : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return realVfs(vfs)->xDelete(realVfs(vfs), name, syncDir);
}
int xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, out);
}
int xFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return realVfs(vfs)->xFullPathname(realVfs(vfs), name, size, out);
}
void* xDlOpen(sqlite3_vfs* vfs, const char* name) {
    return realVfs(vfs)->xDlOpen(realVfs(vfs), name);
}
void xDlError(sqlite3_vfs* vfs, int size, char* out) {
    realVfs(vfs)->xDlError(realVfs(vfs), size, out);
}
void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return realVfs(vfs)->xDlSym(realVfs(vfs), handle, symbol);
}
void xDlClose(sqlite3_vfs* vfs, void* handle) {
    realVfs(vfs)->xDlClose(realVfs(vfs), handle);
}
int xRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return realVfs(vfs)->xRandomness(realVfs(vfs), size, out);
}
int xSleep(sqlite3_vfs* vfs, int microseconds) {
    return realVfs(vfs)->xSleep(realVfs(vfs), microseconds);
}
int xCurrentTime(sqlite3_vfs* vfs, double* out) {
    return realVfs(vfs)->xCurrentTime(realVfs(vfs), out);
}
int xGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return realVfs(vfs)->xGetLastError(realVfs(vfs), size, out);
}
int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return realVfs(vfs)->xCurrentTimeInt64(realVfs(vfs), out);
}

// Registered once, beside the default layer (never as the default).
void registerLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs layer{};
        layer.iVersion = 2;
        layer.szOsFile = int(sizeof(HookFile)) + base->szOsFile;
        layer.mxPathname = base->mxPathname;
        layer.zName = kName;
        layer.pAppData = base;
        layer.xOpen = xOpen;
        layer.xDelete = xDelete;
        layer.xAccess = xAccess;
        layer.xFullPathname = xFullPathname;
        layer.xDlOpen = xDlOpen;
        layer.xDlError = xDlError;
        layer.xDlSym = xDlSym;
        layer.xDlClose = xDlClose;
        layer.xRandomness = xRandomness;
        layer.xSleep = xSleep;
        layer.xCurrentTime = xCurrentTime;
        layer.xGetLastError = xGetLastError;
        layer.xCurrentTimeInt64 = base->iVersion >= 2 && base->xCurrentTimeInt64 ? xCurrentTimeInt64 : nullptr;
        sqlite3_vfs_register(&layer, 0);
    });
}

} // namespace

void SetHook(std::function<void()> hook) {
    if (hook) registerLayer();
    std::lock_guard lock(gHookMutex);
    gHook = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

std::string Vfs() {
    std::lock_guard lock(gHookMutex);
    return gHook ? kName : std::string();
}

} // namespace SpotStoreSync
