#pragma once

// libcurl's functions as the mail sender and the web transfers (HttpTransfer) call them, looked up
// in the library at the first use instead of being linked: the programs start without libcurl and the two dozen libraries it
// brings (TLS, Kerberos, LDAP, SSH), whose relocations every start would pay for a mail or a page
// that may never come. Only the header's types are used at build time.

#include <QString>

#include <curl/curl.h>

namespace CurlLibrary {

struct Api {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    // The web transfers drive their easy handle through a multi handle of their own, so that a
    // stop is seen within one short wait and the connections stay for the next transfer.
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
};

// The system's libcurl ("libcurl.so.4", found by the dynamic loader's own search), loaded and
// initialised once, from whichever thread asks first, and kept. Null when it or one of the
// functions is missing, with the reason in `error` ("libcurl could not be loaded: …").
const Api* Get(QString* error = nullptr);

// Loads the library of the given soname and resolves every function into `api`; false with the
// reason when it or a function is missing (the library is then let go). Get() calls it with the
// fixed name; tests give one that is missing.
bool Load(const char* soname, Api& api, QString& error);

} // namespace CurlLibrary
