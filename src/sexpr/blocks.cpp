#include "sexpr/blocks.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/find_literal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    const std::size_t stop = for_each_paren(text, open, [&](std::size_t at) {
        if (text[at] == '(') return ++depth, true;
        return --depth != 0;
    });
    return stop < text.size() ? stop : std::string_view::npos;
}

// Every "(" from `from` on that is never closed, in text order: those left
// open when the parentheses after `from` are paired off.
std::vector<std::size_t> unclosed_opens(std::string_view text, std::size_t from) {
    std::vector<std::size_t> open;
    for_each_paren(text, from, [&](std::size_t at) {
        if (text[at] == '(') open.push_back(at);
        else if (!open.empty()) open.pop_back();
        return true;
    });
    return open;
}

// The state of a search for blocks at "(" positions given in text order.
// Searching each unterminated block to the end of the text would be
// quadratic on a text full of them, so the first search that runs off the end
// notes every "(" after it that is never closed either; such a "(" is then
// answered at once, and every other one is closed by a search that stops at
// its own ")".
struct BlockFinder {
    std::string_view text;
    std::vector<std::size_t> unclosed = {};  // from the first unterminated block on; empty before it
    std::size_t next_unclosed = 0;      // the first entry not before the last position asked
};

bool known_unclosed(BlockFinder& finder, std::size_t open) {
    const auto& unclosed = finder.unclosed;
    if (unclosed.empty() || open < unclosed.front()) return false;
    std::size_t& next = finder.next_unclosed;
    while (next < unclosed.size() && unclosed[next] < open) ++next;
    return next < unclosed.size() && unclosed[next] == open;
}

// The block starting at `open`: through its balancing ")", or the single "("
// when the text ends first.
std::string_view block_at(BlockFinder& finder, std::size_t open) {
    const std::string_view text = finder.text;
    if (known_unclosed(finder, open)) return text.substr(open, 1);
    const std::size_t close = closing_paren(text, open);
    if (close != std::string_view::npos) return text.substr(open, close - open + 1);
    finder.unclosed = unclosed_opens(text, open);
    finder.next_unclosed = 0;
    return text.substr(open, 1);
}

// Where the search for the next block of the same keyword goes on.
std::size_t after_block(std::string_view text, std::string_view block) {
    const std::size_t start = static_cast<std::size_t>(block.data() - text.data());
    return block.size() == 1 ? start + 1 : start + block.size();
}

std::vector<std::string_view> find_keyword_blocks(std::string_view text, std::string_view keyword, bool paren_separates) {
    std::vector<std::string_view> blocks;
    BlockFinder finder{text};
    std::string needle(1, '(');
    needle.append(keyword);
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t start = find_literal(text, needle, from);
        if (start == std::string_view::npos) break;
        const std::size_t after = start + needle.size();
        if (after >= text.size() || !is_separator(text[after], paren_separates)) {
            from = after;
            continue;
        }
        blocks.push_back(block_at(finder, start));
        from = after_block(text, blocks.back());
    }
    return blocks;
}

// The common case of read_number: an optional minus, then at most fifteen
// digits with at most one point. Mantissa and power of ten are then exact
// doubles, so one division rounds correctly, exactly as a full parse would.
// Empty when the text needs the full parser.
std::optional<double> read_short_decimal(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = *p == '-';
    p += negative;
    if (end - p > 16) return std::nullopt;  // surely more than fifteen digits
    std::uint64_t mantissa = 0;
    const char* const digits_start = p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    std::size_t digits = static_cast<std::size_t>(p - digits_start);
    std::size_t fraction_digits = 0;
    if (p < end && *p == '.') {
        const char* const fraction_start = ++p;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        fraction_digits = static_cast<std::size_t>(p - fraction_start);
        digits += fraction_digits;
    }
    if (p < end) return *p == '.' ? std::optional<double>(0.0) : std::nullopt;  // a second point is no number
    if (digits == 0) return 0.0;
    if (digits > 15) return std::nullopt;
    return short_decimal_value(mantissa, fraction_digits, negative);
}

}  // namespace

std::vector<std::string_view> find_blocks(std::string_view text, std::string_view keyword) {
    return find_keyword_blocks(text, keyword, true);
}

std::vector<std::vector<std::string_view>> find_blocks_each(std::string_view text,
                                                            std::span<const std::string_view> keywords) {
    std::vector<std::vector<std::string_view>> blocks(keywords.size());
    std::vector<std::size_t> resume(keywords.size(), 0);
    BlockFinder finder{text};
    bool first_letters[256] = {};
    for (auto keyword : keywords)
        if (!keyword.empty()) first_letters[static_cast<unsigned char>(keyword[0])] = true;
    for_each_paren(text, 0, [&](std::size_t open) {
        if (text[open] != '(' || open + 1 >= text.size() || !first_letters[static_cast<unsigned char>(text[open + 1])])
            return true;
        const std::string_view rest = text.substr(open + 1);
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            const std::string_view keyword = keywords[k];
            if (open < resume[k] || rest.size() <= keyword.size() || !same_bytes(rest.data(), keyword.data(), keyword.size()) ||
                !is_separator(rest[keyword.size()], true))
                continue;
            blocks[k].push_back(block_at(finder, open));
            resume[k] = after_block(text, blocks[k].back());
        }
        return true;
    });
    return blocks;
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

