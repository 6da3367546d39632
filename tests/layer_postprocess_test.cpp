/*
 * Runs SVG text through postprocess_layer with a chosen ExportLayer row and compares the resulting
 * text. The cutting of the root element's content is checked first, then the style rewrites. The
 * rewrite tests give the same body to a copper row, where matching styles change, and to a silk
 * row, where it must come back untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "kicad/layer_postprocess.h"

namespace lumo {
namespace {

const ExportLayer kCopperF{"F.Cu", "copperF", 'F'};
const ExportLayer kCopperB{"B.Cu", "copperB", 'B'};
const ExportLayer kSilkF{"F.SilkS", "silkF", 'F'};

// The commas in the path data decide whether a path counts as large: 21 are enough, 20 are not.
std::string path_tag(int commas, std::string_view style) {
    return "<path style=\"" + std::string(style) + "\" d=\"M" + std::string(static_cast<std::size_t>(commas), ',') + "\"/>";
}

// A result without a layer becomes a marker text, so a dropped layer cannot be mistaken for an
// empty one.
std::string processed(std::string_view body, const ExportLayer& row) {
    const auto layer = postprocess_layer(body, row);
    return layer ? layer->svg : "<dropped>";
}

TEST(LayerPostprocess, InnerContentOfTheRootElement) {
    EXPECT_EQ(processed("<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg\n  width=\"1\" viewBox=\"0 0 1 1\">\n<circle/>\n</svg>\n",
                        kSilkF),
              "\n<circle/>\n");
    EXPECT_EQ(processed("<svg a=\"b\"><path/>", kSilkF), "<path/>");  // no end tag: to the end
    // The content stops at the first end tag, even when that tag closes a nested svg, so the
    // circle is lost.
    EXPECT_EQ(processed("<svg><svg x=\"1\"><path/></svg><circle/></svg>", kSilkF), "<svg x=\"1\"><path/>");
    EXPECT_EQ(processed("no root <path/>", kSilkF), "<dropped>");
    EXPECT_EQ(processed("<path/><svg", kSilkF), "<dropped>");
    EXPECT_EQ(processed("</svg><svg><path/>", kSilkF), "<dropped>");  // end before the start tag ends
    // Content alone does not keep a layer: rect and polyline do not count as drawing, while a path
    // or a circle does.
    EXPECT_EQ(processed("<svg><rect/><polyline/></svg>", kSilkF), "<dropped>");
    EXPECT_EQ(processed("<svg><circle/></svg>", kSilkF), "<circle/>");
}

TEST(LayerPostprocess, LargeFilledCopperPathsBecomeTranslucent) {
    const std::string opaque = "fill:#C83434;fill-opacity:1.0000";
    const struct {
        std::string tag;
        std::string expected;
    } cases[] = {
        {path_tag(30, opaque), path_tag(30, "fill:#C83434;fill-opacity:0.28")},
        {path_tag(21, opaque), path_tag(21, "fill:#C83434;fill-opacity:0.28")},
        {path_tag(20, opaque), path_tag(20, opaque)},
        {path_tag(30, "stroke:#C83434;fill-opacity:1.0000"), path_tag(30, "stroke:#C83434;fill-opacity:1.0000")},
        {path_tag(30, "fill:#C83434;fill-opacity:0.5000"), path_tag(30, "fill:#C83434;fill-opacity:0.5000")},
        {path_tag(30, opaque + ";fill-opacity:1.0000"), path_tag(30, "fill:#C83434;fill-opacity:0.28;fill-opacity:1.0000")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(processed("<svg>" + c.tag + "</svg>", kCopperF), c.expected) << c.tag;
        EXPECT_EQ(processed("<svg>" + c.tag + "</svg>", kSilkF), c.tag) << "only copper layers change";
    }
}

TEST(LayerPostprocess, WhiteFillsTurnDarkOnCopperOnly) {
    // Matching is by exact text: all upper or all lower case is replaced, the short form and mixed
    // case stay.
    const std::string body = "<svg><circle style=\"fill:#FFFFFF\"/><path style=\"fill:#ffffff;fill:#fff;fill:#FfFfFf\"/></svg>";
    EXPECT_EQ(processed(body, kCopperB),
              "<circle style=\"fill:#0b0e13\"/><path style=\"fill:#0b0e13;fill:#fff;fill:#FfFfFf\"/>");
    // Removes the 5 characters of the start tag and the 6 of the end tag.
    EXPECT_EQ(processed(body, kSilkF), body.substr(5, body.size() - 11));
}

TEST(LayerPostprocess, KeepsRowKeyAndSide) {
    const auto layer = postprocess_layer("<svg><path/></svg>", ExportLayer{"Edge.Cuts", "edge", 'X'});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->key, "edge");
    EXPECT_EQ(layer->side, 'X');
}

}  // namespace
}  // namespace lumo
