/*
 * Runs field patterns over pieces of board text and compares the captured groups of the first
 * match, or the lack of one. Patterns are built from a keyword with its opening parenthesis and go
 * through groups_of, which turns a match into plain strings. One table covers what the fields
 * accept and refuse; the other uses texts of some 10000 characters and more to get past the first,
 * bounded try of the search.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/pattern_vocabulary.h"

namespace lumo {
namespace {

// The groups of the first match, a missing group as "-"; nullopt without a match.
std::optional<std::vector<std::string>> groups_of(const Pattern& pattern, std::string_view text) {
    const auto match = find_match(pattern, text);
    if (!match) return std::nullopt;
    std::vector<std::string> groups;
    // Groups are counted from 1. The "-" keeps a group that took no part apart from one that
    // matched empty text, as the value of an empty property does.
    for (int n = 1; n <= pattern.group_count; ++n) groups.emplace_back(match->group(n).value_or("-"));
    return groups;
}

using Groups = std::optional<std::vector<std::string>>;

// Holds a reference and a view, so the patterns must outlive the table; the texts are literals and
// last anyway.
struct FieldCase {
    const char* what;
    const Pattern& pattern;
    std::string_view text;
    Groups expected;
};

TEST(PatternVocabulary, FieldsReadTheirValues) {
    const Pattern width = number_field("(width", 1);
    const Pattern pair = number_field("(xy", 2);
    // The empty last argument takes the place of the closing parenthesis, so the field may go on
    // after its number.
    const Pattern drill = number_field("(drill", 1, "");
    const Pattern at = at_field();
    const Pattern ends = start_end_field();
    const Pattern layer = text_field("(layer");
    const Pattern layer_open = text_field("(layer", "");
    const Pattern property = property_field();
    // A place that fails does not end the search, so a later field can still match. The word
    // unlocked after a position is accepted without giving a group, while locked is refused.
    const FieldCase cases[] = {
        {"one number", width, "(stroke (width 0.25) (type solid))", Groups{{"0.25"}}},
        {"minus and white space of any kind", pair, "(xy\n\t-1.5   2)", Groups{{"-1.5", "2"}}},
        {"the keyword must end at the white space", width, "(widths 1)", std::nullopt},
        {"white space is required", width, "(width1)", std::nullopt},
        {"the field must close after its numbers", pair, "(xy 1 2 3)", std::nullopt},
        {"a later field that fits", pair, "(xy a b) (xy 3 4)", Groups{{"3", "4"}}},
        {"an open field ignores the rest", drill, "(drill 0.8 (offset 0 1))", Groups{{"0.8"}}},
        {"position without angle", at, "(at 1 2)", Groups{{"1", "2", "-"}}},
        {"position with angle", at, "(at 1 2 90)", Groups{{"1", "2", "90"}}},
        {"position marked unlocked", at, "(at 1 2 unlocked)", Groups{{"1", "2", "-"}}},
        {"position with angle marked unlocked", at, "(at 1 2 90 unlocked)", Groups{{"1", "2", "90"}}},
        {"position with another word after it", at, "(at 1 2 locked)", std::nullopt},
        {"two ends written together", ends, "(start 0 1)\n (end -2 3.5)", Groups{{"0", "1", "-2", "3.5"}}},
        {"two ends apart", ends, "(start 0 1) (mid 1 1) (end 2 3)", std::nullopt},
        {"quoted text", layer, "(layer \"F.Cu\")", Groups{{"F.Cu"}}},
        {"empty text", layer, "(layer \"\")", std::nullopt},
        {"closed text field with more after the text", layer, "(layer \"F.SilkS\" knockout)", std::nullopt},
        {"open text field with more after the text", layer_open, "(layer \"F.SilkS\" knockout)", Groups{{"F.SilkS"}}},
        {"property name and value", property, "(property \"Value\" \"10k\" (at 0 0 0))", Groups{{"Value", "10k"}}},
        {"property with an empty value", property, "(property \"MPN\" \"\")", Groups{{"MPN", ""}}},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(groups_of(c.pattern, c.text), c.expected) << c.what;
}

// Matches are first tried on a few kilobytes after each candidate place; what
// that cannot settle is searched on the whole rest.
TEST(PatternVocabulary, MatchesLongerThanTheFirstLookOrFarAfterAFailedPlace) {
    const Pattern layer = text_field("(layer");
    const Pattern pair = number_field("(xy", 2);
    // Longer than the few kilobytes of the first try, so a field that holds one of these cannot be
    // settled there.
    const std::string long_name(10000, 'n');
    const std::string spaces(10000, ' ');
    const struct {
        const char* what;
        const Pattern& pattern;
        // An owning string, because most of these texts are concatenated temporaries that a
        // string_view would outlive.
        std::string text;
        Groups expected;
    } cases[] = {
        {"a text longer than the first look", layer, "(layer \"" + long_name + "\")", Groups{{long_name}}},
        {"a long text that never closes", layer, "(layer \"" + long_name, std::nullopt},
        {"white space longer than the first look", pair, "(xy" + spaces + "1 2)", Groups{{"1", "2"}}},
        {"a failed place long before the match", pair, "(xy 1 2 3)" + spaces + "(xy a)" + spaces + "(xy 5 6)", Groups{{"5", "6"}}},
        {"a long failed place", pair, "(xy" + spaces + "1 2 3) (xy 7 8)", Groups{{"7", "8"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(groups_of(c.pattern, c.text), c.expected) << c.what;
}

}  // namespace
}  // namespace lumo
