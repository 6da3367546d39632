#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/json_writer.h"
#include "pcb_draw/board_meta.h"
#include "read_model.h"

namespace lumo {
namespace {

std::string float_text(double v) {
    std::string out;
    append_json_float(out, v);
    return out;
}

TEST(JsonFloat, ShortestFormWithPointZeroAndSignedExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.0, "12.0"},          {-1.0, "-1.0"},        {0.5, "0.5"},
        {0.0, "0.0"},            {-0.0, "-0.0"},        {110.24000000000001, "110.24000000000001"},
        {0.1 + 0.2, "0.30000000000000004"}, {1e-5, "0.00001"}, {9.99e-6, "9.99e-6"},
        {1e-7, "1e-7"},          {2.5e16, "2.5e+16"},   {1e16, "1e+16"},
        {9999999999999998.0, "9999999999999998.0"}, {-3e-300, "-3e-300"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "null"}, {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(float_text(c.value), c.text);
}

// The shortest text by the library alone, as the writer gave it for every
// value before board millimetres took a quicker way.
std::string library_float_text(double v) {
    char buffer[64];
    const double magnitude = std::fabs(v);
    const bool scientific = magnitude != 0 && (magnitude < 1e-5 || magnitude >= 1e16);
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, v,
                                    scientific ? std::chars_format::scientific : std::chars_format::fixed).ptr;
    std::string text(buffer, static_cast<std::size_t>(end - buffer));
    if (!scientific && text.find('.') == std::string::npos) text += ".0";
    return text;
}

TEST(JsonFloat, MillimetresWrittenAsTheLibraryWritesThem) {
    // decimals of up to three places, near them, and halfway between, over the range the quick
    // way takes and past it; the library's text, when not scientific, is the writer's
    std::mt19937_64 random(7);
    std::vector<double> values = {0.001, -0.001, 0.0005, 999999999999.999, 1e12, -1e12, 1e11 + 0.125, 4503599627.370496};
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::pow(10.0, static_cast<int>(random() % 16) - 3);
        const double thousandths = std::round(std::uniform_real_distribution<double>(-1, 1)(random) * scale * 1000);
        const double decimal = thousandths / 1000;
        values.push_back(decimal);
        values.push_back(std::nextafter(decimal, 1e300));
        values.push_back(std::nextafter(decimal, -1e300));
        values.push_back((thousandths + 0.5) / 1000);
        values.push_back(decimal * 1.1);
    }
    for (const double v : values) {
        const std::string expected = library_float_text(v);
        if (expected.find('e') != std::string::npos) continue;  // exponents are rewritten; tested above
        ASSERT_EQ(float_text(v), expected) << std::hexfloat << v;
    }
}

TEST(JsonString, StandardEscapesAndRawUtf8) {
    std::string out;
    append_json_string(out, "a\"b\\c\b\f\n\r\t\x01\x1f é</script>");
    EXPECT_EQ(out, R"("a\"b\\c\b\f\n\r\t\u0001\u001f é</script>")");
}

// Each byte that needs an escape, at every place of a text longer than the
// sixteen bytes tested at a time, among bytes that do not (0x7f and 0xe0 look
// like controls to a careless bit test).
TEST(JsonString, EscapesAtEveryPlaceOfALongText) {
    const auto expected = [](std::string_view text) {
        std::string out = "\"";
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"') out += "\\\"";
            else if (c == '\\') out += "\\\\";
            else if (c == '\n') out += "\\n";
            else if (u < 0x20 && c != '\b' && c != '\t' && c != '\f' && c != '\r') {
                const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else if (u < 0x20) {
                out += c == '\b' ? "\\b" : c == '\t' ? "\\t" : c == '\f' ? "\\f" : "\\r";
            } else out += c;
        }
        return out + "\"";
    };
    const std::string filler = "ab \x7f\xe0\xc3\xa9<svg x=1>0123456789";
    for (const char special : {'"', '\\', '\n', '\x01', '\x1f', '\t'}) {
        for (std::size_t at = 0; at < 40; ++at) {
            std::string text = filler + filler;
            text[at] = special;
            std::string out;
            append_json_string(out, text);
            EXPECT_EQ(out, expected(text)) << at;
        }
    }
}

