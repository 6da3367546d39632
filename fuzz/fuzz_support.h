#pragma once
// What the fuzz targets share: the input as text, and checks that stop the
// run (libFuzzer then saves the input) when an output breaks a rule.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/file_io.h"

namespace lumo::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

inline bool is_utf8(std::string_view text) { return find_invalid_utf8(text) == std::string_view::npos; }

// No control character that XML forbids (all below U+0020 but tab, line
// feed and carriage return).
inline bool xml_characters_only(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// A drawing made from UTF-8 text is UTF-8 and holds only characters XML allows.
inline void require_clean_drawing(std::string_view input, std::string_view svg, std::string_view meta) {
    if (!is_utf8(input)) return;
    require(is_utf8(svg) && is_utf8(meta), "a drawing of UTF-8 text is UTF-8");
    require(xml_characters_only(svg), "a drawing holds only characters XML allows");
    require(svg.starts_with("<svg") && svg.ends_with("</svg>"), "a drawing is one svg element");
}

}  // namespace lumo::fuzz
