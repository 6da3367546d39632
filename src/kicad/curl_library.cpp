/*
 * Loads libcurl at run time and fills a table of function pointers that callers use in place of
 * linked functions. The first call opens the library, resolves each name and runs the global
 * initialisation; the outcome, success or error, is kept for later calls.
 */
#include "kicad/curl_library.h"

#include <dlfcn.h>

#include <string>

namespace lumo {
namespace {

constexpr const char* kLibrary = "libcurl.so.4";

// Sets `slot` to the library's function `name`; false when it has none.
template <class Function>
bool bind(void* library, Function& slot, const char* name, std::string& missing) {
    // dlsym returns an untyped address, so nothing checks the signature: the slot's type must
    // match the function named.
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    if (!slot) missing = name;
    return slot != nullptr;
}

Result<const CurlLibrary*> open_curl() {
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return Error{"cannot load " + std::string(kLibrary), {::dlerror()}};
    // Static because callers keep a pointer to it; the library is not closed after success, so its
    // functions stay valid.
    static CurlLibrary curl{};
    CURLcode (*global_init)(long) = nullptr;
    std::string missing;
    // The && chain stops at the first name not found, so `missing` holds exactly that name for the
    // error.
    const bool complete =
        bind(library, global_init, "curl_global_init", missing) && bind(library, curl.easy_init, "curl_easy_init", missing) &&
        bind(library, curl.easy_setopt, "curl_easy_setopt", missing) &&
        bind(library, curl.easy_getinfo, "curl_easy_getinfo", missing) &&
        bind(library, curl.easy_strerror, "curl_easy_strerror", missing) &&
        bind(library, curl.easy_cleanup, "curl_easy_cleanup", missing) &&
        bind(library, curl.slist_append, "curl_slist_append", missing) &&
        bind(library, curl.slist_free_all, "curl_slist_free_all", missing) &&
        bind(library, curl.multi_init, "curl_multi_init", missing) &&
        bind(library, curl.multi_add_handle, "curl_multi_add_handle", missing) &&
        bind(library, curl.multi_remove_handle, "curl_multi_remove_handle", missing) &&
        bind(library, curl.multi_perform, "curl_multi_perform", missing) &&
        bind(library, curl.multi_poll, "curl_multi_poll", missing) &&
        bind(library, curl.multi_info_read, "curl_multi_info_read", missing) &&
        bind(library, curl.multi_cleanup, "curl_multi_cleanup", missing);
    if (!complete) return Error{std::string(kLibrary) + " has no " + missing, {}};
    // Must precede the use of any other libcurl function, hence before the table is handed out.
    global_init(CURL_GLOBAL_DEFAULT);
    return static_cast<const CurlLibrary*>(&curl);
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
    // Initialisation of a local static runs once even when threads arrive together. A failed load
    // is remembered too and not retried.
    static const Result<const CurlLibrary*> loaded = open_curl();
    return loaded;
}

}  // namespace lumo
