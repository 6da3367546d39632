/*
 * Decodes brace escapes in one pass from left to right. A closed group found in the table, with no
 * markup sign before it, becomes its character; another group keeps its braces, and its inside is
 * decoded by a recursive call.
 */
#include "sexpr/kicad_names.h"

#include <utility>

namespace lumo {
namespace {

constexpr std::pair<std::string_view, std::string_view> kEscapes[] = {
    {"dblquote", "\""}, {"quote", "'"}, {"lt", "<"},    {"gt", ">"},     {"backslash", "\\"},
    {"slash", "/"},     {"bar", "|"},   {"comma", ","}, {"colon", ":"},  {"space", " "},
    {"dollar", "$"},    {"tab", "\t"},  {"return", "\n"}, {"brace", "{"},
};

std::string_view escaped(std::string_view token) {
    for (const auto& [name, meaning] : kEscapes)
        if (name == token) return meaning;
    // Empty means unknown, which works because no entry in the table has an empty meaning.
    return {};
}

}  // namespace

std::string unescape_kicad_name(std::string_view name) {
    if (name.size() <= 2 || name.find('{') == std::string_view::npos) return std::string(name);
    std::string out;
    out.reserve(name.size());
    char prev = 0, ch = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // After a group `ch` is its closing brace, not the character written for it. So in
        // "{dollar}{slash}" the second group follows "}", not "$", and the result is "$/".
        prev = ch;
        ch = name[i];
        if (ch != '{') {
            out += ch;
            continue;
        }
        const std::size_t start = i + 1;
        int depth = 1;
        for (++i; i < name.size(); ++i) {
            ch = name[i];
            depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
            if (depth <= 0) break;
        }
        const bool closed = i < name.size();
        const std::string_view token = name.substr(start, (closed ? i : name.size()) - start);
        const std::string_view meaning = escaped(token);
        const bool markup = prev == '$' || prev == '~' || prev == '^' || prev == '_';
        if (closed && !markup && !meaning.empty()) {
            out += meaning;
            continue;
        }
        out += '{';
        out += unescape_kicad_name(token);
        if (closed) out += '}';
    }
    return out;
}

}  // namespace lumo
