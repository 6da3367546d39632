// Attribute texts, whether written in one piece or piece by piece, and
// through the stack buffer.
#include <gtest/gtest.h>

#include <string>

#include "common/svg_attributes.h"
#include "common/svg_buffer.h"

namespace lumo {
namespace {

// Checks the SVG attribute writers against literal texts, then SvgBuffer against those string
// writers. Raw attributes keep their value as it is; text attributes escape markup characters and
// drop the control character \x01 but keep a tab. The second test sends the same sequence of
// pieces down both paths and compares the two strings at the end.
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
    // The largest 32-bit unsigned value, which a signed conversion would print as -1.
    append_net_attribute(numbers, 4294967295u);
    append_number_attribute(numbers, "x", -1.0005);
    append_number_attribute(numbers, "y", 1e15);
    EXPECT_EQ(numbers, " data-net=\"4294967295\" x=\"-1.000\" y=\"1000000000000000.000\"");
}

// The buffered writer against the string writers, with pieces and numbers
// that land on, straddle and overflow its 4 KB, numbers too large for the
// short format, escaped texts and counts.
TEST(SvgBuffer, WritesWhatTheStringWritersWrite) {
    const std::string long_piece(5000, 'p');
    std::string buffered, expected;
    {
        // The inner scope destroys the writer before the strings are compared; until then
        // `buffered` may lack what is still in its buffer.
        SvgBuffer to(buffered);
        for (int i = 0; i < 700; ++i) {
            // Every seventh value is around 1e15; the others fall from about 0.333 to 0.054.
            const double value = i % 7 == 0 ? 1e15 + i : -0.0004 * i + 1.0 / 3;
            to.number("<line x1=\"", value);
            to.count("\" data-net=\"", 4294967295u - static_cast<std::uint32_t>(i));
            // The name starts with the quote that closes the data-net value opened above.
            to.text_attribute("\" data-ref", i % 5 == 0 ? "R&D<1>\"\x01\t" : "U1");
            to.text("/>");
            if (i % 97 == 0) to.text(long_piece);
            if (i % 50 == 0) to.fixed2(-i * 0.125);
            to.escaped(i % 3 == 0 ? "a<b" : "ab");
            // Repeats the calls above in the same order; a piece added to one half must be added
            // to the other.
            expected += "<line x1=\"";
            append_fixed3(expected, value);
            expected += "\" data-net=\"" + std::to_string(4294967295u - static_cast<std::uint32_t>(i));
            append_text_attribute(expected, "\" data-ref", i % 5 == 0 ? "R&D<1>\"\x01\t" : "U1");
            expected += "/>";
            if (i % 97 == 0) expected += long_piece;
            if (i % 50 == 0) append_fixed2(expected, -i * 0.125);
            append_xml_escaped(expected, i % 3 == 0 ? "a<b" : "ab");
        }
    }
    // The eight long pieces alone make 40,000 bytes, well past 20,480, so the buffer must have
    // been emptied several times.
    EXPECT_GT(buffered.size(), 5u * 4096u);
    EXPECT_EQ(buffered, expected);
}

}  // namespace
}  // namespace lumo
