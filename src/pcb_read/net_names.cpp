/*
 * Turns an item's net into one 32-bit number: a whole number is kept as written, while a name is
 * decoded and numbered by first appearance in `in.nets`.
 */
#include <array>
#include <utility>

#include "common/replace_all.h"
#include "pcb_read/board_in.h"

namespace lumo {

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

std::uint32_t net_number(double n) {
    // The range is tested before the cast, which is undefined for a double that does not fit; 2.5,
    // -1 and NaN all give 0.
    const bool whole = n >= 0 && n < 4294967296.0 && n == static_cast<double>(static_cast<std::uint32_t>(n));
    return whole ? static_cast<std::uint32_t>(n) : 0;
}

std::uint32_t take_net(BoardIn& in) {
    if (const auto number = in.take_optional_number()) return net_number(*number);
    if (in.kind() != TokenKind::atom && in.kind() != TokenKind::string) return 0;
    PieceNets& nets = in.nets;
    std::string name = unescape_net_name(in.take_text());
    // The low part is the name's index in `names`, so map and list must grow together; a repeated
    // name gets its first number again.
    const auto [found, added] = nets.by_name.try_emplace(name, kNamedNet | static_cast<std::uint32_t>(nets.names.size()));
    if (added) nets.names.push_back(std::move(name));
    return found->second;
}

}  // namespace lumo
