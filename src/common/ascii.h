#pragma once
// ASCII-only text comparisons (KiCad names and part numbers are compared
// without locale rules).
#include <string_view>

namespace lumo {

// White space as KiCad's files use it between tokens: space, tab, line feed,
// form feed, carriage return.
constexpr bool is_kicad_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A-Z folded to a-z, every other byte as it is.
constexpr char to_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal lengths, A-Z folded to a-z, every other byte compared exactly.
inline bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_ascii_lower(a[i]) != to_ascii_lower(b[i])) return false;
    return true;
}

}  // namespace lumo
