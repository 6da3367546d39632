#include "pcb_read/block_words.h"

#include "common/ascii.h"

#include "sexpr/blocks.h"

namespace lumo {
namespace {

bool ends_word(char c) { return is_kicad_space(c) || c == '(' || c == ')'; }

}  // namespace

std::string_view first_block(std::string_view text, std::string_view keyword) {
    const auto blocks = find_blocks(text, keyword);
    return blocks.empty() ? std::string_view() : blocks.front();
}

std::vector<std::string_view> block_words(std::string_view block) {
    std::vector<std::string_view> words;
    std::size_t i = 1;  // past "("
    while (i < block.size() && !ends_word(block[i])) ++i;  // the keyword
    while (i < block.size()) {
        while (i < block.size() && is_kicad_space(block[i])) ++i;
        if (i >= block.size() || block[i] == '(' || block[i] == ')') break;
        if (block[i] == '"') {
            const std::size_t close = block.find('"', i + 1);
            if (close == std::string_view::npos) break;
            words.push_back(block.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < block.size() && !ends_word(block[i])) ++i;
        words.push_back(block.substr(start, i - start));
    }
    return words;
}

}  // namespace lumo
