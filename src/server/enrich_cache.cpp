#include "server/enrich_cache.h"

#include <thread>

#include "enrich/enrich_lookup.h"

namespace lumo {
namespace {

// Request-driven lookups run on a few workers, so a client asking for
// thousands of parts starts no more than this many tool runs at once; the
// other parts stay pending in the queue until a worker is free.
constexpr std::size_t kLookupWorkers = 4;

// Stores the answer (the cache first, then the key leaves the in-flight set,
// so a client never sees the part neither pending nor answered).
void look_up_and_record(ServerStores& stores, const PartNumbers& part) {
    const std::string answer = enrich_lookup(part.mpn, stores.settings);
    const std::string key = enrich_key(part.mpn, part.lcsc);
    {
        std::lock_guard guard(stores.enrich_cache.lock);
        remember(stores.enrich_cache.value, key, answer);
    }
    std::lock_guard guard(stores.enrich_in_flight.lock);
    stores.enrich_in_flight.value.erase(key);
}

void work(ServerStores& stores) {
    LookupQueue& queue = stores.lookups;
    for (;;) {
        PartNumbers part;
        {
            std::unique_lock guard(queue.lock);
            queue.ready.wait(guard, [&] { return !queue.parts.empty(); });
            part = std::move(queue.parts.front());
            queue.parts.pop_front();
        }
        look_up_and_record(stores, part);
    }
}

// Queues a lookup of `part` for a worker unless one is queued or under way;
// true when it was queued. Past the settings' pending_lookups the oldest part
// waiting is dropped: it is no longer pending, and a later request for it
// queues it again.
bool start_lookup(ServerStores& stores, PartNumbers part) {
    const std::string key = enrich_key(part.mpn, part.lcsc);
    {
        std::lock_guard guard(stores.enrich_in_flight.lock);
        if (!stores.enrich_in_flight.value.insert(key).second) return false;
    }
    std::optional<PartNumbers> dropped;
    {
        LookupQueue& queue = stores.lookups;
        std::lock_guard guard(queue.lock);
        queue.parts.push_back(std::move(part));
        if (queue.parts.size() > stores.settings.pending_lookups) {
            dropped = std::move(queue.parts.front());
            queue.parts.pop_front();
        }
        if (queue.workers < kLookupWorkers) {
            ++queue.workers;
            std::thread(work, std::ref(stores)).detach();
        }
        queue.ready.notify_one();
    }
    if (dropped) {
        std::lock_guard guard(stores.enrich_in_flight.lock);
        stores.enrich_in_flight.value.erase(enrich_key(dropped->mpn, dropped->lcsc));
    }
    return true;
}

}  // namespace

std::string enrich_key(const std::string& mpn, const std::string& lcsc) { return mpn + "|" + lcsc; }

Response enrich_reply(ServerStores& stores, std::string_view query) {
    const auto values = parse_query(query);
    const auto mpn = values.find("mpn");
    if (mpn == values.end() || mpn->second.empty()) return json_reply("{}");
    const auto lcsc_found = values.find("lcsc");
    PartNumbers part{mpn->second, lcsc_found == values.end() ? "" : lcsc_found->second};
    const std::string key = enrich_key(part.mpn, part.lcsc);
    {
        std::lock_guard guard(stores.enrich_cache.lock);
        if (auto stored = recall(stores.enrich_cache.value, key)) return json_reply(std::move(*stored));
    }
    start_lookup(stores, std::move(part));
    return json_reply(R"({"pending":true})");
}

void warm_enrichment(ServerStores& stores, const std::vector<PartNumbers>& parts) {
    for (const PartNumbers& part : parts) start_lookup(stores, part);
}

}  // namespace lumo
