#pragma once
// The plain words a block lists after its keyword, for the fields whose
// values are a list of words rather than a fixed count of numbers:
// (layers "F.Cu" "F.Mask"), (chamfer top_left), (drill oval 1 2 (offset ...)).
#include <string_view>
#include <vector>

namespace lumo {

// The first block of `keyword` in `text`; empty when there is none.
std::string_view first_block(std::string_view text, std::string_view keyword);

// The words after the keyword, up to the first inner group or the block's
// end, quotes removed (no escapes inside quotes).
std::vector<std::string_view> block_words(std::string_view block);

}  // namespace lumo
