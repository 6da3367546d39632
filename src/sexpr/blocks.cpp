#include "sexpr/blocks.h"

#include <charconv>
#include <cstring>
#include <string>

namespace lumo {
namespace {

bool is_separator(char c, bool paren_separates) {
    switch (c) {
        case '\t': case '\n': case '\f': case '\r': case ' ': return true;
        case '(': return paren_separates;
        default: return false;
    }
}

// Index of the ")" that closes the "(" at `open`, or npos when the text ends first.
std::size_t closing_paren(std::string_view text, std::size_t open) {
    std::size_t depth = 0;
    const char* p = text.data() + open;
    const char* end = text.data() + text.size();
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) return static_cast<std::size_t>(p - text.data());
        }
    }
    return std::string_view::npos;
}

std::vector<std::string_view> find_keyword_blocks(std::string_view text, std::string_view keyword, bool paren_separates) {
    std::vector<std::string_view> blocks;
    const std::string needle = "(" + std::string(keyword);
    std::size_t from = 0;
    while (from < text.size()) {
        const void* hit = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
        if (hit == nullptr) break;
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        const std::size_t after = start + needle.size();
        if (after >= text.size() || !is_separator(text[after], paren_separates)) {
            from = after;
            continue;
        }
        const std::size_t close = closing_paren(text, start);
        if (close == std::string_view::npos) {
            blocks.push_back(text.substr(start, 1));
            from = start + 1;
        } else {
            blocks.push_back(text.substr(start, close - start + 1));
            from = close + 1;
        }
    }
    return blocks;
}

}  // namespace

std::vector<std::string_view> find_blocks(std::string_view text, std::string_view keyword) {
    return find_keyword_blocks(text, keyword, true);
}

std::vector<std::string_view> find_symbol_blocks(std::string_view text) {
    return find_keyword_blocks(text, "symbol", false);
}

std::optional<std::string_view> first_quoted(std::string_view block) {
    const std::size_t open = block.find('"');
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = block.find('"', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return block.substr(open + 1, close - open - 1);
}

double read_number(std::optional<std::string_view> group) {
    if (!group || group->empty()) return 0.0;
    double value = 0.0;
    const char* first = group->data();
    const char* last = first + group->size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) return 0.0;
    return value;
}

}  // namespace lumo
