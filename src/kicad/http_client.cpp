/*
 * Drives several POSTs from one thread through libcurl's multi interface. http_post_all keeps up
 * to settings.parallel transfers running, lets libcurl move data, harvests the ended ones and
 * refills the free slots until all have ended or the deadline passes. Each Transfer writes
 * straight into the reply of the same index, so neither vector may be resized while handles are
 * live. Whatever has not ended at the deadline is detached and reported as failed.
 */
#include "kicad/http_client.h"

#include <algorithm>
#include <memory>

#include "kicad/curl_library.h"

namespace lumo {
namespace {

using Clock = std::chrono::steady_clock;

struct Download {
    std::string* body;
    std::size_t limit;
    bool too_large = false;
};

// libcurl's write callback, called for each received chunk. A body of exactly the limit is
// accepted; the first chunk that would pass it is refused whole.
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

using Easy = std::unique_ptr<CURL, void (*)(CURL*)>;
using Headers = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

// One request and where its answer goes.
struct Transfer {
    Easy curl{nullptr, nullptr};
    Download download{nullptr, 0};
    // libcurl writes into this buffer during the transfer, so it must live as long as the handle
    // uses it.
    char message[CURL_ERROR_SIZE] = {};
    bool ended = false;
};

void configure(const CurlLibrary& api, Transfer& t, const std::string& url, std::string_view body, const curl_slist* headers,
               const HttpSettings& settings) {
    CURL* c = t.curl.get();
    api.easy_setopt(c, CURLOPT_URL, url.c_str());
    api.easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data, so the caller's body must outlive the
    // transfer. The size is set separately because a string_view need not end in a null.
    api.easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    api.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    api.easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // Makes a status of 400 or above end as an error instead of delivering the error page as a
    // body.
    api.easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings.connect_timeout_seconds);
    api.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, settings.stall_seconds);
    // Refuses early when the server announces a larger size; collect catches bodies whose size was
    // not announced.
    api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.max_body_bytes));
    api.easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    api.easy_setopt(c, CURLOPT_WRITEDATA, &t.download);
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, t.message);
    // Lets collect_ended get from a bare easy handle back to its Transfer.
    api.easy_setopt(c, CURLOPT_PRIVATE, &t);
}

void finish(const CurlLibrary& api, Transfer& t, CURLcode code, HttpReply& reply) {
    t.ended = true;
    if (code == CURLE_OK) return;
    // Drops a partial body, so that only a successful reply carries one.
    reply.body.clear();
    // Tested before the general failure, because a refusal by collect reaches here as a plain
    // write error.
    if (t.download.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        reply.body_too_large = true;
        return;
    }
    reply.failed = true;
    reply.error = t.message[0] != '\0' ? t.message : api.easy_strerror(code);
}

// Adds the transfer to `multi`; false (with the reply failed) when it could not be.
bool start_transfer(const CurlLibrary& api, CURLM* multi, Transfer& t, HttpReply& reply, const std::string& url, std::string_view body,
                    const curl_slist* headers, const HttpSettings& settings) {
    t.download = Download{&reply.body, settings.max_body_bytes};
    t.curl = Easy(api.easy_init(), api.easy_cleanup);
    if (t.curl) configure(api, t, url, body, headers, settings);
    if (t.curl && multi && api.multi_add_handle(multi, t.curl.get()) == CURLM_OK) return true;
    // Also sets ended, so the deadline pass in http_post_all leaves this reply's message alone.
    finish(api, t, CURLE_FAILED_INIT, reply);
    return false;
}

// Marks the transfers that ended since the last call; returns how many did.
std::size_t collect_ended(const CurlLibrary& api, CURLM* multi, std::vector<Transfer>& transfers, std::vector<HttpReply>& replies) {
    std::size_t ended = 0;
    int left = 0;
    while (CURLMsg* msg = api.multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        api.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Read before the handle is removed, since removal invalidates msg.
        const CURLcode code = msg->data.result;
        api.multi_remove_handle(multi, msg->easy_handle);
        finish(api, *t, code, replies[static_cast<std::size_t>(t - transfers.data())]);
        ++ended;
    }
    return ended;
}

}  // namespace

std::vector<HttpReply> http_post_all(const std::vector<std::string>& urls, std::string_view content_type,
                                     std::string_view body, const HttpSettings& settings,
                                     const HttpProgress& progress) {
    std::vector<HttpReply> replies(urls.size());
    const auto library = curl_library();
    if (!library.ok()) {
        for (HttpReply& reply : replies) reply = HttpReply{true, false, library.error().message, {}};
        return replies;
    }
    const CurlLibrary& api = *library.value();
    std::vector<Transfer> transfers(urls.size());
    // The one header we send; "Expect:" stops libcurl from adding its own
    // Expect: 100-continue (and waiting a second for an answer to it) on large bodies.
    const std::string header = "Content-Type: " + std::string(content_type);
    const Headers headers(api.slist_append(api.slist_append(nullptr, header.c_str()), "Expect:"), api.slist_free_all);
    const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(api.multi_init(), api.multi_cleanup);
    const auto start = Clock::now();
    const auto deadline = start + settings.deadline;
    std::size_t started = 0, ended = 0, running = 0;
    auto next_progress = start + std::chrono::seconds(1);
    while (ended < urls.size() && Clock::now() < deadline) {
        // At least one slot is kept, as a parallel of 0 would start nothing. A transfer that
        // cannot start takes no slot, so without a multi handle this loop fails every address in
        // one pass.
        for (; started < urls.size() && running < std::max<std::size_t>(settings.parallel, 1); ++started) {
            if (start_transfer(api, multi.get(), transfers[started], replies[started], urls[started], body, headers.get(),
                               settings))
                ++running;
            else
                ++ended;
        }
        int active = 0;
        if (multi) api.multi_perform(multi.get(), &active);
        const std::size_t just_ended = multi ? collect_ended(api, multi.get(), transfers, replies) : 0;
        ended += just_ended;
        running -= just_ended;
        const auto now = Clock::now();
        if (now >= next_progress && ended < urls.size() && progress) {
            progress(ended, urls.size(), std::chrono::duration_cast<std::chrono::seconds>(now - start));
            next_progress += std::chrono::seconds(10);
        }
        // Sleeps until the nearest of deadline, next report and 200 ms: at 0.95 s with a report
        // due at 1 s, that is 50 ms. A time already past becomes 0, as multi_poll takes no
        // negative time-out.
        const auto wait = std::min({deadline, next_progress, now + std::chrono::milliseconds(200)}) - now;
        const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
        if (multi && running > 0) api.multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::max<long>(0, wait_ms)), nullptr);
    }
    const long limit = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(settings.deadline).count());
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (transfers[i].ended) continue;
        // multi is declared after transfers and so destroyed first; its handles have to be
        // detached by then.
        if (transfers[i].curl && multi) api.multi_remove_handle(multi.get(), transfers[i].curl.get());
        replies[i] = HttpReply{true, false, "no answer within the " + std::to_string(limit) + " s deadline", {}};
    }
    return replies;
}

}  // namespace lumo
