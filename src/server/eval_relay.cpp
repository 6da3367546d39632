#include "server/eval_relay.h"

#include <charconv>
#include <nlohmann/json.hpp>


namespace lumo {
namespace {

constexpr std::size_t kConsoleLines = 500;

const char* const kAcknowledged = R"({"ok":true})";

nlohmann::json parse_json(std::string_view body) { return nlohmann::json::parse(body, nullptr, false); }

}  // namespace

std::optional<std::uint64_t> parse_eval_id(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t id = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return id;
}

Response queue_snippet(ServerStores& stores, std::string_view body) {
    const auto doc = parse_json(body);
    std::string code;
    if (doc.is_object() && doc.contains("code") && doc["code"].is_string()) code = doc["code"].get<std::string>();
    const std::uint64_t id = stores.next_eval_id.fetch_add(1);
    {
        std::lock_guard guard(stores.eval_queue.lock);
        stores.eval_queue.value.push_back({id, std::move(code)});
    }
    return json_reply(nlohmann::json{{"id", std::to_string(id)}}.dump());
}

Response take_pending_snippet(ServerStores& stores) {
    std::optional<EvalSnippet> snippet;
    {
        std::lock_guard guard(stores.eval_queue.lock);
        if (!stores.eval_queue.value.empty()) {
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
    if (id && !value.is_discarded()) {
        std::lock_guard guard(stores.eval_results.lock);
        stores.eval_results.value[*id] = std::move(value);
    }
    return json_reply(kAcknowledged);
}

Response poll_result(ServerStores& stores, std::string_view id_text) {
    const auto id = parse_eval_id(id_text);
    if (!id) return not_found_reply();
    std::optional<nlohmann::json> result;
    {
        std::lock_guard guard(stores.eval_results.lock);
        const auto found = stores.eval_results.value.find(*id);
        if (found != stores.eval_results.value.end()) result = found->second;
    }
    if (!result) return json_reply(R"({"done":false})");
    return json_reply(nlohmann::json{{"done", true}, {"result", std::move(*result)}}.dump());
}

Response add_console_line(ServerStores& stores, std::string_view body) {
    const auto doc = parse_json(body);
    if (doc.is_discarded()) return json_reply(kAcknowledged);
    const auto text_member = [&](const char* name, const char* fallback) {
        if (doc.is_object() && doc.contains(name) && doc[name].is_string()) return doc[name].get<std::string>();
        return std::string(fallback);
    };
    std::string line = "[" + text_member("level", "log") + "] " + text_member("msg", "");
    std::lock_guard guard(stores.console_lines.lock);
    stores.console_lines.value.push_back(std::move(line));
    while (stores.console_lines.value.size() > kConsoleLines) stores.console_lines.value.pop_front();
    return json_reply(kAcknowledged);
}

Response console_reply(ServerStores& stores) {
    nlohmann::json lines = nlohmann::json::array();
    {
        std::lock_guard guard(stores.console_lines.lock);
        for (const auto& line : stores.console_lines.value) lines.push_back(line);
    }
    return json_reply(nlohmann::json{{"lines", std::move(lines)}}.dump());
}

}  // namespace lumo
