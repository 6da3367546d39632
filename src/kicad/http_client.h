#pragma once
// HTTP POSTs of one body to several addresses with libcurl: a few at a time,
// no redirects, TLS when the address asks for it, and one deadline for all.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace lumo {

struct HttpSettings {
    long connect_timeout_seconds = 5;   // to set up the connection
    long stall_seconds = 30;            // a transfer slower than 1 byte/s for this long is abandoned
    std::size_t max_body_bytes = 10 * 1024 * 1024;
    std::size_t parallel = 4;           // requests under way at once
    std::chrono::milliseconds deadline{60000};  // for all requests together
};

struct HttpReply {
    bool failed = false;           // transport failure, status of 400 and above, or past the deadline
    bool body_too_large = false;   // the body passed max_body_bytes
    std::string error;             // libcurl's message when failed
    std::string body;
};

// Called while the requests are under way: how many have ended and for how
// long they have been waited for, first after one second, then every ten.
using HttpProgress = std::function<void(std::size_t ended, std::size_t total, std::chrono::seconds waited)>;

// One reply per address, in the order of `urls`, whatever order they end in.
std::vector<HttpReply> http_post_all(const std::vector<std::string>& urls, std::string_view content_type,
                                     std::string_view body, const HttpSettings& settings,
                                     const HttpProgress& progress);

}  // namespace lumo
