/*
 * Recognises copper layer names and turns a net written as a number or a name into one integer,
 * numbering names by first appearance.
 */
#include <utility>

#include "pcb_read/board_in.h"
#include "sexpr/kicad_names.h"

namespace lumo {

bool is_copper_layer(std::string_view layer) {
    if (layer == "F.Cu" || layer == "B.Cu") return true;
    if (!layer.starts_with("In") || !layer.ends_with(".Cu")) return false;
    const std::string_view digits = layer.substr(2, layer.size() - 5);
    int inner = 0;
    // A non-digit gives 100, which sticks and fails the range test: "1x" goes 1, 100. It also
    // stops long digit runs overflowing.
    for (const char c : digits) inner = c >= '0' && c <= '9' && inner < 100 ? inner * 10 + (c - '0') : 100;
    return !digits.empty() && digits.front() != '0' && inner >= 1 && inner <= 30;
}

std::uint32_t net_number(double n) {
    // The range tests come first because casting NaN or an out-of-range double is undefined; 2.5
    // gives 0.
    const bool whole = n >= 0 && n < 4294967296.0 && n == static_cast<double>(static_cast<std::uint32_t>(n));
    return whole ? static_cast<std::uint32_t>(n) : 0;
}

std::uint32_t take_net(BoardIn& in) {
    if (const auto number = in.take_optional_number()) return net_number(*number);
    if (in.kind() != TokenKind::atom && in.kind() != TokenKind::string) return 0;
    PieceNets& nets = in.nets;
    std::string name = unescape_kicad_name(in.take_text());
    // A repeated name keeps its first number; the third distinct one gets kNamedNet | 2, its index
    // in names.
    const auto [found, added] = nets.by_name.try_emplace(name, kNamedNet | static_cast<std::uint32_t>(nets.names.size()));
    if (added) nets.names.push_back(std::move(name));
    return found->second;
}

}  // namespace lumo
