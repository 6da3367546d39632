// Pads read from their children against the same pads searched whole: every
// pad of the corpus and reference boards, near misses of some of them and
// random pad blocks give the same pad either way; and which blocks count as
// plain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pcb_read/board_patterns.h"
#include "pcb_read/pad_children.h"
#include "pcb_read/pad_reader.h"
#include "test_boards.h"

namespace lumo {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_pad(const Pad& a, const Pad& b) {
    if (a.primitives.size() != b.primitives.size()) return false;
    for (std::size_t i = 0; i < a.primitives.size(); ++i)
        if (a.primitives[i].path != b.primitives[i].path || !same_bits(a.primitives[i].width, b.primitives[i].width) ||
            a.primitives[i].filled != b.primitives[i].filled)
            return false;
    const double numbers_a[] = {a.x, a.y, a.rotation, a.width, a.height, a.drill, a.drill_height, a.offset_x,
                                a.offset_y, a.roundrect_ratio, a.chamfer_ratio, a.delta_x, a.delta_y};
    const double numbers_b[] = {b.x, b.y, b.rotation, b.width, b.height, b.drill, b.drill_height, b.offset_x,
                                b.offset_y, b.roundrect_ratio, b.chamfer_ratio, b.delta_x, b.delta_y};
    for (std::size_t i = 0; i < std::size(numbers_a); ++i)
        if (!same_bits(numbers_a[i], numbers_b[i])) return false;
    return a.reference == b.reference && a.number == b.number && a.shape == b.shape && a.pad_type == b.pad_type &&
           a.chamfered == b.chamfered && a.anchor == b.anchor && a.on_front == b.on_front && a.on_back == b.on_back &&
           a.outer_copper == b.outer_copper && a.side == b.side && a.net == b.net;
}

const NetTable& some_nets() {
    static const NetTable nets{{{1, "GND"}, {2, "Net-(D1-K)"}}, {{"GND", 1}, {"Net-(D1-K)", 2}}};
    return nets;
}

// `block` read as the footprint reader reads it, and searched whole; and its
// head read at once, where it is written the usual way, and by its pattern.
void expect_readings_agree(const std::string& block, std::string_view where) {
    if (const auto head = usual_pad_head(block)) {
        const auto match = find_match(board_patterns().pad_head, block);
        ASSERT_TRUE(match && match->whole().data() == block.data() && *match->group(1) == head->number &&
                    *match->group(2) == head->type && *match->group(3) == head->shape)
            << where << ": [" << block.substr(0, 200) << "]";
    }
    const PadOwner owner{{10, 20}, 30, 'B', "U1"};
    const auto read = read_pad(block, owner, some_nets());
    const auto whole = read_pad_from(whole_pad_sources(block), owner, some_nets());
    const std::string context = std::string(where) + ": [" + block.substr(0, 200) + "]";
    ASSERT_EQ(read.has_value(), whole.has_value()) << context;
    if (read) {
        ASSERT_TRUE(same_pad(*read, *whole)) << context;
    }
}

TEST(PadChildren, ReadAsSearchedWholeOnEveryBoardAndOnNearMisses) {
    std::size_t plain = 0;
    const std::size_t blocks = testing::visit_board_blocks(
        {"pad"}, 60, " )(\"-.0a\t\\", [&](const std::string& block, std::string_view where, bool original) {
            expect_readings_agree(block, where);
            plain += original && plain_pad_sources(block).has_value();
        });
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_GT(blocks, 4000u);
    // KiCad's own pads are mostly plain: the reading from children is the one used
    EXPECT_GT(plain, blocks * 8 / 10);
}

TEST(PadChildren, ReadAsSearchedWholeOnRandomBlocks) {
    static constexpr std::string_view kHeads[] = {"(pad \"1\" smd roundrect", "(pad 2 thru_hole circle",
                                                  "(pad \"\" np_thru_hole oval", "(pad \"A 1\" smd rect",
                                                  "(pad \"3\" smd trapezoid", "(pad \"4\" smd custom", "(pad",
                                                  "(pad 1(x) smd rect", "(pad \"1\"smd rect", "(pad 1 smd-x rect",
                                                  "(pad \"a(b\" smd rect_2", "(pad 1 smd\trect", "(pad 1 smd"};
    static constexpr std::string_view kChildren[] = {
        "(at 1 2)", "(at -1.5 .25 90)", "(at 1 2 unlocked)", "(size 1 2)", "(size 1)", "(size 0.9 1.2 )",
        "(drill 0.8)", "(drill oval 0.6 1.2)", "(drill 1 (offset 0 0.5))", "(drill)", "(layers \"F.Cu\" \"F.Mask\")",
        "(layers \"*.Cu\")", "(layers B.Cu)", "(layers\"F.Cu\")", "(roundrect_rratio 0.1)", "(chamfer_ratio 0.2)",
        "(chamfer top_left bottom_right)", "(rect_delta 0.1 0)", "(net 1 \"GND\")", "(net 2)", "(net \"GND\")",
        "(net 2 \"Net-(D1-K)\")", "(net \"Net-(D1-K)\")", "(pinfunction \"PA0(ADC)\")", "(pinfunction \"(at 5 5)\")",
        "(pintype \"passive\")", "(uuid \"a)b\")", "(teardrops (best_length_ratio 0.5))", "(sizes 3 3)",
        "(options (clearance outline) (anchor rect))", "(pad \"9\" smd rect (at 9 9) (size 9 9))", "locked",
        "\"q\"", "(at\t7\n8)", "(net 2 \"a\\\"b\")", "(zone_connect 0)", "(net 99999999999)",
        "(net 0123456789)", "(net 5 )", "(net 5\"GND\")", "(net \"\")", "(at 1 2 3 4)", "(size 1e3 2)", "(size 1.2.3 4)",
        "(roundrect_rratio .5)", "(layers \"F.Cu\" B.Cu)"};
    testing::for_random_blocks(kHeads, kChildren, 1717, 9, [](const std::string& block) {
        expect_readings_agree(block, "a random block");
        return !::testing::Test::HasFatalFailure();
    });
}

TEST(PadChildren, WhichBlocksArePlain) {
    const struct {
        const char* block;
        bool plain;
    } cases[] = {
        {R"x((pad "1" smd rect (at 1 2) (size 1 1) (layers "F.Cu") (net 2 "Net-(D1-K)") (uuid "x")))x", true},
        {R"x((pad "1" thru_hole oval (at 1 2 90) (size 1 2) (drill oval 0.5 1) (layers "*.Cu") (net 1 "GND")))x", true},
        {R"x((pad "1" smd rect (at 1 2) (size 1 1) (pinfunction "(at 0 0)")))x", false},  // a field's head in quotes
        {R"x((pad "1" smd rect (at 1 2) (at 3 4) (size 1 1)))x", false},                  // a field twice
        {R"x((pad "1" thru_hole circle (at 1 2) (size 1 1) (drill 1 (offset 0 0.5))))x", false},  // nested
        {R"x((pad "1" smd rect (at 1 2) (size 1 1) (net 2 "a\"b")))x", false},                // an escape
        {R"x((pad "1" smd rect (at 1 2) (size 1 1) (layers "F.Cu" "(x")))x", false},  // a parenthesis in a block read
        {R"x((pad "1" smd rect (at 1 2) (size 1 1) (layers "F.Cu"))x", false},                // never closed
        {R"x((pad "1" smd rect (at 1 2) (size 1 1)) )x", false},                             // text after the end
        {R"x((pad "1" smd rect (at)x", false},                                               // cut short after a keyword
    };
    for (const auto& c : cases) {
        // the block alone in its memory, so that a reading past its end shows under the address sanitizer
        const std::string_view text(c.block);
        const std::vector<char> alone(text.begin(), text.end());
        const auto sources = plain_pad_sources(std::string_view(alone.data(), alone.size()));
        EXPECT_EQ(sources.has_value(), c.plain) << c.block;
        if (sources) {
            EXPECT_EQ(sources->at.substr(0, 4), "(at ") << c.block;
        }
    }
}

}  // namespace
}  // namespace lumo
