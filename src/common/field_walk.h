#pragma once
// The walk of a field's hand matcher (steps in field_steps.h) over a text.
#include <string_view>

#include "common/ascii.h"
#include "common/field_steps.h"
#include "common/pattern.h"

namespace lumo {

// Where the search for a closing quote last ended, so that the candidates of
// one search that all run into the same long quoted text (or the same
// unterminated one) read it once: no quote lies in [from, found), and
// `found` is the next quote (or the text's end).
struct QuoteMemo {
    std::size_t from = 1;
    std::size_t found = 0;
};

// Walks `steps` over `text` from `at` (just past the pattern's fixed head,
// which starts at `head`). On success fills `match` (whole match from `head`,
// groups numbered in step order from 1) and returns true.
bool walk_field(const FieldSteps& steps, std::string_view text, std::size_t head, std::size_t at, PatternMatch& match,
                QuoteMemo& quotes);

// Whether the text at `at`, where the head's literal stands, can start a match.
inline bool head_fits(const PatternHead& head, std::string_view text, std::size_t at) {
    std::size_t i = at + head.literal.size();
    if (head.space_follows) {
        if (i >= text.size() || !is_kicad_space(text[i])) return false;
        while (i < text.size() && is_kicad_space(text[i])) ++i;
    }
    if (head.first_of_rest.empty()) return true;
    return i < text.size() && head.first_of_rest.find(text[i]) != std::string_view::npos;
}

// Whether a match of `pattern`, which must have a hand matcher, begins exactly
// at `at`; fills `match` when it does. `quotes` may be shared by every call on
// one text.
bool field_at(const Pattern& pattern, std::string_view text, std::size_t at, PatternMatch& match, QuoteMemo& quotes);

}  // namespace lumo
