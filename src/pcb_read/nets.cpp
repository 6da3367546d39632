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

// What the "(net" at `at` can be: "(net N " and a quote may be a
// declaration, "(net " and a quote a name. Item references "(net N)" far
// outnumber both, and each rejected match is costly, so they are passed over
// here.
struct NetGroupShape {
    bool declaration = false, name = false;
    std::string_view digits;  // a declaration's number
    std::size_t quote = 0;    // where a declaration's name opens
};

NetGroupShape net_group_shape(std::string_view text, std::size_t at) {
    std::size_t i = at + 4;
    const auto skip = [&](auto&& accept) {
        const std::size_t start = i;
        while (i < text.size() && accept(text[i])) ++i;
        return i > start;
    };
    const auto quote = [&] { return i < text.size() && text[i] == '"'; };
    if (!skip(is_kicad_space)) return {};
    if (quote()) return {.declaration = false, .name = true, .digits = {}, .quote = 0};
    const std::size_t digits = i;
    if (!skip(is_ascii_digit)) return {};
    const std::string_view number = text.substr(digits, i - digits);
    if (!skip(is_kicad_space) || !quote()) return {};
    return {.declaration = true, .name = false, .digits = number, .quote = i};
}

// The name of the declaration `shape` begins, and where its ")" ends it:
// (net N "name") holds no quote inside its name, so the name runs to the next
// quote, which ")" must follow, exactly as the declaration's pattern reads it.
std::optional<std::pair<std::string_view, std::size_t>> declared_name(std::string_view text, const NetGroupShape& shape) {
    const std::size_t close = text.find('"', shape.quote + 1);
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ')') return std::nullopt;
    return std::pair{text.substr(shape.quote + 1, close - shape.quote - 1), close + 2};
}

// A net known by its name: numbered after those seen before it, unless its
// name was seen already.
void add_name(NetTableBuilder& builder, std::string name) {
    const auto number = static_cast<std::uint32_t>(builder.table.by_name.size() + 1);
    if (builder.table.by_name.try_emplace(name, number).second) builder.named.emplace_back(number, std::move(name));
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

void add_net_group(NetTableBuilder& builder, std::string_view text, std::size_t at) {
    const NetGroupShape shape = net_group_shape(text, at);
    if (!shape.declaration && !shape.name) return;
    if (at >= builder.declarations_from && shape.declaration) {
        if (const auto name = declared_name(text, shape)) {
            const std::uint32_t number = parse_u32(shape.digits).value_or(0);
            if (!builder.table.nets.contains(number)) builder.table.nets.emplace(number, unescape_net_name(name->first));
            builder.declarations_from = name->second;
        }
    }
    PatternMatch m;
    if (at >= builder.names_from && shape.name &&
        field_at(board_patterns().net_ref_name, text, at, m, builder.name_quotes)) {
        add_name(builder, unescape_net_name(*m.group(1)));
        builder.names_from = at + m.whole().size();
    }
}

void append_net_groups(NetTableBuilder& builder, NetTableBuilder&& later) {
    for (auto& [number, name] : later.table.nets) builder.table.nets.try_emplace(number, std::move(name));
    for (auto& [number, name] : later.named) add_name(builder, std::move(name));
}

NetTable finish_net_table(NetTableBuilder& builder) {
    for (auto& [number, name] : builder.named) builder.table.nets.try_emplace(number, std::move(name));
    return std::move(builder.table);
}

NetTable build_net_table(std::string_view text) {
    NetTableBuilder builder;
    for (std::size_t at = find_literal(text, "(net", 0); at != std::string_view::npos; at = find_literal(text, "(net", at + 1))
        add_net_group(builder, text, at);
    return finish_net_table(builder);
}

std::uint32_t net_by_name(const NetTable& table, std::string_view name) {
    const auto found = table.by_name.find(unescape_net_name(name));
    return found == table.by_name.end() ? 0 : found->second;
}

std::uint32_t resolve_net(std::string_view block, const NetTable& table) {
    const BoardPatterns& p = board_patterns();
    if (const auto m = find_match(p.net_ref_number, block))
        if (const auto number = parse_u32(m->group(1))) return *number;
    if (const auto m = find_match(p.net_decl, block))
        if (const auto number = parse_u32(m->group(1))) return *number;
    if (const auto m = find_match(p.net_ref_name, block)) return net_by_name(table, *m->group(1));
    return 0;
}

}  // namespace lumo
