#include "kicad/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace lumo {
namespace {

using Clock = std::chrono::steady_clock;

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

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// One request and where its answer goes.
struct Transfer {
    Easy curl{nullptr, curl_easy_cleanup};
    Download download{nullptr, 0};
    char message[CURL_ERROR_SIZE] = {};
    bool ended = false;
};

void configure(Transfer& t, const std::string& url, std::string_view body, const curl_slist* headers,
               const HttpSettings& settings) {
    CURL* c = t.curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout_seconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, settings.stall_seconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.max_body_bytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t.download);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t.message);
    curl_easy_setopt(c, CURLOPT_PRIVATE, &t);
}

void finish(Transfer& t, CURLcode code, HttpReply& reply) {
    t.ended = true;
    if (code == CURLE_OK) return;
    reply.body.clear();
    if (t.download.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        reply.body_too_large = true;
        return;
    }
    reply.failed = true;
    reply.error = t.message[0] != '\0' ? t.message : curl_easy_strerror(code);
}

// Adds the transfer to `multi`; false (with the reply failed) when it could not be.
bool start_transfer(CURLM* multi, Transfer& t, HttpReply& reply, const std::string& url, std::string_view body,
                    const curl_slist* headers, const HttpSettings& settings) {
    t.download = Download{&reply.body, settings.max_body_bytes};
    t.curl.reset(curl_easy_init());
    if (t.curl) configure(t, url, body, headers, settings);
    if (t.curl && multi && curl_multi_add_handle(multi, t.curl.get()) == CURLM_OK) return true;
    finish(t, CURLE_FAILED_INIT, reply);
    return false;
}

// Marks the transfers that ended since the last call; returns how many did.
std::size_t collect_ended(CURLM* multi, std::vector<Transfer>& transfers, std::vector<HttpReply>& replies) {
    std::size_t ended = 0;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        finish(*t, code, replies[static_cast<std::size_t>(t - transfers.data())]);
        ++ended;
    }
    return ended;
}

}  // namespace

std::vector<HttpReply> http_post_all(const std::vector<std::string>& urls, std::string_view content_type,
                                     std::string_view body, const HttpSettings& settings,
                                     const HttpProgress& progress) {
    initialise_once();
    std::vector<HttpReply> replies(urls.size());
    std::vector<Transfer> transfers(urls.size());
    // The one header we send; "Expect:" stops libcurl from adding its own
    // Expect: 100-continue (and waiting a second for an answer to it) on large bodies.
    const std::string header = "Content-Type: " + std::string(content_type);
    const Headers headers(curl_slist_append(curl_slist_append(nullptr, header.c_str()), "Expect:"), curl_slist_free_all);
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    const auto start = Clock::now();
    const auto deadline = start + settings.deadline;
    std::size_t started = 0, ended = 0, running = 0;
    auto next_progress = start + std::chrono::seconds(1);
    while (ended < urls.size() && Clock::now() < deadline) {
        for (; started < urls.size() && running < std::max<std::size_t>(settings.parallel, 1); ++started) {
            if (start_transfer(multi.get(), transfers[started], replies[started], urls[started], body, headers.get(),
                               settings))
                ++running;
            else
                ++ended;
        }
        int active = 0;
        if (multi) curl_multi_perform(multi.get(), &active);
        const std::size_t just_ended = multi ? collect_ended(multi.get(), transfers, replies) : 0;
        ended += just_ended;
        running -= just_ended;
        const auto now = Clock::now();
        if (now >= next_progress && ended < urls.size() && progress) {
            progress(ended, urls.size(), std::chrono::duration_cast<std::chrono::seconds>(now - start));
            next_progress += std::chrono::seconds(10);
        }
        const auto wait = std::min({deadline, next_progress, now + std::chrono::milliseconds(200)}) - now;
        const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
        if (multi && running > 0) curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::max<long>(0, wait_ms)), nullptr);
    }
    const long limit = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(settings.deadline).count());
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (transfers[i].ended) continue;
        if (transfers[i].curl && multi) curl_multi_remove_handle(multi.get(), transfers[i].curl.get());
        replies[i] = HttpReply{true, false, "no answer within the " + std::to_string(limit) + " s deadline", {}};
    }
    return replies;
}

}  // namespace lumo
