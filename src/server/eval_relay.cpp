/*
 * Carries code snippets from an agent to the page, carries their results back, and keeps a bounded
 * log of console lines. A snippet gets its id as it is queued, leaves the queue when the page
 * takes it, and has its result filed under that id for the agent to poll. The queue, the results
 * and the log each have their own lock, and bodies are parsed before a lock is taken.
 */
#include "server/eval_relay.h"

#include <charconv>
#include <nlohmann/json.hpp>


namespace lumo {
namespace {

// Bounds on what clients can make the server keep: whole lines and bytes of
// console output (each message cut to its own cap), snippets waiting for the
// page, and results waiting for the agent (the oldest dropped first).
constexpr std::size_t kConsoleLines = 500;
constexpr std::size_t kConsoleMessageBytes = 64 * 1024;
// Reached before the line cap when lines are long: 128 lines of 64 KiB fill 8 MiB.
constexpr std::size_t kConsoleBytes = 8 * 1024 * 1024;
constexpr std::size_t kQueuedSnippets = 1000;
constexpr std::size_t kKeptResults = 1000;

const char* const kAcknowledged = R"({"ok":true})";

// With exceptions turned off, bad JSON comes back as a discarded value, for which is_object() is
// false.
nlohmann::json parse_json(std::string_view body) { return nlohmann::json::parse(body, nullptr, false); }

// The first `limit` bytes of valid UTF-8 `text`, cut before a character that
// would not fit whole.
std::string cut_utf8(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Steps back over continuation bytes. With a limit of 4, "abc" plus a two-byte character has
    // its second byte at index 4, so the cut falls at 3. Half a character would make dump() throw
    // in console_reply.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

void keep_result(EvalResults& results, std::uint64_t id, nlohmann::json value) {
    // A repeated id replaces the value but is not entered in arrival again; a second entry would
    // let the older one erase the value too early.
    if (results.by_id.insert_or_assign(id, std::move(value)).second) results.arrival.push_back(id);
    while (results.arrival.size() > kKeptResults) {
        results.by_id.erase(results.arrival.front());
        results.arrival.pop_front();
    }
}

void keep_line(ConsoleLog& log, std::string line) {
    log.bytes += line.size();
    log.lines.push_back(std::move(line));
    while (log.lines.size() > kConsoleLines || log.bytes > kConsoleBytes) {
        // bytes must stay the sum of the kept lines' sizes, so the size is taken off before the
        // line goes.
        log.bytes -= log.lines.front().size();
        log.lines.pop_front();
    }
}

}  // namespace

std::optional<std::uint64_t> parse_eval_id(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // "+7" gives 7, while "+", "++7" and "-7" stop here. Leading zeros pass, so "007" is 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t id = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
    // Only digits get this far, so what fails is overflow: 18446744073709551615 passes, one more
    // does not.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return id;
}

Response queue_snippet(ServerStores& stores, std::string_view body) {
    const auto doc = parse_json(body);
    std::string code;
    if (doc.is_object() && doc.contains("code") && doc["code"].is_string()) code = doc["code"].get<std::string>();
    std::uint64_t id;
    {
        std::lock_guard guard(stores.eval_queue.lock);
        if (stores.eval_queue.value.size() >= kQueuedSnippets)
            return error_reply(429, "too many snippets waiting for the page");
        // Taken under the queue's lock, so snippets wait in id order, and after the cap check, so
        // a refused one uses up no id.
        id = stores.next_eval_id.fetch_add(1);
        stores.eval_queue.value.push_back({id, std::move(code)});
    }
    return json_reply(nlohmann::json{{"id", std::to_string(id)}}.dump());
}

Response take_pending_snippet(ServerStores& stores) {
    std::optional<EvalSnippet> snippet;
    {
        std::lock_guard guard(stores.eval_queue.lock);
        if (!stores.eval_queue.value.empty()) {
            // Taking and removing under one lock means two polls cannot get the same snippet.
            snippet = std::move(stores.eval_queue.value.front());
            stores.eval_queue.value.pop_front();
        }
    }
    if (!snippet) return json_reply("{}");
    return json_reply(nlohmann::json{{"code", snippet->code}, {"id", std::to_string(snippet->id)}}.dump());
}

Response store_result(ServerStores& stores, std::string_view id_text, std::string_view body) {
    const auto id = parse_eval_id(id_text);
    auto value = parse_json(body);
    // An unreadable id or body is dropped yet still acknowledged. A JSON null is a result like
    // others and is kept.
    if (id && !value.is_discarded()) {
        std::lock_guard guard(stores.eval_results.lock);
        keep_result(stores.eval_results.value, *id, std::move(value));
    }
    return json_reply(kAcknowledged);
}

Response poll_result(ServerStores& stores, std::string_view id_text) {
    const auto id = parse_eval_id(id_text);
    if (!id) return not_found_reply();
    std::optional<nlohmann::json> result;
    {
        std::lock_guard guard(stores.eval_results.lock);
        const auto& by_id = stores.eval_results.value.by_id;
        const auto found = by_id.find(*id);
        // Copied rather than removed, so the agent can poll again until keep_result drops it. An
        // id without a stored result reads as not done.
        if (found != by_id.end()) result = found->second;
    }
    if (!result) return json_reply(R"({"done":false})");
    return json_reply(nlohmann::json{{"done", true}, {"result", std::move(*result)}}.dump());
}

Response add_console_line(ServerStores& stores, std::string_view body) {
    const auto doc = parse_json(body);
    if (doc.is_discarded()) return json_reply(kAcknowledged);
    const auto text_member = [&](const char* name, const char* fallback) {
        // contains() has to come first: on a const document, operator[] with a missing key is
        // undefined behaviour.
        if (doc.is_object() && doc.contains(name) && doc[name].is_string()) return doc[name].get<std::string>();
        return std::string(fallback);
    };
    std::string line = cut_utf8("[" + text_member("level", "log") + "] " + text_member("msg", ""), kConsoleMessageBytes);
    std::lock_guard guard(stores.console_lines.lock);
    keep_line(stores.console_lines.value, std::move(line));
    return json_reply(kAcknowledged);
}

Response console_reply(ServerStores& stores) {
    nlohmann::json lines = nlohmann::json::array();
    {
        std::lock_guard guard(stores.console_lines.lock);
        for (const auto& line : stores.console_lines.value.lines) lines.push_back(line);
    }
    return json_reply(nlohmann::json{{"lines", std::move(lines)}}.dump());
}

}  // namespace lumo
