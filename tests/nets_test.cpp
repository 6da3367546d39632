#include <gtest/gtest.h>

#include "pcb_read/nets.h"

namespace lumo {
namespace {

TEST(UnescapeNetName, BraceEscapesInOrder) {
    EXPECT_EQ(unescape_net_name("{slash}RESET{tab}N"), "/RESET N");
    EXPECT_EQ(unescape_net_name("a{backslash}b{colon}c{dblquote}d{lt}e{gt}"), "a\\b:c\"d<e>");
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
    const NetTable t = build_net_table(R"((net 99999999999 "BIG"))");
    EXPECT_EQ(t.nets, (std::map<std::uint32_t, std::string>{{0, "BIG"}}));
}

TEST(ResolveNet, RulesInOrder) {
    const NetTable t = build_net_table(R"((segment (net "A")) (segment (net "B")))");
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
