#pragma once
// The live server's process-wide stores. Each has its own lock, held only for
// one read or update and never together with another store's lock.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace lumo {

// The current board, replaced whole, never edited in place.
struct BoardState {
    std::string name;
    std::string svg;
    std::string meta;  // compact JSON text; may be empty
};

struct EvalSnippet {
    std::uint64_t id = 0;
    std::string code;
};

// A value behind its own lock.
template <class T>
struct Guarded {
    std::mutex lock;
    T value{};
};

// Present from process start.
extern Guarded<std::optional<BoardState>> board_state;
extern Guarded<std::deque<EvalSnippet>> eval_queue;
extern std::atomic<std::uint64_t> next_eval_id;  // 1 at process start

// Absent (empty optional) until the server starts: reads find nothing and
// writes are dropped.
extern Guarded<std::optional<std::map<std::uint64_t, nlohmann::json>>> eval_results;
extern Guarded<std::optional<std::deque<std::string>>> console_lines;
extern Guarded<std::optional<std::map<std::string, std::string>>> enrich_cache;
extern Guarded<std::optional<std::set<std::string>>> enrich_in_flight;

// Creates the four per-server stores empty.
void create_server_stores();

}  // namespace lumo
