/*
 * Gives the rest of the program libcurl through a table of function pointers filled by name, held
 * in one LazyLibrary for the whole process. Callers go through get(), while bindCurl and initCurl
 * are the steps handed to that library for filling the table and setting curl up.
 */
#include "platform/services/curl_library.h"

#include "platform/core/lazy_library.h"

namespace platform {
namespace {

using Library = LazyLibrary<CurlApi>;

// The chain stops at the first name that fails to bind and returns false, leaving the later
// pointers unbound. A function added to CurlApi needs its own bind here.
bool bindCurl(void* h, CurlApi& a) {
    return Library::bind(h, a.global_init, "curl_global_init") &&
           Library::bind(h, a.easy_init, "curl_easy_init") &&
           Library::bind(h, a.easy_setopt, "curl_easy_setopt") &&
           Library::bind(h, a.easy_getinfo, "curl_easy_getinfo") &&
           Library::bind(h, a.easy_cleanup, "curl_easy_cleanup") &&
           Library::bind(h, a.easy_strerror, "curl_easy_strerror") &&
           Library::bind(h, a.multi_init, "curl_multi_init") &&
           Library::bind(h, a.multi_add_handle, "curl_multi_add_handle") &&
           Library::bind(h, a.multi_remove_handle, "curl_multi_remove_handle") &&
           Library::bind(h, a.multi_perform, "curl_multi_perform") &&
           Library::bind(h, a.multi_info_read, "curl_multi_info_read") &&
           Library::bind(h, a.url, "curl_url") && Library::bind(h, a.url_set, "curl_url_set") &&
           Library::bind(h, a.url_get, "curl_url_get") &&
           Library::bind(h, a.url_cleanup, "curl_url_cleanup") &&
           Library::bind(h, a.free, "curl_free");
}

// Once per process, on the thread of the first use, before any other curl call.
std::string initCurl(const CurlApi& a) {
    // An empty string means success; any other text is the error.
    return a.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? "" : "curl_global_init failed";
}

Library& library() {
    // Built on the first call, and by one thread only even if several arrive together.
    static Library l("libcurl.so.4", "network library unavailable", "network library", bindCurl,
                     initCurl);
    return l;
}

}  // namespace

const CurlApi* CurlLibrary::get() {
    return library().get();
}

void CurlLibrary::useNameForTesting(const char* soname) {
    // Acts on the same object that get() reads, so the name applies to the whole process.
    library().useNameForTesting(soname);
}

}  // namespace platform
