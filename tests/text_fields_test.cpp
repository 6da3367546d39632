// Texts read from the marks of their fields against the same texts searched
// field by field: every text of the corpus and reference boards, near misses
// of some of them and random text blocks give the same fields either way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/text_reader.h"
#include "test_boards.h"

namespace lumo {
namespace {

// Compares representations, not values: a NaN matches an identical NaN, which == would reject,
// while 0.0 and -0.0 differ, which == would accept. So a reading that loses a sign or rounds
// differently is caught.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fields as each field's pattern or fixed text finds them in the whole block.
struct Searched {
    bool hidden;
    std::string layer;
    // Empty when no position is found; hidden and layer are filled in regardless.
    std::optional<BoardText> text;
};

// The slow reference reading: each lookup starts again from the beginning of the block and uses no
// marks, so it can't share a mistake with them.
Searched searched(std::string_view block) {
    const BoardPatterns& p = board_patterns();
    Searched out{contains(block, "(hide yes)") || has_bare_word(block, "hide"), field_text(p.layer_open, block), {}};
    const auto at = find_match(p.at_triple, block);
    if (!at) return out;
    const auto size = find_match(p.size_pair, block);
    std::string anchor = "middle";
    // The words are looked for anywhere in the block, not just inside the justify list, and left
    // wins over right. "(justify right mirror)" gives "end" and "(justify)" alone "middle", but
    // "(justify)" with a quoted "left" elsewhere gives "start".
    if (contains(block, "(justify")) anchor = contains(block, "left") ? "start" : contains(block, "right") ? "end" : "middle";
    // A block without a readable size gets 1.0 by 1.0, and one without a thickness 0.0, so
    // read_text has to use the same defaults.
    out.text = BoardText{.text = "t",
                         .bold = contains(block, "(bold yes)"),
                         .anchor = anchor,
                         .x = read_number(at->group(1)),
                         .y = read_number(at->group(2)),
                         .angle = read_number(at->group(3)),
                         .height = size ? read_number(size->group(1)) : 1.0,
                         .width = size ? read_number(size->group(2)) : 1.0,
                         .thickness = field_number(p.thickness_value, block, 0.0)};
    return out;
}

void expect_readings_agree(const std::string& block, std::string_view where) {
    const TextMarks marks = text_marks(block);
    // A mark is the offset of the first occurrence of its text, or npos if there is none. Checked
    // first, as the readings below are given these marks.
    for (std::size_t k = 0; k < marks.size(); ++k)
        ASSERT_EQ(marks[k], block.find(kTextMarkTexts[k])) << kTextMarkTexts[k] << " in " << where << ": [" << block << "]";
    const Searched expected = searched(block);
    const std::string context = std::string(where) + ": [" + block.substr(0, 300) + "]";
    ASSERT_EQ(text_hidden(block, marks), expected.hidden) << context;
    ASSERT_EQ(text_layer(block, marks), expected.layer) << context;
    const auto read = read_text(block, marks, "t", "F.SilkS", {});
    ASSERT_EQ(read.has_value(), expected.text.has_value()) << context;
    // Presence was just found equal, so past this line both texts exist and can be dereferenced.
    if (!read) return;
    const BoardText& e = *expected.text;
    ASSERT_TRUE(read->bold == e.bold && read->anchor == e.anchor && same_bits(read->x, e.x) && same_bits(read->y, e.y) &&
                same_bits(read->angle, e.angle) && same_bits(read->height, e.height) &&
                same_bits(read->width, e.width) && same_bits(read->thickness, e.thickness))
        << context;
}

TEST(TextFields, ReadAsSearchedOnEveryBoardAndOnNearMisses) {
    const std::size_t blocks = testing::visit_board_blocks(
        {"fp_text", "property", "gr_text"}, 40, " )(\"-.0a\t\\",
        [](const std::string& block, std::string_view where, bool) { expect_readings_agree(block, where); });
    // Keeps the test from passing when the visit finds few or no blocks to compare.
    EXPECT_GT(blocks, 2000u);
}

TEST(TextFields, ReadAsSearchedOnRandomBlocks) {
    // Some quoted texts look like fields themselves, such as "A (at 1 2)" and "hide".
    static constexpr std::string_view kHeads[] = {"(fp_text reference \"R1\"", "(property \"Value\" \"10k\"",
                                                  "(gr_text \"A (at 1 2)\"", "(fp_text user \"hide\"", "(gr_text"};
    // Valid fields mixed with near misses: "(layers" beside "(layer", two spaces in "(bold  yes)",
    // too few or too many numbers, an unclosed quote and a bare "(at".
    static constexpr std::string_view kChildren[] = {
        "(at 1 2)", "(at -1.5 .25 90)", "(at 1 2 unlocked)", "(at 1)", "(at 1 2 3 4)", "(attr smd)", "(at\t7\n8)",
        "(at 1e3 2)", "(layer \"F.SilkS\")", "(layer \"\")", "(layer F.SilkS)", "(layers \"F.Cu\")", "(layer\"B.SilkS\")",
        "(layer \"a", "(effects (font (size 1 1) (thickness 0.15) (bold yes)) (justify left))",
        "(effects (font (size 1.2 0.8)) (justify right mirror))", "(effects (font (size 1) (thickness .1)))",
        "(size 1 2 )", "(sizes 2 2)", "(thickness 0.1 0.2)", "(thickness x)", "(bold  yes)", "(bold yes)", "(hide yes)",
        "hide", "(hide no)", "(justify)", "\"left\"", "(uuid \"(at 5 5)\")", "(uuid \"x\\\"y\")", "locked", "(at"};
    testing::for_random_blocks(kHeads, kChildren, 2024, 8, [](const std::string& block) {
        expect_readings_agree(block, "a random block");
        // A failed ASSERT leaves only the helper, not this lambda, so the failure is passed on as
        // false.
        return !::testing::Test::HasFatalFailure();
    });
}

}  // namespace
}  // namespace lumo
