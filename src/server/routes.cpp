#include "server/routes.h"

#include <nlohmann/json.hpp>

#include "common/assets.h"
#include "common/file_io.h"
#include "common/json_writer.h"
#include "server/enrich_cache.h"
#include "server/eval_relay.h"
#include "server/json_depth.h"
#include "server/load_board.h"
#include "server/load_schematic.h"
#include "server/server_stores.h"
#include "server/state_text.h"

namespace lumo {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string form_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Checked only once all bytes are decoded, because one character can span several escapes, as
    // in "%C3%A9".
    return to_valid_utf8(bytes);
}

Response static_reply(std::string_view type, std::string_view body) {
    return Response{200, std::string(type), std::string(body)};
}

// The current board's text, shared with every other answer of it, or "{}".
Response state_reply(ServerStores& stores) {
    std::lock_guard guard(stores.board.lock);
    if (!stores.board.value) return json_reply("{}");
    Response reply = json_reply("");
    reply.shared_body = stores.board.value->body;
    return reply;
}

// A member of another type counts as missing, so a numeric "name" yields the fallback instead of a
// type exception.
std::string string_member(const nlohmann::json& doc, const char* name, std::string fallback) {
    if (doc.is_object()) {
        const auto found = doc.find(name);
        if (found != doc.end() && found->is_string()) return found->get<std::string>();
    }
    return fallback;
}

// A board text starts with "(kicad_pcb" after white space.
bool is_board_text(std::string_view body) {
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && body.substr(start).starts_with("(kicad_pcb");
}

// {"ok":true}, with "warnings" naming the sub-sheets that were not posted.
Response ok_reply(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return json_reply(R"({"ok":true})");
    JsonWriter w;
    w.begin_object();
    w.key("ok");
    w.boolean(true);
    w.key("warnings");
    w.begin_array();
    for (const std::string& warning : warnings) w.string(warning);
    w.end_array();
    w.end_object();
    return json_reply(std::move(w.out));
}

Response board_reply(ServerStores& stores, const std::string& name, std::string_view board_text,
                     std::optional<SchematicState> schematic = std::nullopt,
                     const std::vector<std::string>& warnings = {}) {
    // A failed load is answered with 422 and its own message, and the warnings collected for the
    // schematic are then left out.
    const auto failed = load_board(stores, name, board_text, std::move(schematic));
    if (failed) return error_reply(422, failed->message);
    return ok_reply(warnings);
}

// "kicadSch" with "sheets", the sub-sheets' texts by file name, drawn;
// nothing without it, or why its root is not a schematic.
Result<std::optional<SchematicState>> posted_schematic(const nlohmann::json& doc, std::vector<std::string>& warnings) {
    const auto root = doc.find("kicadSch");
    if (root == doc.end() || !root->is_string()) return std::optional<SchematicState>();
    PostedSchematic posted{root->get<std::string>(), {}};
    const auto sheets = doc.find("sheets");
    if (sheets != doc.end() && sheets->is_object())
        for (const auto& [file, text] : sheets->items())
            if (text.is_string()) posted.sheets.emplace(file, text.get<std::string>());
    auto drawn = render_posted_schematic(posted, warnings);
    if (!drawn.ok()) return drawn.error();
    return std::optional<SchematicState>(std::move(drawn.value()));
}

// A board text to render (posted bare, named by ?name=, or as "kicadPcb"),
// with or without a schematic ("kicadSch" and its "sheets"), a schematic
// alone to show beside the current board, or a client's own drawing and
// metadata. Anything else leaves the board.
Response load_reply(ServerStores& stores, std::string_view query, std::string_view body) {
    if (is_board_text(body)) {
        const auto values = parse_query(query);
        const auto name = values.find("name");
        return board_reply(stores, name == values.end() || name->second.empty() ? "board" : name->second, body);
    }
    const auto doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object()) return error_reply(400, "expected a JSON object or a .kicad_pcb board text");
    std::vector<std::string> warnings;
    auto posted = posted_schematic(doc, warnings);
    if (!posted.ok()) return error_reply(422, "kicadSch: " + posted.error().message);
    std::optional<SchematicState> schematic = std::move(posted.value());
    if (doc.contains("kicadPcb") && doc["kicadPcb"].is_string())
        return board_reply(stores, string_member(doc, "name", "board"), doc["kicadPcb"].get<std::string>(),
                           std::move(schematic), warnings);
    if (schematic) {
        attach_schematic(stores, string_member(doc, "name", "board"), *schematic);
        return ok_reply(warnings);
    }
    make_current(stores, board_state(string_member(doc, "name", ""), string_member(doc, "svg", ""),
                                     doc.contains("meta") ? doc["meta"].dump() : "{}"));
    return json_reply(R"({"ok":true})");
}

