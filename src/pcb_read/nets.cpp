#include "pcb_read/nets.h"

#include "common/ascii.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "common/find_literal.h"
#include "common/replace_all.h"
#include "pcb_read/board_patterns.h"

namespace lumo {
namespace {

std::optional<std::uint32_t> parse_u32(std::optional<std::string_view> digits) {
    if (!digits) return std::nullopt;
    std::uint32_t value = 0;
    const char* last = digits->data() + digits->size();
    const auto result = std::from_chars(digits->data(), last, value);
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

// Whether the "(net" at `at` reads "(net N " and a quote: only those can be
// declarations. Item references "(net N)" far outnumber them, and each
// rejected declaration match is costly, so they are passed over here.
bool looks_like_declaration(std::string_view text, std::size_t at) {
    std::size_t i = at + 4;
    const auto skip = [&](auto&& accept) {
        const std::size_t start = i;
        while (i < text.size() && accept(text[i])) ++i;
        return i > start;
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return skip(is_kicad_space) && skip(digit) && skip(is_kicad_space) && i < text.size() &&
           text[i] == '"';
}

// Every net declaration match in text order, as for_each_match would give them.
template <class Visit>
void for_each_declaration(const Pattern& declaration, std::string_view text, Visit&& visit) {
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t at = find_literal(text, "(net", from);
        if (at == std::string_view::npos) return;
        if (!looks_like_declaration(text, at)) {
            from = at + 1;
            continue;
        }
        const auto match = find_match(declaration, text, at);
        if (!match) return;
        visit(*match);
        from = static_cast<std::size_t>(match->whole().data() - text.data()) + match->whole().size();
    }
}

}  // namespace

std::string unescape_net_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kEscapes{{
        {"{slash}", "/"},
        {"{backslash}", "\\"},
        {"{colon}", ":"},
        {"{dblquote}", "\""},
        {"{lt}", "<"},
        {"{gt}", ">"},
        {"{tab}", " "},
    }};
    std::string out(name);
    if (out.find('{') == std::string::npos) return out;
    for (const auto& [from, to] : kEscapes) replace_all(out, from, to);
    return out;
}

NetTable build_net_table(std::string_view text) {
    const BoardPatterns& p = board_patterns();
    NetTable table;
    for_each_declaration(p.net_decl, text, [&](const PatternMatch& m) {
        const std::uint32_t number = parse_u32(m.group(1)).value_or(0);
        if (!table.nets.contains(number)) table.nets.emplace(number, unescape_net_name(*m.group(2)));
    });
    std::vector<std::pair<std::uint32_t, std::string>> named;  // in order of first appearance
    for_each_match(p.net_ref_name, text, [&](const PatternMatch& m) {
        std::string name = unescape_net_name(*m.group(1));
        const auto number = static_cast<std::uint32_t>(table.by_name.size() + 1);
        if (table.by_name.try_emplace(name, number).second) named.emplace_back(number, std::move(name));
    });
    for (auto& [number, name] : named) table.nets.try_emplace(number, std::move(name));
    return table;
}

std::uint32_t resolve_net(std::string_view block, const NetTable& table) {
    const BoardPatterns& p = board_patterns();
    if (const auto m = find_match(p.net_ref_number, block))
        if (const auto number = parse_u32(m->group(1))) return *number;
    if (const auto m = find_match(p.net_decl, block))
        if (const auto number = parse_u32(m->group(1))) return *number;
    if (const auto m = find_match(p.net_ref_name, block)) {
        const auto found = table.by_name.find(unescape_net_name(*m->group(1)));
        return found == table.by_name.end() ? 0 : found->second;
    }
    return 0;
}

}  // namespace lumo
