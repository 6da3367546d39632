/*
 * Pins down the exact results of the block-level text search and of the readers built on the same
 * text rules, mostly through tables of literal inputs with their expected outputs. Blocks come
 * back as slices, so they are copied into strings before they are compared with a table row.
 * Numbers are compared as exact doubles, with the standard library's parser as the reference for
 * the short-number path. Child, atom and keyword lookups share one table, so their views of the
 * same text are held together. The tests keep no common state and can run in any order.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sexpr/blocks.h"

namespace lumo {
namespace {

// Copies the slices that find_blocks returns, so a whole result can be compared with a Blocks
// value and printed when it differs. The slices point into text, which the caller keeps alive for
// the length of the call.
std::vector<std::string> blocks_of(std::string_view text, std::string_view keyword) {
    std::vector<std::string> out;
    for (auto b : find_blocks(text, keyword)) out.emplace_back(b);
    return out;
}

using Blocks = std::vector<std::string>;

// The label row shows why quotes matter: "(label", the quoted "(" and "(at" open three levels and
// only two close, so even after the second label has opened and closed the depth is still one. The
// first label therefore yields "(", and the search, resuming inside it, finds the second. In
// "(wire" the text ends before any separator, so it is no occurrence at all and yields nothing,
// not even "(".
TEST(FindBlocks, SeparatorRulesAndNesting) {
    const struct {
        const char* text;
        const char* keyword;
        Blocks expected;
    } cases[] = {
        {"(segment(start 1 2)(end 3 4))", "segment", {"(segment(start 1 2)(end 3 4))"}},
        {"(segments 3)(segment\t(a))", "segment", {"(segment\t(a))"}},
        {"(via_count 3)(via (at 1 2))", "via", {"(via (at 1 2))"}},
        {"(pin_names (offset 0))(pin_numbers hide)(pin\n(x))", "pin", {"(pin\n(x))"}},
        {"(zone_connect 2)(zone\r(net 1))", "zone", {"(zone\r(net 1))"}},
        {"(wire\v(pts))", "wire", {}},  // a vertical tab does not separate
        {"(a (wire (pts)) (wire\f(b)))", "wire", {"(wire (pts))", "(wire\f(b))"}},
        // a block nested in a block of the same keyword is part of it
        {"(arc (arc (x)))", "arc", {"(arc (arc (x)))"}},
        // but one nested in another construct is found on its own
        {"(gr_poly (pts (arc (start 0 0))))", "arc", {"(arc (start 0 0))"}},
        {"(net 1 \"Net-(R1-Pad1)\")(net 2 \"b\")", "net", {"(net 1 \"Net-(R1-Pad1)\")", "(net 2 \"b\")"}},
        // a parenthesis inside quotes counts like any other: here it leaves the first block open
        {"(label \"(\" (at 1 2)) (label \"x\")", "label", {"(", "(label \"x\")"}},
        {"", "wire", {}},
        {"(wire", "wire", {}},
        {"(x (wire", "wire", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(blocks_of(c.text, c.keyword), c.expected) << c.text;
}

TEST(FindBlocks, UnterminatedBlockIsOneParenAndSearchGoesOnInsideIt) {
    // Four parentheses open and three close, so the outer junction ends at depth one while the
    // inner one balances.
    const std::string text = "(junction (at 1 2) (junction (at 3 4))";
    const auto blocks = find_blocks(text, "junction");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], "(");
    // Comparing addresses shows that the one-character result is a slice of the input at the
    // failed block's own position, which equal text alone would not prove.
    EXPECT_EQ(blocks[0].data(), text.data());
    EXPECT_EQ(blocks[1], "(junction (at 3 4))");
}

TEST(FindSymbolBlocks, ParenDoesNotSeparateAndUnitsStayInside) {
    const std::string text =
        "(lib_symbols (symbol \"R\" (symbol \"R_0_1\" (rectangle)) (symbol \"R_1_1\" (pin))))"
        "(symbol_instances (path \"/x\"))(symbol(lib_id \"y\"))(symbol (lib_id \"R\"))";
    const auto blocks = find_symbol_blocks(text);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], "(symbol \"R\" (symbol \"R_0_1\" (rectangle)) (symbol \"R_1_1\" (pin)))");
    EXPECT_EQ(blocks[1], "(symbol (lib_id \"R\"))");
    // The three are the library symbol, symbol(lib_id "y") and the last symbol. The two units lie
    // inside the first block, and the underscore after symbol keeps symbol_instances out under
    // either rule.
    EXPECT_EQ(find_blocks(text, "symbol").size(), 3u);  // the plain rule takes symbol( too
}

// An empty quoted text is a present, empty result, while a missing second quote gives nothing;
// callers can tell the two apart. With a\"b the escaped quote counts as the second one, so the
// result ends in the backslash.
TEST(FirstQuoted, TextBetweenFirstTwoQuotes) {
    EXPECT_EQ(first_quoted("(footprint \"lib:R\" (layer \"F.Cu\"))"), "lib:R");
    EXPECT_EQ(first_quoted("(gr_text \"a\\\"b\")"), "a\\");  // no escape handling
    EXPECT_EQ(first_quoted("(x \"\")"), "");
    EXPECT_EQ(first_quoted("(x \"open"), std::nullopt);
    EXPECT_EQ(first_quoted("(x y)"), std::nullopt);
}

// A point may lack digits on one side but not on both, and a partly numeric text such as 12abc
// gives 0 rather than 12. A result of 0 therefore does not tell a real zero from an absent or
// malformed group.
TEST(ReadNumber, WholeDecimalTextOrZero) {
    const struct {
        std::optional<std::string_view> group;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {"-2", -2.0}, {"5.", 5.0},     {".5", 0.5}, {"-.25", -0.25},
        {"1.2.3", 0}, {".", 0},     {"-", 0},        {"", 0},     {std::nullopt, 0},
        {"12abc", 0}, {"007", 7.0}, {"100.000", 100.0},
    };
    for (const auto& c : cases) EXPECT_EQ(read_number(c.group), c.value) << c.group.value_or("<absent>");
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

// Short numbers take a fast path; it must agree with the full parser.
TEST(ReadNumber, FastPathAgreesWithFullParse) {
    // The texts lie on both sides of the fifteen-digit limit of short_decimal_value.
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so its rounding has to match
    // too.
    const char* texts[] = {"0", "-0", "123.456789", "9007199254740993", "1234567890.12345", "123456789012345.6",
                           "0.000000000000001", "-99999.999999999", "1.", "00000000000000001.5"};
    for (const char* t : texts) {
        double expected = 0;
        std::from_chars(t, t + std::strlen(t), expected);
        EXPECT_EQ(read_number(std::string_view(t)), expected) << t;
        // Negative and positive zero compare equal, so the sign of "-0" needs a check of its own.
        EXPECT_EQ(std::signbit(read_number(std::string_view(t))), std::signbit(expected)) << t;
    }
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

// A word ends at "(" as well as at a space, so hide(effects) counts, while hidden and unhide show
// that the match must cover the whole word. An escaped quote does not end its text, so the hide
// behind it is still quoted.
TEST(HasBareWord, OnlyTheBlocksOwnChildrenCount) {
    const struct {
        std::string_view block;
        bool expected;
    } cases[] = {
        {R"((fp_text value "x" (at 0 0) (layer "F.SilkS") hide (effects)))", true},
        {R"((fp_text value "x" (at 0 0) hide))", true},
        {R"((fp_text value "x" hide(effects)))", true},
        {R"((fp_text value "x" (effects (font (size 1 1)) hide)))", false},  // nested
        {R"((fp_text value "hide" (at 0 0)))", false},                       // quoted
        {R"((fp_text value "a \" hide" (at 0 0)))", false},                  // escaped quote inside the text
        {R"((fp_text value "x" (hide yes)))", false},                        // a group, not a bare word
        {R"((fp_text value "x" hidden))", false},
        {R"((fp_text value "x" unhide))", false},
        {R"((fp_text value "x" (at 0 0) hide)", true},                       // unterminated
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_bare_word(c.block, "hide"), c.expected) << c.block;
}

TEST(ChildBlocks, OneLevelDownQuotedTextsSkippedUnterminatedChildEndsTheList) {
    const struct {
        std::string_view block;
        Blocks children;
        std::vector<std::string> atoms;
    } cases[] = {
        {R"((a (b 1) "x" (c (d)) w))", {"(b 1)", "(c (d))"}, {"a", "x", "w"}},
        {R"((label "a (b) \" c" (at 1 2 0)))", {"(at 1 2 0)"}, {"label", "a (b) \" c"}},
        {"(text \"one\\ntwo\\\\\")", {}, {"text", "one\ntwo\\"}},
        {"(a (b 1) (c 2", {"(b 1)"}, {"a"}},
        {"(a)", {}, {"a"}},
        {"", {}, {}},
        // Longer than sixteen bytes, with quotes, escapes and parentheses at every kind of place.
        {"(symbol\t(lib_id \"Device:R\")(at 1 2 0)word\"q(uoted\"\n\t(property \"Ref\\\"(\" \"R1\" (at 0 0)) tail) (after 1)",
         {"(lib_id \"Device:R\")", "(at 1 2 0)", "(property \"Ref\\\"(\" \"R1\" (at 0 0))"},
         {"symbol", "word", "q(uoted", "tail"}},
        {"(sheet (pts (xy 0 0) (xy 1 1)) \"unterminated ( text", {"(pts (xy 0 0) (xy 1 1))"}, {"sheet", "unterminated ( text"}},
    };
    for (const auto& c : cases) {
        Blocks children;
        for (auto child : child_blocks(c.block)) children.emplace_back(child);
        EXPECT_EQ(children, c.children) << c.block;
        EXPECT_EQ(block_atoms(c.block), c.atoms) << c.block;
        // The index runs one past the last atom, so the empty answer at the end is checked for
        // each row as well, including the row with no atoms.
        for (std::size_t i = 0; i <= c.atoms.size(); ++i)
            EXPECT_EQ(nth_atom(c.block, i), i < c.atoms.size() ? std::optional<std::string>(c.atoms[i]) : std::nullopt)
                << c.block << " atom " << i;
    }
    // There are four places where "(at" appears, but only two are direct children: the one in
    // quotes is text, and the one in unit lies a level deeper.
    const std::string_view symbol = "(symbol (at 1 2) (property \"a\" \"(at 9 9)\") (at 3 4) (unit (at 5 6)))";
    EXPECT_EQ(first_child(symbol, "at"), "(at 1 2)");
    EXPECT_EQ(first_child(symbol, "unit"), "(unit (at 5 6))");
    EXPECT_EQ(first_child(symbol, "property"), "(property \"a\" \"(at 9 9)\")");
    EXPECT_EQ(first_child(symbol, "xy"), std::nullopt);
    EXPECT_EQ(first_child("(a (b 1) (c 2", "c"), std::nullopt);  // an unterminated child is no child
    EXPECT_EQ(block_keyword("(global_label \"x\")"), "global_label");
    EXPECT_EQ(block_keyword("(wire(pts))"), "wire");
}

}  // namespace
}  // namespace lumo