// The app page; opened at an address with the access token, it also gets
// the cookie that carries the token on the page's own requests.
Response page_reply(const ServerStores& stores, std::string_view query) {
    Response page = static_reply("text/html; charset=utf-8", app_page());
    if (auto cookie = token_cookie(query, stores.access)) page.headers.push_back(std::move(*cookie));
    return page;
}

// Reads the atomic counter alone, so frequent polling does not wait for the board's lock.
Response version_reply(const ServerStores& stores) {
    return json_reply(R"({"version":)" + std::to_string(stores.board_version.load()) + "}");
}

// The routes besides /load that read a JSON body.
bool reads_json(std::string_view path) {
    return path == "/eval" || path == "/console" || (path.starts_with("/eval/") && path.ends_with("/result"));
}

Response too_deep() {
    return error_reply(400, "JSON nested deeper than " + std::to_string(kJsonDepthLimit) + " levels");
}

}  // namespace

Response json_reply(std::string body) { return Response{200, "application/json", std::move(body)}; }

Response answer_load(ServerStores& stores, std::string_view query, std::string_view body) {
    if (!is_board_text(body) && json_depth(body) > kJsonDepthLimit) return too_deep();  // a bare board is not JSON
    return load_reply(stores, query, body);
}

Response error_reply(int status, std::string reason) {
    // Serialized by the JSON library, so quotes and backslashes in the reason are escaped.
    return Response{status, "application/json", nlohmann::json{{"error", std::move(reason)}, {"ok", false}}.dump()};
}

Response not_found_reply() { return Response{404, "application/json", R"({"error":"not found"})"}; }

std::map<std::string, std::string> parse_query(std::string_view query) {
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    // Runs at least once, so an empty query gives one entry with an empty key and value.
    while (true) {
        const std::size_t end = query.find('&', start);
        const std::string_view piece = query.substr(start, end == std::string_view::npos ? query.npos : end - start);
        const std::size_t equals = piece.find('=');
        const std::string_view key = piece.substr(0, equals);
        // Splits at the first "=" only, so "a=b=c" gives "a" the value "b=c"; a piece without "="
        // gets an empty value. Keys are stored undecoded.
        values[std::string(key)] = equals == std::string_view::npos ? "" : form_decode(piece.substr(equals + 1));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return values;
}

Response route_request(ServerStores& stores, std::string_view method, std::string_view path, std::string_view query,
                       std::string_view body) {
    const bool get = method == "GET", post = method == "POST";
    if (get && (path == "/" || path == "/index.html")) return page_reply(stores, query);
    if (get && path == "/viewer.js") return static_reply("application/javascript", viewer_script());
    if (get && path == "/favicon.svg") return static_reply("image/svg+xml", favicon_svg());
    if (get && path == "/state") return state_reply(stores);
    if (get && path == "/state/version") return version_reply(stores);
    if (get && path == "/enrich") return enrich_reply(stores, query);
    if (get && path == "/eval/pending") return take_pending_snippet(stores);
    if (get && path == "/console") return console_reply(stores);
    if (post && path == "/load") return answer_load(stores, query, body);
    if (post && reads_json(path) && json_depth(body) > kJsonDepthLimit) return too_deep();
    if (post && path == "/eval") return queue_snippet(stores, body);
    if (post && path == "/console") return add_console_line(stores, body);
    if (post && path == "/shutdown") {
        Response stopping = json_reply(R"({"ok":true})");
        stopping.stop_after = true;
        return stopping;
    }
    if (path.starts_with("/eval/")) {
        const std::string_view rest = path.substr(6);
        if (post && rest.ends_with("/result")) return store_result(stores, rest.substr(0, rest.size() - 7), body);
        return poll_result(stores, rest);
    }
    return not_found_reply();
}

}  // namespace lumo
