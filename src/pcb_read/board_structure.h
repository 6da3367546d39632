#pragma once
// The blocks of a board text that the board reader reads, and its net table.
// Board items are the blocks of each board item kind outside the footprints;
// a footprint's items are the blocks of each footprint item kind inside it.
// Blocks are found as find_blocks finds them: by their keyword anywhere in the
// text (quoted texts included), blocks of one kind never overlapping.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pcb_read/nets.h"
#include "pcb_read/plain_items.h"

namespace lumo {

inline constexpr std::string_view kBoardItemKinds[] = {"segment", "arc",     "via",     "zone",      "gr_line",
                                                       "gr_arc",  "gr_rect", "gr_poly", "gr_circle", "gr_text"};
inline constexpr std::string_view kFootprintItemKinds[] = {"fp_line", "fp_rect", "fp_poly",  "fp_circle",
                                                           "fp_arc",  "fp_text", "property", "pad"};

// The index of `name` in a list of kinds.
template <std::size_t N>
consteval std::uint8_t kind_index(const std::string_view (&kinds)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (kinds[i] == name) return static_cast<std::uint8_t>(i);
    throw "no such kind";
}

// A block and the index of its keyword in its list of kinds.
struct KindBlock {
    std::uint8_t kind;
    std::string_view block;
};

struct FootprintBlocks {
    std::string_view block;
    std::size_t first_item = 0;  // its items in BoardStructure::footprint_items: [first_item, end_item)
    std::size_t end_item = 0;
    // Whether every keyword of a footprint item kind in the block that is
    // followed by white space opens one of its items: none stands inside an
    // item of its own kind. False when not known.
    bool items_flat = false;
};

struct BoardStructure {
    NetTable nets;
    std::vector<std::vector<std::string_view>> items;  // per kBoardItemKinds entry, in text order
    // Tracks, track arcs and vias the walk read where it found them, and for
    // each kind the indices in `items` of their blocks, in text order.
    WalkedItems walked;
    std::array<std::vector<std::uint32_t>, 3> walked_at;
    std::vector<FootprintBlocks> footprints;           // in text order
    std::vector<KindBlock> footprint_items;            // of one footprint: in text order within each kind
    // Owns the text `items` are slices of when they were found in the text
    // with its footprints cut out; empty when they are slices of the text.
    std::unique_ptr<const std::string> cut_text;
};

// The items of one footprint of `structure`.
inline std::span<const KindBlock> items_of(const BoardStructure& structure, const FootprintBlocks& footprint) {
    return std::span<const KindBlock>(structure.footprint_items)
        .subspan(footprint.first_item, footprint.end_item - footprint.first_item);
}

// The structure in one pass over the text's parentheses. Nothing when the
// text is one the pass does not read exactly as the stepwise search would:
// when a parenthesis is never closed, when a footprint lies inside a board
// item, or when a footprint does not follow white space (cutting it out
// could then join the texts on its two sides into a keyword). With
// `two_threads`, the second half of the text is walked on a second thread,
// with the same result.
std::optional<BoardStructure> walk_board_structure(std::string_view text, bool two_threads = false);

// The structure step by step, for any text: the net groups, the footprint
// blocks, the text without them and the board items in that.
BoardStructure search_board_structure(std::string_view text);

// `text` without the given blocks, which must be slices of it in text order
// and must not overlap. One-character (unterminated) blocks are kept.
std::string cut_blocks(std::string_view text, const std::vector<std::string_view>& blocks);

}  // namespace lumo
