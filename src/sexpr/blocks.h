#pragma once
// The four text operations that both KiCad readers are built on. KiCad files
// are never parsed into trees: a block is found by searching "(" and its
// keyword and balancing parentheses from there. Results are slices of the
// input text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Every block of `keyword` in text order. An occurrence counts only when the
// keyword is followed by tab, line feed, form feed, carriage return, space or
// "(". A block whose parentheses never balance is the one-character slice "(",
// and the search goes on right after it; otherwise it goes on after the block,
// so blocks of one keyword never overlap.
std::vector<std::string_view> find_blocks(std::string_view text, std::string_view keyword);

// The blocks of several keywords in one pass over the text: entry i holds
// exactly what find_blocks(text, keywords[i]) returns.
std::vector<std::vector<std::string_view>> find_blocks_each(std::string_view text,
                                                            std::span<const std::string_view> keywords);

// The symbol blocks: as find_blocks(text, "symbol") but "(" does not count as
// a separator, so symbol_instances is never a symbol and unit sub-symbols stay
// inside their library symbol.
std::vector<std::string_view> find_symbol_blocks(std::string_view text);

// The text between the first and the second double quote of `block` (no
// escape handling), or nothing when there are fewer than two.
std::optional<std::string_view> first_quoted(std::string_view block);

// Whether `word` stands alone among the block's own children, outside quoted
// texts and nested groups: (fp_text value "x" (at 0 0) hide) has "hide",
// (fp_text value "x" (effects hide)) has not.
bool has_bare_word(std::string_view block, std::string_view word);

// The blocks one level inside `block`, in order: (a (b 1) "x" (c (d))) has
// (b 1) and (c (d)). Quoted texts are skipped whole, so a parenthesis inside
// one opens nothing; an unterminated child ends the list.
std::vector<std::string_view> child_blocks(std::string_view block);

// The first of child_blocks(block) whose keyword is `keyword`, found without
// listing the others.
std::optional<std::string_view> first_child(std::string_view block, std::string_view keyword);

// The keyword of a block: (wire (pts …)) gives "wire".
std::string_view block_keyword(std::string_view block);

// The words and quoted texts of the block's own level, its keyword first:
// (pin passive line (at 0 0) "x") gives pin, passive, line, x. Quoted texts
// have KiCad's escapes resolved (\n, \t, \", \\).
std::vector<std::string> block_atoms(std::string_view block);

// block_atoms(block)[index], without making the atoms after it; nothing when
// there are not that many.
std::optional<std::string> nth_atom(std::string_view block, std::size_t index);

// A captured decimal number ("-1.5", "5.", ".5"); 0 when the group is absent
// or is not a number as a whole ("1.2.3", ".").
double read_number(std::optional<std::string_view> group);

// A short decimal's value: `mantissa`, of at most fifteen digits, over ten to
// the `fraction_digits` (at most fifteen), negated when `negative`. Both are
// exact doubles, so the one division rounds as a full parse would; it is
// read_number's own arithmetic for such numbers.
inline double short_decimal_value(std::uint64_t mantissa, std::size_t fraction_digits, bool negative) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction_digits];
    return negative ? -value : value;
}

}  // namespace lumo
