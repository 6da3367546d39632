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
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>


#include "common/settings.h"
#include "http/http_server.h"
#include "pcb_draw/board_document.h"
#include "server/access_token.h"
#include "server/recent_cache.h"
#include "server/text_log.h"

namespace lumo {

// A schematic shown beside the board: its drawing and compact metadata JSON.
struct SchematicState {
    std::string svg;
    std::string meta;
};

// The current board as GET /state answers it, replaced whole, never edited
// in place: its text is made once per board and shared by every answer.
struct BoardState {
    std::string name;
    std::shared_ptr<const std::string> body;  // {"name":…,"svg":…,"meta":…[,"sch":{"svg":…,"meta":…}]}
    std::size_t board_part = 0;               // the length of `body` before the schematic (or the closing brace)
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

// A POST /load waiting for the loading thread.
struct LoadJob {
    std::string query;
    std::string body;
    Reply reply;
};

// Loads are drawn one at a time on a thread of their own: the one being
// drawn, and the newest posted since (a newer post answers the one it
// replaces at once).
struct LoadQueue {
    std::mutex lock;
    std::condition_variable ready;
    std::optional<LoadJob> waiting;
    bool started = false;  // the loading thread runs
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
    Access access{};  // the token that drives the page, and whether it is needed (set before serving)
    Guarded<std::optional<BoardState>> board{};
    Guarded<TextLog> eval_queue{};  // snippets by id, waiting for the page
    std::atomic<std::uint64_t> next_eval_id{1};
    std::atomic<std::uint64_t> board_version{0};  // raised on every load, for pages watching for a new board
    Guarded<TextLog> eval_results{};  // results by id: compact JSON texts
    Guarded<TextLog> console_lines{};  // without ids
    Guarded<RecentCache> enrich_cache{};  // enrich_key -> answer text
    Guarded<std::set<std::string>> enrich_in_flight{};  // keys queued for or on a worker
    LookupQueue lookups{};
    LoadQueue loads{};
};

// Stores that are never destroyed, with the settings' access token or a new
// one. Lookup workers run on detached threads
// that keep using the stores after the request that started them, so the
// program's stores must live until the process ends (it leaves with _Exit,
// never tearing them down under a running thread).
ServerStores& lasting_server_stores(const Settings& settings, const DrawingSource& drawing = {});

}  // namespace lumo
