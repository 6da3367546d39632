// Graphic items read at once against the same items searched: every line,
// rectangle, circle, arc and polygon of the corpus and reference boards,
// near misses of some of them and random items give the same layer, width
// and shape either way; and which items count as usual.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pcb_read/shape_reader.h"
#include "test_boards.h"

namespace lumo {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_shape(const std::optional<Shape>& a, const std::optional<Shape>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    const Box &x = a->extent, &y = b->extent;
    return a->path == b->path && a->closed == b->closed && same_bits(x.min_x, y.min_x) &&
           same_bits(x.min_y, y.min_y) && same_bits(x.max_x, y.max_x) && same_bits(x.max_y, y.max_y);
}

// `block` read at once (where it is usual) and searched, as every kind of shape.
void expect_readings_agree(const std::string& block, std::string_view where) {
    const GraphicItem usual = graphic_item(block);
    const GraphicItem searched{block, std::nullopt};
    const Placement turned{{3, -4}, 30};
    const std::string context = std::string(where) + ": [" + block.substr(0, 200) + "]";
    ASSERT_EQ(graphic_layer(usual), graphic_layer(searched)) << context;
    ASSERT_TRUE(same_bits(graphic_width(usual, 0.12), graphic_width(searched, 0.12))) << context;
    for (const ShapeKind kind : {ShapeKind::line, ShapeKind::rect, ShapeKind::poly, ShapeKind::circle, ShapeKind::arc})
        ASSERT_TRUE(same_shape(graphic_shape(kind, usual, turned), graphic_shape(kind, searched, turned))) << context;
}

TEST(GraphicFields, ReadAsSearchedOnEveryBoardAndOnNearMisses) {
    std::size_t usual = 0;
    const std::size_t blocks = testing::visit_board_blocks(
        {"gr_line", "gr_rect", "gr_circle", "gr_arc", "gr_poly", "fp_line", "fp_rect", "fp_circle", "fp_arc", "fp_poly"},
        400, " )(\"-.0a\t\\", [&](const std::string& block, std::string_view where, bool original) {
            expect_readings_agree(block, where);
            usual += original && usual_graphic(block).has_value();
        });
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_GT(blocks, 10000u);
    // KiCad's own graphic items are mostly usual: the reading at once is the one used
    EXPECT_GT(usual, blocks * 8 / 10);
}

TEST(GraphicFields, ReadAsSearchedOnRandomItems) {
    static constexpr std::string_view kHeads[] = {"(fp_line", "(gr_arc", "(fp_circle", "(gr_rect locked", "(fp_poly"};
    static constexpr std::string_view kChildren[] = {
        "(start 1 2)", "(start -1.5 .25)", "(end 3 4)", "(end 3  4 )", "(mid 2 3)", "(center 0 0)", "(center 1)",
        "(width 0.25)", "(width -)", "(width 1e3)", "(stroke (width 0.12) (type solid))", "(stroke (width 0.1))",
        "(stroke (type dash))", "(stroke (width 0.1) (x (y 1)))", "(layer \"F.SilkS\")", "(layer F.Cu)",
        "(layer \"\")", "(layer \"a(b)\")", "(layer \"(width 9)\")", "(fill none)", "(fill (type solid))",
        "(pts (xy 0 0) (xy 1 1) (xy 2 0))", "(uuid \"x)y\")", "(tstamp 1)", "\"q\"", "locked", "(start\t7\n8)",
        "(end 1.2.3 4)", "(start 1234567890123456 1)", "(layer \"F.Cu\" locked)", "(net 2 \"a\\\"b\")"};
    testing::for_random_blocks(kHeads, kChildren, 2929, 8, [](const std::string& block) {
        expect_readings_agree(block, "a random item");
        return !::testing::Test::HasFatalFailure();
    });
}

TEST(GraphicFields, WhichItemsAreUsual) {
    const struct {
        const char* block;
        bool usual;
    } cases[] = {
        {R"x((fp_line (start 0 0) (end 1 1) (stroke (width 0.12) (type solid)) (layer "F.SilkS") (uuid "a")))x", true},
        {R"x((gr_arc (start 0 0) (mid 1 1) (end 2 0) (width 0.1) (layer "Edge.Cuts")))x", true},
        {R"x((fp_line (start 0 0) (end 1 1) (stroke (width 0.1)) (width 0.2)))x", false},   // a field twice
        {R"x((fp_line (start 0 0) (end 1 1) (layer "F.SilkS" locked)))x", false},           // a field unusual
        {R"x((fp_line (start 0 0) (end 1 1) (a (b (c 1)))))x", false},                       // nested deeper
        {R"x((fp_line (start 0 0) (end 1 1) (uuid "(end 5 5)")))x", false},                  // a field in quotes
        {R"x((fp_line (start 0 0) (end 1 1))x", false},                                      // never closed
    };
    for (const auto& c : cases) {
        const auto graphic = usual_graphic(c.block);
        EXPECT_EQ(graphic.has_value(), c.usual) << c.block;
        if (graphic) {
            EXPECT_TRUE(graphic->start && graphic->end && graphic->width && graphic->layer) << c.block;
        }
    }
}

}  // namespace
}  // namespace lumo
