#pragma once
// Everything the live server keeps between requests, in one object shared by
// the serving thread and the background threads it starts. Each store has its
// own lock, held only for one read or update and never together with another
// store's lock.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "common/settings.h"
#include "pcb_draw/board_document.h"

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

// A part as enrichment knows it: manufacturer part number and LCSC code (may be empty).
struct PartNumbers {
    std::string mpn;
    std::string lcsc;
};

// A value behind its own lock.
template <class T>
struct Guarded {
    std::mutex lock;
    T value{};
};

// Parts waiting for a lookup worker, and how many workers have been started.
struct LookupQueue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<PartNumbers> parts;
    std::size_t workers = 0;
};

struct ServerStores {
    const Settings settings;  // fixed for the server's life
    const DrawingSource drawing{};  // where loaded boards take KiCad's drawing from, chosen at start
    Guarded<std::optional<BoardState>> board{};
    Guarded<std::deque<EvalSnippet>> eval_queue{};
    std::atomic<std::uint64_t> next_eval_id{1};
    Guarded<std::map<std::uint64_t, nlohmann::json>> eval_results{};
    Guarded<std::deque<std::string>> console_lines{};
    Guarded<std::map<std::string, std::string>> enrich_cache{};  // enrich_key -> answer text
    Guarded<std::set<std::string>> enrich_in_flight{};           // keys queued for or on a worker
    LookupQueue lookups{};
};

// Stores that are never destroyed. Lookup workers and board warm-ups run on
// detached threads that keep using the stores after the request that started
// them, so the program's stores must live until the process ends (it leaves
// with _Exit, never tearing them down under a running thread).
ServerStores& lasting_server_stores(const Settings& settings, const DrawingSource& drawing = {});

}  // namespace lumo
