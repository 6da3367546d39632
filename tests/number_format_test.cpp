#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/copper_colour.h"
#include "common/number_format.h"
#include "common/xml_escape.h"

namespace lumo {
namespace {

TEST(NumberFormat, ThreeDecimalsRoundTheExactDoubleLikePrintf) {
    // A negative value that rounds to zero keeps its sign, as in printf. Near ties, the stored
    // double decides and not the decimal as written.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.000"},
        {-0.0, "-0.000"},
        {-0.0001, "-0.000"},
        {-0.0004999, "-0.000"},
        {2.0004, "2.000"},
        {2.0006, "2.001"},
        {2.0005, "2.001"},  // the double lies just above the tie
        {1.0005, "1.000"},  // the double lies just below the tie
        {0.0005, "0.001"},
        {-1.5, "-1.500"},
        {123456.789, "123456.789"},
        {1e21, "1000000000000000000000.000"},
        {0.1 + 0.2, "0.300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixed3(c.value), c.text) << c.value;
        char printf_text[64];
        std::snprintf(printf_text, sizeof printf_text, "%.3f", c.value);
        EXPECT_EQ(fixed3(c.value), printf_text) << c.value;
    }
}

TEST(NumberFormat, HugeAndNonFiniteValuesDoNotOverflow) {
    // The largest double has 309 digits before the point; with sign, point, three decimals and
    // terminator that makes 314 characters, so 400 is enough.
    char printf_text[400];
    std::snprintf(printf_text, sizeof printf_text, "%.3f", std::numeric_limits<double>::max());
    EXPECT_EQ(fixed3(std::numeric_limits<double>::max()), printf_text);
    std::snprintf(printf_text, sizeof printf_text, "%.3f", -std::numeric_limits<double>::max());
    EXPECT_EQ(fixed3(-std::numeric_limits<double>::max()), printf_text);
    EXPECT_EQ(fixed3(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(fixed3(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(NumberFormat, AnglesTakeTwoDecimalsAndIntegersNone) {
    EXPECT_EQ(fixed2(-0.0), "-0.00");
    EXPECT_EQ(fixed2(-90.0), "-90.00");
    EXPECT_EQ(fixed2(12.345), "12.35");  // 12.345 is stored above the tie
    std::string out;
    // The number is added to the end of the string, so the earlier text must remain.
    append_uint(out, 0);
    out += ' ';
    append_uint(out, 4294967295u);
    EXPECT_EQ(out, "0 4294967295");
}

// An ampersand is escaped even where it already begins an entity, so escaping twice changes the
// text again. The last input has an explicit length because it contains a zero byte, which would
// otherwise end the string early.
TEST(XmlEscape, ReplacesTheFourSpecialCharactersOnly) {
    EXPECT_EQ(xml_escape(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e'f");
    EXPECT_EQ(xml_escape("&amp;"), "&amp;amp;");
    EXPECT_EQ(xml_escape(""), "");
    EXPECT_EQ(xml_escape("Ω µ"), "Ω µ");
    // controls XML forbids are dropped; tab, line feed and carriage return stay
    EXPECT_EQ(xml_escape(std::string("a\x01" "b\x1f" "<\tc\nd\re\0f", 14)), "ab&lt;\tc\nd\ref");
}

TEST(CopperColour, KnownLayersByExactNameElseGrey) {
    EXPECT_EQ(copper_layer_colour("F.Cu"), "#c83434");
    EXPECT_EQ(copper_layer_colour("B.Cu"), "#4b7bd0");
    EXPECT_EQ(copper_layer_colour("In1.Cu"), "#c89b3a");
    EXPECT_EQ(copper_layer_colour("In2.Cu"), "#3ab87a");
    EXPECT_EQ(copper_layer_colour("In3.Cu"), "#9a9a9a");
    EXPECT_EQ(copper_layer_colour("f.cu"), "#9a9a9a");
    EXPECT_EQ(copper_layer_colour(""), "#9a9a9a");
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

// The three-decimal writer takes a fast path below 1e12; it must agree with
// printf everywhere, ties and near-ties included.
TEST(NumberFormat, AgreesWithPrintfOnManyValues) {
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    const auto check = [](double v) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.3f", v);
        ASSERT_EQ(fixed3(v), expected) << std::hexfloat << v;
    };
    for (int i = 0; i < 200000; ++i) {
        const double unit = static_cast<double>(next()) / 9007199254740992.0;  // [0, 1)
        const double magnitude = std::pow(10.0, static_cast<double>(next() % 30) - 14.0);
        check((next() & 1 ? -1 : 1) * unit * magnitude);
        // around a tie: k/1000 + 0.0005, nudged by a few units in the last place
        const double tie = static_cast<double>(static_cast<std::int64_t>(next() % 2000000) - 1000000) / 1000.0 + 0.0005;
        double near = tie;
        for (int k = static_cast<int>(next() % 5); k > 0; --k) near = std::nextafter(near, next() & 1 ? 1e300 : -1e300);
        check(near);
    }
    // exact binary ties round to even; values at the edges of the inline path
    for (double v : {0.0625, 0.1875, 1.0625, -2.3125, 0.5625, 1e12, -1e12, 999999999999.9995, 0.0005, -0.0005, 4.5e-7,
                     999.9994999, 999.9995, 999.9995000001, -999.9995, 999.999, -999.999, 1000.0, 999.5, 1e-300})
        check(v);
}

}  // namespace
}  // namespace lumo
