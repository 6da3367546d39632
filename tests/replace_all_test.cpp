/*
 * Runs replace_all over a table of texts and compares the whole text it leaves behind. The rows
 * together pin down one pass from left to right that never looks again at what it has inserted.
 */
#include <gtest/gtest.h>

#include "common/replace_all.h"

namespace lumo {
namespace {

struct ReplaceCase {
    const char* what;
    std::string_view text, from, to, expected;
};

// In "aaa" the match at offset 0 becomes "b" and the search goes on at offset 2, where a single
// "a" is too short to match, so "ba" is left.
constexpr ReplaceCase kReplaceCases[] = {
    {"no occurrence", "abc", "x", "y", "abc"},
    {"empty text", "", "x", "y", ""},
    {"empty pattern occurs nowhere", "abc", "", "y", "abc"},
    {"every occurrence", "a-b-c", "-", "+", "a+b+c"},
    {"at both ends", "xax", "x", "yy", "yyayy"},
    {"whole text", "abc", "abc", "", ""},
    {"removal", "a{x}b{x}", "{x}", "", "ab"},
    {"overlapping occurrences: leftmost first, no overlap", "aaaa", "aa", "b", "bb"},
    {"odd overlap leaves the rest", "aaa", "aa", "b", "ba"},
    {"replacement containing the pattern is not replaced again", "a.a", "a", "aa", "aa.aa"},
    {"replacement completing a new occurrence is left alone", "{{x}}", "{x}", "x", "{x}"},
    {"longer replacement", "${REFERENCE}-x", "${REFERENCE}", "R12", "R12-x"},
};

TEST(ReplaceAll, Cases) {
    for (const ReplaceCase& c : kReplaceCases) {
        // replace_all edits its argument in place, so each case works on its own copy.
        std::string text(c.text);
        replace_all(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace lumo
