#pragma once
// libcurl, opened the first time a request is made instead of being linked:
// runs that draw the board themselves or plot with kicad-cli never load it,
// nor the thirty-odd libraries it brings, and start that much sooner.
#include <curl/curl.h>

#include "common/error.h"

namespace lumo {

// The functions of libcurl the HTTP client calls.
struct CurlLibrary {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    void (*easy_cleanup)(CURL*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
};

// The library, opened and globally initialised once (later calls give the
// same answer); an error naming what is missing when it cannot be opened.
Result<const CurlLibrary*> curl_library();

}  // namespace lumo