bool has_bare_word(std::string_view block, std::string_view word) {
    if (find_literal(block, word, 0) == std::string_view::npos) return false;  // most blocks never say it
    int depth = 0;
    bool quoted = false;
    std::size_t token_start = std::string_view::npos;
    for (std::size_t i = 0; i <= block.size(); ++i) {
        const char c = i < block.size() ? block[i] : ' ';
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
            continue;
        }
        const bool ends_token = c == '(' || c == ')' || c == '"' || is_separator(c, true);
        if (ends_token && token_start != std::string_view::npos) {
            if (depth == 1 && block.substr(token_start, i - token_start) == word) return true;
            token_start = std::string_view::npos;
        }
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == '"') quoted = true;
        else if (!ends_token && token_start == std::string_view::npos) token_start = i;
    }
    return false;
}

namespace {

// Where the quoted text opening at `open` ends (one past its closing quote).
std::size_t after_quoted(std::string_view text, std::size_t open) {
    std::size_t i = open + 1;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
    return std::min(i + 1, text.size());
}

// The quoted text opening at `open` with its escapes resolved.
std::string unquoted(std::string_view text, std::size_t open, std::size_t end) {
    std::string out;
    for (std::size_t i = open + 1; i < end && text[i] != '"'; ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < end) {
            c = text[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        out += c;
    }
    return out;
}

// The first "(", ")" or quote at or after `from`, or the text's end. Words
// and white space hold none of them, so the children of a block are found
// from these alone; sixteen bytes are looked at a time.
std::size_t next_structural(std::string_view text, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'), quote = _mm_set1_epi8('"');
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close)), _mm_cmpeq_epi8(chunk, quote))));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    while (i < text.size() && text[i] != '(' && text[i] != ')' && text[i] != '"') ++i;
    return i;
}

// Calls `child(start, end)` for every block one level inside `block` and
// `atom(start, end)` for every word or quoted text of its own level, until
// `atom` returns false.
template <class Child, class Atom>
void walk_level(std::string_view block, Child&& child, Atom&& atom) {
    int depth = 0;
    std::size_t child_start = 0;
    for (std::size_t i = 1; i < block.size();) {
        if (depth > 0 && (i = next_structural(block, i)) == block.size()) return;  // inside a child only these count
        const char c = block[i];
        if (c == '"') {
            const std::size_t end = after_quoted(block, i);
            if (depth == 0 && !atom(i, end)) return;
            i = end;
        } else if (c == '(') {
            if (depth++ == 0) child_start = i;
            ++i;
        } else if (c == ')') {
            if (depth == 0) return;
            if (--depth == 0) child(child_start, i + 1);
            ++i;
        } else if (is_separator(c, true)) {
            ++i;
        } else {
            std::size_t end = i;
            while (end < block.size() && block[end] != '(' && block[end] != ')' && block[end] != '"' &&
                   !is_separator(block[end], true))
                ++end;
            if (depth == 0 && !atom(i, end)) return;
            i = end;
        }
    }
}

// Calls `child(start, end)` for every block one level inside `block`, as
// walk_level does, until it returns false.
template <class Child>
void walk_children(std::string_view block, Child&& child) {
    int depth = 0;
    std::size_t child_start = 0;
    for (std::size_t i = next_structural(block, 1); i < block.size(); i = next_structural(block, i)) {
        if (block[i] == '"') {
            i = after_quoted(block, i);
        } else if (block[i] == '(') {
            if (depth++ == 0) child_start = i;
            ++i;
        } else {
            if (depth == 0) return;
            if (--depth == 0 && !child(child_start, i + 1)) return;
            ++i;
        }
    }
}

}  // namespace

std::vector<std::string_view> child_blocks(std::string_view block) {
    std::vector<std::string_view> children;
    walk_children(block, [&](std::size_t s, std::size_t e) { return children.push_back(block.substr(s, e - s)), true; });
    return children;
}

std::optional<std::string_view> first_child(std::string_view block, std::string_view keyword) {
    std::optional<std::string_view> found;
    walk_children(block,
               [&](std::size_t s, std::size_t e) {
                   const std::string_view c = block.substr(s, e - s);
                   if (block_keyword(c) == keyword) found = c;
                   return !found;
               });
    return found;
}

std::string_view block_keyword(std::string_view block) {
    std::size_t end = 1;
    while (end < block.size() && block[end] != '(' && block[end] != ')' && block[end] != '"' &&
           !is_separator(block[end], true))
        ++end;
    return block.substr(std::min<std::size_t>(1, block.size()), end > 1 ? end - 1 : 0);
}

std::vector<std::string> block_atoms(std::string_view block) {
    std::vector<std::string> atoms;
    walk_level(block, [](std::size_t, std::size_t) {},
               [&](std::size_t s, std::size_t e) {
                   atoms.push_back(block[s] == '"' ? unquoted(block, s, e) : std::string(block.substr(s, e - s)));
                   return true;
               });
    return atoms;
}

std::optional<std::string> nth_atom(std::string_view block, std::size_t index) {
    std::optional<std::string> found;
    std::size_t seen = 0;
    walk_level(block, [](std::size_t, std::size_t) {},
               [&](std::size_t s, std::size_t e) {
                   if (seen++ < index) return true;
                   found = block[s] == '"' ? unquoted(block, s, e) : std::string(block.substr(s, e - s));
                   return false;
               });
    return found;
}

double read_number(std::optional<std::string_view> group) {
    if (!group || group->empty()) return 0.0;
    if (const auto quick = read_short_decimal(*group)) return *quick;
    double value = 0.0;
    const char* first = group->data();
    const char* last = first + group->size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) return 0.0;
    return value;
}

}  // namespace lumo
