#pragma once
// Hand matchers of field patterns. A field pattern such as
// \(at\s+(-?[\d.]+)\s+(-?[\d.]+)\) is one-pass: at every point the next
// character alone decides how the match goes on, so one walk over the text,
// step by step, finds the same match as the regular expression, captures
// included, without an automaton. Each step below stands for one piece of
// such a pattern; the regex each one stands for is given beside it. The
// walk itself is in field_walk.h.
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumo {

enum class FieldStepKind : std::uint8_t {
    spaces,        // \s+
    maybe_spaces,  // \s*
    literal,       // the step's text as it is, for example \) or \(end
    number,        // (-?[\d.]+)
    digits,        // (\d+)
    text,          // "([^"]+)"   the quotes are not captured
    any_text,      // "([^"]*)"
    word,          // (\w+)
    bare_or_quoted,  // ("[^"]*"|[^"\s)]+)   the quotes are captured
    one_of,        // (a|b|...)   the step's text lists the words, "|" between them
    angle_tail,    // (?:\s+(?:(-?[\d.]+)(?:\s+unlocked)?|unlocked))?\)
};

struct FieldStep {
    FieldStepKind kind;
    std::string_view text = {};  // for literal and one_of; must outlive the pattern
};

using FieldSteps = std::vector<FieldStep>;

}  // namespace lumo
