// Tracks and vias read in one pass against the same blocks read field by
// field: every segment, arc and via of the corpus and reference boards, near
// misses of some of them and random blocks give the same items either way.
// A block is made to take the field-by-field reading by a backslash after its
// keyword, which no field pattern and no block boundary takes notice of.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pcb_read/board_scanner.h"
#include "pcb_read/plain_items.h"
#include "test_boards.h"

namespace lumo {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// `block` read as it is, and with a backslash after its keyword.
void expect_readings_agree(const std::string& block, std::string_view where) {
    const std::size_t keyword_end = block.find_first_of(" \t\n()", 1);
    const std::string forced = keyword_end == std::string::npos
                                   ? block
                                   : block.substr(0, keyword_end) + " \\" + block.substr(keyword_end);
    const BoardModel plain = scan_board("(kicad_pcb " + block + ")");
    const BoardModel fields = scan_board("(kicad_pcb " + forced + ")");
    const std::string context = std::string(where) + ": [" + block.substr(0, 160) + "]";
    ASSERT_EQ(plain.tracks.size(), fields.tracks.size()) << context;
    for (std::size_t i = 0; i < plain.tracks.size(); ++i) {
        const Track &a = plain.tracks[i], &b = fields.tracks[i];
        ASSERT_TRUE(a.layer == b.layer && same_bits(a.x1, b.x1) && same_bits(a.y1, b.y1) && same_bits(a.x2, b.x2) &&
                    same_bits(a.y2, b.y2) && same_bits(a.width, b.width) && a.net == b.net)
            << context;
    }
    ASSERT_EQ(plain.track_arcs.size(), fields.track_arcs.size()) << context;
    for (std::size_t i = 0; i < plain.track_arcs.size(); ++i) {
        const TrackArc &a = plain.track_arcs[i], &b = fields.track_arcs[i];
        ASSERT_TRUE(a.path == b.path && a.layer == b.layer && same_bits(a.width, b.width) && a.net == b.net) << context;
    }
    ASSERT_EQ(plain.vias.size(), fields.vias.size()) << context;
    for (std::size_t i = 0; i < plain.vias.size(); ++i) {
        const Via &a = plain.vias[i], &b = fields.vias[i];
        ASSERT_TRUE(same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.size, b.size) &&
                    same_bits(a.drill, b.drill) && a.net == b.net)
            << context;
    }
}

TEST(PlainItems, ReadAsFieldByFieldOnEveryBoardAndOnNearMisses) {
    std::size_t plain = 0;
    const std::size_t blocks = testing::visit_board_blocks(
        {"segment", "arc", "via"}, 400, " )(\"-.0a\t+e\\",
        [&](const std::string& block, std::string_view where, bool original) {
            expect_readings_agree(block, where);
            plain += original && (read_plain_segment(block, {}) || read_plain_arc(block, {}) || read_plain_via(block, {}));
        });
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_GT(blocks, 10000u);
    // KiCad's own tracks and vias are plain: the one-pass reading is the one used
    EXPECT_GT(plain, blocks * 9 / 10);
}

TEST(PlainItems, ReadAsFieldByFieldOnRandomBlocks) {
    static constexpr std::string_view kHeads[] = {"(segment", "(arc", "(via", "(segment locked"};
    static constexpr std::string_view kChildren[] = {
        "(start 1 2)", "(start -1.5 .25)", "(end 3 4)", "(end 3  4 )", "(mid 2 3)", "(at 5 6)", "(at 5 6 90)",
        "(width 0.25)", "(width 1e3)", "(width -)", "(size 0.6)", "(size 1 2)", "(drill 0.3)", "(drill oval 1 2)",
        "(layer \"F.Cu\")", "(layer F.Cu)", "(layer \"\")", "(layer \"a(b\")", "(layers \"F.Cu\" \"B.Cu\")",
        "(net 5)", "(net 5 )", "(net 99999999999)", "(net \"GND\")", "(net \"\")", "(net \"a{slash}b\")",
        "(net 3 \"GND\")", "(uuid \"a-b\")",
        "(uuid \"x)y\")", "(tstamp 1)", "(locked yes)", "(teardrops (enabled no))", "(start 1.2.3 4)",
        "(start 1234567890123456 1)", "\"q\"", "locked", "(start\t7\n8)", "(net\t12)",
        // groups the structure walk looks into, which a track read where the walk finds it must not hold
        "(pad 1)", "(footprint \"x\")", "(net 5 \"GND\")", "(netclass 1)", "(gr_line 1)", "(via 2)"};
    testing::for_random_blocks(kHeads, kChildren, 4242, 8, [](const std::string& block) {
        expect_readings_agree(block, "a random block");
        return !::testing::Test::HasFatalFailure();
    });
}

}  // namespace
}  // namespace lumo
