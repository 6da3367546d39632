/*
 * Defines the process-wide stores; four of them hold no value until create_server_stores runs,
 * locking one at a time.
 */
#include "server/server_state.h"

namespace lumo {

Guarded<std::optional<BoardState>> board_state;
Guarded<std::deque<EvalSnippet>> eval_queue;
std::atomic<std::uint64_t> next_eval_id{1};
Guarded<std::optional<std::map<std::uint64_t, nlohmann::json>>> eval_results;
Guarded<std::optional<std::deque<std::string>>> console_lines;
Guarded<std::optional<std::map<std::string, std::string>>> enrich_cache;
Guarded<std::optional<std::set<std::string>>> enrich_in_flight;

namespace {

template <class T>
void create(Guarded<std::optional<T>>& store) {
    std::lock_guard guard(store.lock);
    // Replaces whatever the store held, so a second call to create_server_stores empties all four
    // again.
    store.value.emplace();
}

}  // namespace

void create_server_stores() {
    create(eval_results);
    create(console_lines);
    create(enrich_cache);
    create(enrich_in_flight);
}

}  // namespace lumo
