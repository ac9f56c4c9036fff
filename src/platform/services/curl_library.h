// libcurl, loaded on first use instead of at process start: the library and its twenty-odd
// dependencies cost the dynamic loader tens of milliseconds before main, and nothing needs
// them before the first download. <curl/curl.h> is included for its types and constants only;
// every call goes through the table below. Loading and curl_global_init happen once, on the
// thread of the first use (the main thread: downloads and Url run there).
#pragma once

#include <curl/curl.h>

namespace platform {

// The libcurl functions the services call.
struct CurlApi {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* easy);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLU* (*url)();
    CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* content, unsigned int flags);
    CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** content, unsigned int flags);
    void (*url_cleanup)(CURLU* url);
    void (*free)(void* p);
};

class CurlLibrary {
  public:
    // The loaded library, or nullptr when it cannot be loaded (logged once as a warning).
    static const CurlApi* get();

    // Tests: load the library under another name from the next get() on ("" for the real
    // one). A table handed out before stays valid.
    static void useNameForTesting(const char* soname);
};

}  // namespace platform
