#pragma once
// One HTTP POST with libcurl: a fresh client per request, no redirects, TLS
// when the address asks for it.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/error.h"

namespace lumo {

struct HttpSettings {
    long connect_timeout_seconds = 10;  // to set up the connection
    long stall_seconds = 30;            // a transfer slower than 1 byte/s for this long is abandoned
    std::size_t max_body_bytes = 10 * 1024 * 1024;
};

struct HttpReply {
    bool failed = false;           // transport failure or status of 400 and above
    bool body_too_large = false;   // the body passed max_body_bytes
    std::string error;             // libcurl's message when failed
    std::string body;
};

HttpReply http_post(const std::string& url, std::string_view content_type, std::string_view body,
                    const HttpSettings& settings);

}  // namespace lumo
