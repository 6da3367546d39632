#include "kicad/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace lumo {
namespace {

struct Download {
    std::string* body;
    std::size_t limit;
    bool too_large = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    const std::size_t bytes = size * count;
    if (download->body->size() + bytes > download->limit) {
        download->too_large = true;
        return 0;  // makes libcurl stop with a write error
    }
    download->body->append(data, bytes);
    return bytes;
}

void initialise_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpReply http_post(const std::string& url, std::string_view content_type, std::string_view body,
                    const HttpSettings& settings) {
    initialise_once();
    HttpReply reply;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        reply.failed = true;
        reply.error = "could not create an HTTP client";
        return reply;
    }
    // The one header we send; "Expect:" stops libcurl from adding its own
    // Expect: 100-continue (and waiting a second for an answer to it) on large bodies.
    const std::string header = "Content-Type: " + std::string(content_type);
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(curl_slist_append(nullptr, header.c_str()), "Expect:"), curl_slist_free_all);
    char message[CURL_ERROR_SIZE] = {};
    Download download{&reply.body, settings.max_body_bytes};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout_seconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, settings.stall_seconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.max_body_bytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return reply;
    reply.body.clear();
    if (download.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        reply.body_too_large = true;
        return reply;
    }
    reply.failed = true;
    reply.error = message[0] != '\0' ? message : curl_easy_strerror(code);
    return reply;
}

}  // namespace lumo
