#pragma once
// The plain words a block lists after its keyword, for the fields whose
// values are a list of words rather than a fixed count of numbers:
// (layers "F.Cu" "F.Mask"), (chamfer top_left), (drill oval 1 2 (offset ...)).
#include <string_view>
#include <vector>

#include "common/ascii.h"

namespace lumo {

// The first block of `keyword` in `text`; empty when there is none.
std::string_view first_block(std::string_view text, std::string_view keyword);

// Calls `visit` with each word after the keyword, up to the first inner group
// or the block's end, quotes removed (no escapes inside quotes).
template <class Visit>
void for_each_block_word(std::string_view block, Visit&& visit);

// Those words in a list.
std::vector<std::string_view> block_words(std::string_view block);

namespace block_words_detail {
constexpr bool ends_word(char c) { return is_kicad_space(c) || c == '(' || c == ')'; }
}  // namespace block_words_detail

template <class Visit>
void for_each_block_word(std::string_view block, Visit&& visit) {
    using block_words_detail::ends_word;
    std::size_t i = 1;  // past "("
    while (i < block.size() && !ends_word(block[i])) ++i;  // the keyword
    while (i < block.size()) {
        while (i < block.size() && is_kicad_space(block[i])) ++i;
        if (i >= block.size() || block[i] == '(' || block[i] == ')') break;
        if (block[i] == '"') {
            // Layer names and the like are short: a loop beats a call to memchr.
            std::size_t close = i + 1;
            while (close < block.size() && block[close] != '"') ++close;
            if (close == block.size()) break;
            visit(block.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < block.size() && !ends_word(block[i])) ++i;
        visit(block.substr(start, i - start));
    }
}

}  // namespace lumo
