// Attribute texts, whether written in one piece or piece by piece.
#include <gtest/gtest.h>

#include <string>

#include "common/svg_attributes.h"

namespace lumo {
namespace {

TEST(SvgAttributes, TextsAreEscapedAndNumbersShortOrLong) {
    const std::string long_text(80, 'x');
    const struct {
        std::string name, value, raw, text;
    } cases[] = {
        {"fill", "#c83434", " fill=\"#c83434\"", " fill=\"#c83434\""},
        {"data-ref", "R&D<1>\"", " data-ref=\"R&D<1>\"\"", " data-ref=\"R&amp;D&lt;1&gt;&quot;\""},
        {"data-pad", std::string("a\tb\x01" "c"), std::string(" data-pad=\"a\tb\x01" "c\""), " data-pad=\"a\tbc\""},
        {"data-ref", long_text, " data-ref=\"" + long_text + "\"", " data-ref=\"" + long_text + "\""},
        {"data-ref", long_text + "&", " data-ref=\"" + long_text + "&\"", " data-ref=\"" + long_text + "&amp;\""},
    };
    for (const auto& c : cases) {
        std::string raw, text;
        append_raw_attribute(raw, c.name, c.value);
        append_text_attribute(text, c.name, c.value);
        EXPECT_EQ(raw, c.raw) << c.value;
        EXPECT_EQ(text, c.text) << c.value;
    }
    std::string numbers;
    append_net_attribute(numbers, 4294967295u);
    append_number_attribute(numbers, "x", -1.0005);
    append_number_attribute(numbers, "y", 1e15);
    EXPECT_EQ(numbers, " data-net=\"4294967295\" x=\"-1.000\" y=\"1000000000000000.000\"");
}

}  // namespace
}  // namespace lumo
