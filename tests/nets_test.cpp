/*
 * Checks how net names are unescaped, how build_net_table turns board text into a number-to-name
 * map and a name-to-number map, and how resolve_net uses that table to find the net of one block.
 * Numbered declarations fill the first map; names without a number are numbered by first
 * appearance and fill the second. A slower regular-expression reading of the same rules serves as
 * the reference, run on near misses and on whole boards.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/nets.h"
#include "test_boards.h"

namespace lumo {
namespace {

TEST(UnescapeNetName, BraceEscapesInOrder) {
    EXPECT_EQ(unescape_net_name("{slash}RESET{tab}N"), "/RESET N");
    EXPECT_EQ(unescape_net_name("a{backslash}b{colon}c{dblquote}d{lt}e{gt}"), "a\\b:c\"d<e>");
    // Braces that hold no known escape word stay as they are, so the overbar notation survives.
    EXPECT_EQ(unescape_net_name("~{RESET}"), "~{RESET}");
    EXPECT_EQ(unescape_net_name("Net-(U3-RT{slash}SYNC)"), "Net-(U3-RT/SYNC)");
}

TEST(NetTable, FirstDeclarationOfANumberWins) {
    const NetTable t = build_net_table(R"((net 0 "") (net 1 "GND") (net 1 "OTHER") (net 2 "{slash}A"))");
    EXPECT_EQ(t.nets, (std::map<std::uint32_t, std::string>{{0, ""}, {1, "GND"}, {2, "/A"}}));
}

TEST(NetTable, NamesOnlyAreNumberedByFirstAppearance) {
    const NetTable t = build_net_table(R"((segment (net "A")) (via (net "B")) (pad (net "A")))");
    EXPECT_EQ(t.nets, (std::map<std::uint32_t, std::string>{{1, "A"}, {2, "B"}}));
    EXPECT_EQ(t.by_name.at("A"), 1u);
    EXPECT_EQ(t.by_name.at("B"), 2u);
}

TEST(NetTable, DeclaredNumbersKeepTheirNames) {
    const NetTable t = build_net_table(R"((net 1 "VCC") (segment (net "X")) (segment (net "Y")))");
    // X takes number 1, already declared as VCC; Y takes 2, which is free
    EXPECT_EQ(t.nets, (std::map<std::uint32_t, std::string>{{1, "VCC"}, {2, "Y"}}));
}

TEST(NetTable, NumbersThatDoNotFitBecomeZero) {
    // 99999999999 exceeds 4294967295, the largest 32-bit value; the declaration is kept under 0
    // rather than skipped.
    const NetTable t = build_net_table(R"((net 99999999999 "BIG"))");
    EXPECT_EQ(t.nets, (std::map<std::uint32_t, std::string>{{0, "BIG"}}));
}

// The table as the net patterns' regular expressions read the text: each
// declaration and each name searched for after the last match of its kind.
NetTable table_by_regex(std::string_view text) {
    const auto regex_of = [](Pattern pattern) {
        pattern.steps.clear();  // without its hand matcher
        return pattern;
    };
    const Pattern declaration = regex_of(board_patterns().net_decl), name = regex_of(board_patterns().net_ref_name);
    // Turns the end of a match into an offset in text, where the next search starts. This works
    // because the match is a view into text itself, not a copy.
    const auto after = [&](const PatternMatch& m) { return static_cast<std::size_t>(m.whole().end() - text.begin()); };
    NetTable t;
    for (auto m = find_match(declaration, text); m; m = find_match(declaration, text, after(*m))) {
        const std::string_view digits = *m->group(1);
        std::uint32_t number = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc()) number = 0;
        t.nets.try_emplace(number, unescape_net_name(*m->group(2)));
    }
    // Names wait here until the declarations are all in the table, so a declared number keeps its
    // name wherever it stands in the text.
    std::vector<std::pair<std::uint32_t, std::string>> named;
    for (auto m = find_match(name, text); m; m = find_match(name, text, after(*m))) {
        std::string n = unescape_net_name(*m->group(1));
        // The number is worked out before the insertion, but a repeated name does not use it up:
        // for A, B, A the third round computes 3, the insertion fails, and the next new name still
        // gets 3.
        const auto number = static_cast<std::uint32_t>(t.by_name.size() + 1);
        if (t.by_name.try_emplace(n, number).second) named.emplace_back(number, n);
    }
    for (auto& [number, n] : named) t.nets.try_emplace(number, n);
    return t;
}

TEST(NetTable, ReadAsTheRegularExpressionsReadIt) {
    const std::vector<std::string> near_misses = {
        R"t((net 1 "A"))t",         R"t((net 1 "A" ))t",     R"t((net 1 "A"x))t",     R"t((net 1 "A(b)"))t",
        "(net 1 \"A\nB\")",        R"t((net 1 "A)t",         R"t((net 1 "A")t",       "(net\t\n1 \t\"A\")",
        R"t((net 1"A"))t",          R"t((net 12a "A"))t",    R"t((net 1 "A\"B"))t",   R"t((net 1 "(net 2 "X")"))t",
        R"t((net 99999999999 "BIG"))t", R"t((net "N") (net 1 "A") (net "M"))t", R"t((net  ""))t", R"t((net 3 ""))t",
    };
    // The joined text adds cases the single ones lack: an unclosed quote or parenthesis now runs
    // into the following text, and numbers and names repeat across snippets.
    std::string all;
    for (const std::string& text : near_misses) {
        all += text + " ";
        const NetTable t = build_net_table(text);
        EXPECT_EQ(t.nets, table_by_regex(text).nets) << text;
        EXPECT_EQ(t.by_name, table_by_regex(text).by_name) << text;
    }
    EXPECT_EQ(build_net_table(all).nets, table_by_regex(all).nets);
    for (const auto& file : testing::test_boards()) {
        const auto text = read_utf8_file(file.string());
        ASSERT_TRUE(text.ok()) << file;
        const NetTable t = build_net_table(text.value());
        EXPECT_EQ(t.nets, table_by_regex(text.value()).nets) << file;
        EXPECT_EQ(t.by_name, table_by_regex(text.value()).by_name) << file;
    }
}

TEST(ResolveNet, RulesInOrder) {
    // Without declarations, A becomes 1 and B becomes 2.
    const NetTable t = build_net_table(R"((segment (net "A")) (segment (net "B")))");
    // A number in the block is returned even if the table lacks it, as with 5 and 7. A bare name
    // is unescaped and looked up, and a number too large for 32 bits is passed over in favour of
    // the next net, here 3. With nothing usable the answer is 0.
    const struct {
        const char* block;
        std::uint32_t net;
    } cases[] = {
        {"(segment (start 0 0) (net 5))", 5},
        {"(pad \"1\" smd rect (net 7 \"GND\"))", 7},
        {"(segment (net \"B\"))", 2},
        {"(segment (net \"{slash}B\"))", 0},  // not in the table
        {"(segment (net 99999999999) (net 3 \"x\"))", 3},
        {"(segment (start 0 0))", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_net(c.block, t), c.net) << c.block;
}

}  // namespace
}  // namespace lumo
