#pragma once
// The words the KiCad readers write their field patterns in. A field is
// "(keyword" and white space, then its values: numbers as KiCad writes them
// (an optional minus, digits and points) or quoted texts, each captured in
// order. Every pattern built here has a head (see pattern.h): `literal`, the
// "(keyword" it begins with, must outlive the pattern (a string literal).
#include <string_view>

#include "common/pattern.h"

namespace lumo {

inline constexpr std::string_view kDigits = "0123456789";

// `literal`, at least one white-space character, then one of `first_of_rest`
// (empty: any byte).
PatternHead field_head(std::string_view literal, std::string_view first_of_rest = {});

// `literal` and `count` numbers, each after white space, then the regex
// `then` (by default the closing parenthesis). Groups 1 to `count`.
Pattern number_field(std::string_view literal, int count, std::string_view then = "\\)");

// `literal` and a non-empty quoted text, then the regex `then` (by default
// the closing parenthesis). Group 1 is the text without its quotes.
Pattern text_field(std::string_view literal, std::string_view then = "\\)");

// (at x y) or (at x y angle), either may end with "unlocked": groups 1 to 3,
// 3 missing without an angle.
Pattern at_field();

// (start x y) (end x y), a line's two ends as KiCad writes them: groups 1 to 4.
Pattern start_end_field();

// (property "Name" "Value" ...: group 1 the name (not empty), 2 the value.
Pattern property_field();

}  // namespace lumo