// Containers nested deeper than the writer's ready-made indentation, keys and
// texts that need escapes or are long, and empty containers, in both styles,
// read the same as the library's own dump of the same document.
TEST(JsonWriterText, DeepNestingLongAndEscapedTextsAsTheLibraryWritesThem) {
    const std::string long_text(100, 'x');
    const auto write = [&](JsonWriter& w) {
        for (int depth = 0; depth < 40; ++depth) w.begin_array();
        w.begin_object();
        for (const std::string& key : {std::string("plain"), std::string("quo\"te"), long_text, std::string("tab\t")}) {
            w.key(key);
            w.string(key + "\\" + long_text);
        }
        w.key("empty");
        w.begin_array();
        w.end_array();
        w.key("none");
        w.begin_object();
        w.end_object();
        w.end_object();
        w.string("after");
        for (int depth = 0; depth < 40; ++depth) w.end_array();
    };
    for (const JsonStyle style : {JsonStyle::compact, JsonStyle::indented}) {
        JsonWriter w{style};
        write(w);
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(w.out);
        EXPECT_EQ(w.out, parsed.dump(style == JsonStyle::indented ? 2 : -1));
    }
}

// The writer gathers its pieces before they join the document: pieces that
// fill its room exactly, cross it, or are longer than all of it (keys and
// texts of up to 5000 bytes, numbers, counts) give the library's text.
TEST(JsonWriterText, PiecesAcrossTheWritersRoomAsTheLibraryWritesThem) {
    std::mt19937 random(77);
    for (const JsonStyle style : {JsonStyle::compact, JsonStyle::indented}) {
        JsonWriter w{style};
        w.begin_array();
        for (int i = 0; i < 400; ++i) {
            const std::size_t length = random() % 8 == 0 ? random() % 5000 : random() % 70;
            const std::string text(length, static_cast<char>('a' + random() % 26));
            w.begin_object();
            w.key("k" + text);  // never one of the other keys
            w.string(text + (random() % 4 == 0 ? "\n" : ""));
            w.key("n");
            w.number(static_cast<double>(random() % 100000) / 1000.0);
            w.key("c");
            w.unsigned_number(random());
            w.end_object();
        }
        w.end_array();
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(w.out);
        EXPECT_EQ(w.out, parsed.dump(style == JsonStyle::indented ? 2 : -1));
    }
}

TEST(BoardMetaJson, EmptyBoardCompactAndIndented) {
    BoardMeta meta = build_board_meta(BoardModel{}, BoardFrame{-1, -1, 12, 12});
    EXPECT_EQ(meta_to_json(meta, JsonStyle::compact),
              R"({"width_mm":12.0,"height_mm":12.0,"view_box":[-1.0,-1.0,12.0,12.0],"net_names":{},"components":[],)"
              R"("track_count":0,"via_count":0,"pad_count":0})");
    EXPECT_EQ(meta_to_json(meta, JsonStyle::indented),
              "{\n  \"width_mm\": 12.0,\n  \"height_mm\": 12.0,\n  \"view_box\": [\n    -1.0,\n    -1.0,\n    12.0,\n"
              "    12.0\n  ],\n  \"net_names\": {},\n  \"components\": [],\n  \"track_count\": 0,\n"
              "  \"via_count\": 0,\n  \"pad_count\": 0\n}");
}

TEST(BoardMetaJson, ComponentsNetsAndCounts) {
    const BoardModel model = lumo::testing::read_model(R"((kicad_pcb (net 0 "") (net 1 "G{dblquote}N{backslash}D")
        (segment (start 0 0) (end 1 0) (net 1)) (arc (start 0 0) (mid 1 1) (end 2 0)) (via (at 1 1))
        (footprint "L:R" (layer "B.Cu") (at 1 2) (property "Reference" "R1") (property "MPN" "é")
          (pad "1" smd rect (at 0 0) (size 1 1) (net 1)))))");
    const BoardMeta meta = build_board_meta(model, BoardFrame{0, 0, 3, 4});
    EXPECT_EQ(meta.track_count, 1u);  // arcs are not tracks
    EXPECT_EQ(meta.via_count, 1u);
    EXPECT_EQ(meta.pad_count, 1u);
    EXPECT_EQ(meta_to_json(meta, JsonStyle::compact),
              R"({"width_mm":3.0,"height_mm":4.0,"view_box":[0.0,0.0,3.0,4.0],"net_names":{"0":"","1":"G\"N\\D"},)"
              R"("components":[{"reference":"R1","value":"","footprint":"L:R","side":"bottom","mpn":"é","lcsc":"",)"
              R"("x":1.0,"y":2.0,"bbox":[0.0,1.0,2.0,3.0],"pad_count":1}],"track_count":1,"via_count":1,"pad_count":1})");
}

}  // namespace
}  // namespace lumo
