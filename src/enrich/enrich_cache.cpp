/*
 * Answers part requests from a shared cache and hands unknown parts to background threads. A
 * request that misses the cache puts its key in the in-flight set, and only the request that added
 * the key queues a lookup; later ones just hear "pending". Recording an answer fills the cache and
 * frees the key. Cache, in-flight set and queue each have their own lock.
 */
#include "enrich/enrich_cache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "enrich/enrich_lookup.h"
#include "server/server_state.h"

namespace lumo {
namespace {

// Request-driven lookups run on a few workers, so a client asking for
// thousands of parts starts no more than this many tool runs at once; the
// other keys stay pending in the queue until a worker is free.
constexpr std::size_t kLookupWorkers = 4;

struct LookupQueue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::pair<std::string, std::string>> parts;
    std::size_t workers = 0;
};

LookupQueue& lookup_queue() {
    static LookupQueue queue;
    return queue;
}

// Runs for the life of the process: a worker sleeps while the queue is empty and never returns.
void work(LookupQueue& queue) {
    for (;;) {
        std::pair<std::string, std::string> part;
        {
            std::unique_lock guard(queue.lock);
            queue.ready.wait(guard, [&] { return !queue.parts.empty(); });
            part = std::move(queue.parts.front());
            queue.parts.pop_front();
        }
        // Outside the guarded block, so a slow lookup blocks neither the other workers nor
        // requests that are queueing parts.
        enrich_lookup(part.first, part.second);
    }
}

void start_lookup(std::string mpn, std::string lcsc) {
    LookupQueue& queue = lookup_queue();
    std::lock_guard guard(queue.lock);
    queue.parts.emplace_back(std::move(mpn), std::move(lcsc));
    // Threads start on demand, one per queued part up to the limit; with four busy, a fifth part
    // waits in the deque.
    if (queue.workers < kLookupWorkers) {
        ++queue.workers;
        std::thread(work, std::ref(queue)).detach();
    }
    queue.ready.notify_one();
}

}  // namespace

Response enrich_reply(std::string_view query) {
    const auto values = parse_query(query);
    const auto mpn = values.find("mpn");
    if (mpn == values.end() || mpn->second.empty()) return json_reply("{}");
    const auto lcsc_found = values.find("lcsc");
    const std::string lcsc = lcsc_found == values.end() ? "" : lcsc_found->second;
    const std::string key = enrich_key(mpn->second, lcsc);
    {
        std::lock_guard guard(enrich_cache.lock);
        if (enrich_cache.value) {
            const auto stored = enrich_cache.value->find(key);
            if (stored != enrich_cache.value->end()) return json_reply(stored->second);
        }
    }
    bool added;
    {
        std::lock_guard guard(enrich_in_flight.lock);
        if (!enrich_in_flight.value) enrich_in_flight.value.emplace();
        // insert reports whether the key was new, which makes testing and claiming it one step
        // under the lock.
        added = enrich_in_flight.value->insert(key).second;
    }
    if (added) start_lookup(mpn->second, lcsc);
    return json_reply(R"({"pending":true})");
}

// In the opposite order, a request arriving between the two steps would find the key in neither
// place and start a second lookup.
void record_enrichment(const std::string& key, const std::string& answer) {
    {
        std::lock_guard guard(enrich_cache.lock);
        // Without a cache the answer is dropped, but the key is still released below, so a later
        // request can look the part up again.
        if (enrich_cache.value) (*enrich_cache.value)[key] = answer;
    }
    std::lock_guard guard(enrich_in_flight.lock);
    if (enrich_in_flight.value) enrich_in_flight.value->erase(key);
}

void warm_enrichment(const std::vector<std::pair<std::string, std::string>>& parts) {
    for (const auto& [mpn, lcsc] : parts) enrich_lookup(mpn, lcsc);
}

}  // namespace lumo
