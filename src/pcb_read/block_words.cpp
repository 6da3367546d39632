/*
 * Finds a keyword's block and lists its words as views into the caller's text, which must outlive
 * them; a missing block yields no words.
 */
#include "pcb_read/block_words.h"

#include "sexpr/blocks.h"

namespace lumo {

std::string_view first_block(std::string_view text, std::string_view keyword) {
    const auto blocks = find_blocks(text, keyword);
    return blocks.empty() ? std::string_view() : blocks.front();
}

std::vector<std::string_view> block_words(std::string_view block) {
    std::vector<std::string_view> words;
    for_each_block_word(block, [&](std::string_view word) { words.push_back(word); });
    return words;
}

}  // namespace lumo
