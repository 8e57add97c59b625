/*
 * Finds libcurl at run time and hands its functions out as a table of pointers. Get runs Load and
 * curl's global initialisation once per process and keeps the outcome, good or bad, in statics
 * that later calls read. Load fills a table of its own and copies it to the caller only when each
 * function was found.
 */
#include "common/platform/CurlLibrary.h"

#include "common/platform/Logging.h"

#include <dlfcn.h>

#include <mutex>

namespace CurlLibrary {

namespace {

QString loadError(const QString& reason) {
    return QStringLiteral("libcurl could not be loaded: ") + reason;
}

// F is deduced from the Api field, so the untyped address from dlsym takes the signature that
// curl's header declares.
template <typename F>
bool resolve(void* handle, const char* name, F& function, QString& error) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (function) return true;
    error = loadError(QStringLiteral("%1 is missing").arg(QLatin1String(name)));
    return false;
}

} // namespace

bool Load(const char* soname, Api& api, QString& error) {
    // By soname only: the dynamic loader's search of the system's folders, never a path.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = loadError(why ? QString::fromLocal8Bit(why) : QString::fromLatin1(soname));
        return false;
    }
    Api found;
    // The chain stops at the first missing function, so the error names that one and no later
    // lookup overwrites it.
    const bool all = resolve(handle, "curl_global_init", found.global_init, error) &&
                     resolve(handle, "curl_easy_init", found.easy_init, error) &&
                     resolve(handle, "curl_easy_setopt", found.easy_setopt, error) &&
                     resolve(handle, "curl_easy_perform", found.easy_perform, error) &&
                     resolve(handle, "curl_easy_getinfo", found.easy_getinfo, error) &&
                     resolve(handle, "curl_easy_cleanup", found.easy_cleanup, error) &&
                     resolve(handle, "curl_easy_strerror", found.easy_strerror, error) &&
                     resolve(handle, "curl_slist_append", found.slist_append, error) &&
                     resolve(handle, "curl_slist_free_all", found.slist_free_all, error) &&
                     resolve(handle, "curl_multi_init", found.multi_init, error) &&
                     resolve(handle, "curl_multi_add_handle", found.multi_add_handle, error) &&
                     resolve(handle, "curl_multi_remove_handle", found.multi_remove_handle, error) &&
                     resolve(handle, "curl_multi_perform", found.multi_perform, error) &&
                     resolve(handle, "curl_multi_poll", found.multi_poll, error) &&
                     resolve(handle, "curl_multi_info_read", found.multi_info_read, error) &&
                     resolve(handle, "curl_multi_cleanup", found.multi_cleanup, error) &&
                     resolve(handle, "curl_multi_wakeup", found.multi_wakeup, error);
    if (!all) {
        // No pointer into the library has reached the caller yet, so it can go. After a success
        // the handle stays open, as closing it could leave the pointers in api dangling.
        dlclose(handle);
        return false;
    }
    api = found;
    return true;
}

const Api* Get(QString* error) {
    // Kept for the program's life: a sender's worker may still be inside it at exit, and
    // libcurl's own global state is never cleaned up.
    static Api api;
    static QString failure;
    static bool loaded = false;
    static std::once_flag once;
    // Threads that arrive during the first load wait here until it ends, so the plain statics are
    // complete before they are read. A failure is kept too: the load is not tried again.
    std::call_once(once, [] {
        loaded = Load("libcurl.so.4", api, failure);
        if (loaded && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            loaded = false;
            failure = loadError(QStringLiteral("its initialisation failed"));
        }
        if (!loaded) qCWarning(lcPlatform) << failure;
    });
    if (!loaded && error) *error = failure;
    return loaded ? &api : nullptr;
}

} // namespace CurlLibrary
