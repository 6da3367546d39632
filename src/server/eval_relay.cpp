#include "server/eval_relay.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

// Bounds on what clients can make the server keep, by count and by bytes
// (the bytes from the settings): console lines (each message cut to its own
// cap), snippets waiting for the page, and results waiting for the agent
// (the oldest dropped first).
constexpr std::size_t kConsoleLines = 500;
constexpr std::size_t kConsoleMessageBytes = 64 * 1024;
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

// A result is kept as its compact text, which costs its size, not the many
// times that of a parsed document; one larger than all the room for results
// is kept as a note saying so, and never parsed.
std::string result_text(std::string_view body, std::size_t budget) {
    if (body.size() > budget)
        return nlohmann::json{{"error", "result of " + std::to_string(body.size()) + " bytes not kept (at most " +
                                            std::to_string(budget) + ")"}}
            .dump();
    const auto value = parse_json(body);
    return value.is_discarded() ? std::string() : value.dump();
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
    const TextBounds bounds{kQueuedSnippets, stores.settings.snippet_bytes};
    if (body.size() > bounds.bytes)  // its code could never fit: not parsed
        return error_reply(413, "a snippet may take at most " + std::to_string(bounds.bytes) + " bytes");
    const Response full = error_reply(429, "too many snippets waiting for the page");
    const auto doc = parse_json(body);
    std::string code;
    if (doc.is_object() && doc.contains("code") && doc["code"].is_string()) code = doc["code"].get<std::string>();
    std::uint64_t id;
    {
        std::lock_guard guard(stores.eval_queue.lock);
        if (!fits(stores.eval_queue.value, code.size(), bounds)) return full;
        id = stores.next_eval_id.fetch_add(1);
        keep(stores.eval_queue.value, {id, std::move(code)}, bounds);
    }
    return json_reply(nlohmann::json{{"id", std::to_string(id)}}.dump());
}

Response take_pending_snippet(ServerStores& stores) {
    std::optional<LoggedText> snippet;
    {
        std::lock_guard guard(stores.eval_queue.lock);
        snippet = take_oldest(stores.eval_queue.value);
    }
    if (!snippet) return json_reply("{}");
    return json_reply(nlohmann::json{{"code", snippet->text}, {"id", std::to_string(snippet->id)}}.dump());
}

Response store_result(ServerStores& stores, std::string_view id_text, std::string_view body) {
    const auto id = parse_eval_id(id_text);
    if (!id) return json_reply(kAcknowledged);
    const std::size_t budget = stores.settings.result_bytes;
    std::string text = result_text(body, budget);
    if (!text.empty()) {
        std::lock_guard guard(stores.eval_results.lock);
        keep(stores.eval_results.value, {*id, std::move(text)}, {kKeptResults, budget});
    }
    return json_reply(kAcknowledged);
}

Response poll_result(ServerStores& stores, std::string_view id_text) {
    const auto id = parse_eval_id(id_text);
    if (!id) return not_found_reply();
    std::string answer = R"({"done":true,"result":)";
    {
        std::lock_guard guard(stores.eval_results.lock);
        const LoggedText* result = find_entry(stores.eval_results.value, *id);
        if (!result) return json_reply(R"({"done":false})");
        answer += result->text;
    }
    answer += '}';
    return json_reply(std::move(answer));
}

Response add_console_line(ServerStores& stores, std::string_view body) {
    const TextBounds bounds{kConsoleLines, stores.settings.console_bytes};
    if (body.size() > bounds.bytes) return json_reply(kAcknowledged);  // not parsed: dropped as a line that cannot be read
    const auto doc = parse_json(body);
    if (doc.is_discarded()) return json_reply(kAcknowledged);
    const auto text_member = [&](const char* name, const char* fallback) {
        if (doc.is_object() && doc.contains(name) && doc[name].is_string()) return doc[name].get<std::string>();
        return std::string(fallback);
    };
    std::string line = cut_utf8("[" + text_member("level", "log") + "] " + text_member("msg", ""), kConsoleMessageBytes);
    std::lock_guard guard(stores.console_lines.lock);
    keep(stores.console_lines.value, {0, std::move(line)}, bounds);
    return json_reply(kAcknowledged);
}

Response console_reply(ServerStores& stores) {
    nlohmann::json lines = nlohmann::json::array();
    {
        std::lock_guard guard(stores.console_lines.lock);
        for (const auto& line : stores.console_lines.value.entries) lines.push_back(line.text);
    }
    return json_reply(nlohmann::json{{"lines", std::move(lines)}}.dump());
}

}  // namespace lumo
