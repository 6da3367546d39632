// The hand matchers of the field patterns against the regular expressions
// they stand for: at every place in the corpus boards, the reference boards
// and a generated board where a pattern's fixed text stands, on near misses
// made from those places, and on random texts of the characters that matter,
// both find the same match with the same groups, or both find none.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/find_literal.h"
#include "common/pattern_vocabulary.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/point_list.h"
#include "test_boards.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

struct Named {
    std::string name;
    Pattern hand;
    Pattern regex;  // the same pattern without its hand matcher
};

Named named(std::string name, const Pattern& pattern) {
    Pattern regex = pattern;
    regex.steps.clear();
    return {std::move(name), pattern, std::move(regex)};
}

std::vector<Named> hand_matched_patterns() {
    const BoardPatterns& p = board_patterns();
    std::vector<Named> all = {
        named("net_decl", p.net_decl),        named("net_ref_number", p.net_ref_number),
        named("net_ref_name", p.net_ref_name), named("start_pair", p.start_pair),
        named("mid_pair", p.mid_pair),        named("end_pair", p.end_pair),
        named("center_pair", p.center_pair),  named("width_value", p.width_value),
        named("layer_closed", p.layer_closed), named("at_triple", p.at_triple),
        named("size_pair", p.size_pair),      named("size_single", p.size_single),
        named("drill_value", p.drill_value),  named("xy_pair", p.xy_pair),
        named("pad_head", p.pad_head),        named("rratio_value", p.rratio_value),
        named("chamfer_ratio_value", p.chamfer_ratio_value), named("rect_delta_pair", p.rect_delta_pair),
        named("offset_pair", p.offset_pair),  named("property_pair", p.property_pair),
        named("layer_open", p.layer_open),    named("start_end_pair", p.start_end_pair),
        named("thickness_value", p.thickness_value), named("fp_text_field", p.fp_text_field),
        named("radius_value", number_field("(radius", 1)), named("lib_id_value", text_field("(lib_id")),
    };
    for (const Named& n : all) EXPECT_FALSE(n.hand.steps.empty()) << n.name << " has no hand matcher";
    return all;
}

// What a near miss of a field puts in place of one of its characters.
constexpr std::string_view kReplacements = " )(\"-.0a\t+e";

// The first match from `from` by both, compared span by span.
void expect_agree(const Named& n, std::string_view text, std::size_t from, std::string_view where) {
    const auto hand = find_match(n.hand, text, from);
    const auto regex = find_match(n.regex, text, from);
    ASSERT_EQ(hand.has_value(), regex.has_value()) << n.name << " on " << where << ": [" << text.substr(from, 120) << "]";
    if (!hand) return;
    for (int g = 0; g <= n.regex.group_count; ++g) {
        const auto h = hand->spans[static_cast<std::size_t>(g)], r = regex->spans[static_cast<std::size_t>(g)];
        ASSERT_TRUE(h.data() == r.data() && h.size() == r.size())
            << n.name << " group " << g << " on " << where << ": hand [" << h << "] regex [" << r << "] in ["
            << text.substr(from, 120) << "]";
    }
}

TEST(FieldMatchers, AgreeWithTheirRegexAtEveryFieldOfTheBoardsAndOnNearMisses) {
    const auto patterns = hand_matched_patterns();
    std::size_t anchors = 0;
    for (const fs::path& file : testing::test_boards(true)) {
        const auto text = read_utf8_file(file.string());
        ASSERT_TRUE(text.ok()) << file;
        const std::string_view all = text.value();
        for (const Named& n : patterns) {
            std::size_t near_miss_budget = 40;  // anchors per pattern and file that also get near misses
            for (std::size_t at = find_literal(all, n.hand.head.literal, 0); at != std::string_view::npos;
                 at = find_literal(all, n.hand.head.literal, at + 1)) {
                const std::string_view window = all.substr(at, 160);
                expect_agree(n, window, 0, file.filename().string());
                if (::testing::Test::HasFatalFailure()) return;
                ++anchors;
                if (near_miss_budget == 0) continue;
                --near_miss_budget;
                for (const std::string& miss : testing::near_misses(window.substr(0, 60), kReplacements)) {
                    expect_agree(n, miss, 0, "a near miss");
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
    EXPECT_GT(anchors, 100000u);
}

TEST(FieldMatchers, AgreeWithTheirRegexOnRandomTexts) {
    static constexpr std::string_view kPieces[] = {
        " ", "  ", "\t", "\n", "\r", "\f", "\v", "(", ")", "\"", "\"\"", "-", ".", "0", "7", "12.5", "-3", "a", "x",
        "_", "Z", "+", "1e5", "unlocked", "reference", "value", "(end", "(at", "(net", "\xC3\xA9", "smd", "\"1\""};
    std::mt19937 random(12345);
    const auto patterns = hand_matched_patterns();
    for (const Named& n : patterns) {
        for (int round = 0; round < 3000; ++round) {
            std::string text = round % 4 == 0 ? std::string("x") : std::string();
            text.append(n.hand.head.literal);
            const int pieces = static_cast<int>(random() % 12);
            for (int i = 0; i < pieces; ++i) text.append(kPieces[random() % std::size(kPieces)]);
            if (round % 3 == 0) text.append(text);  // a second candidate after the first
            expect_agree(n, text, 0, "a random text");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// A point list read in one pass holds exactly the points of its xy_pair
// matches, bit for bit: on every point list of the boards, on near misses of
// the start of each, and on random lists.
void expect_points_agree(std::string_view block, std::string_view where) {
    std::vector<Point> matched;
    for_each_match(board_patterns().xy_pair, block, [&](const PatternMatch& m) { matched.push_back(match_point(m)); });
    const std::vector<Point> read = read_xy_points(block);
    ASSERT_EQ(read.size(), matched.size()) << where << ": [" << block.substr(0, 120) << "]";
    for (std::size_t i = 0; i < read.size(); ++i)
        ASSERT_TRUE(std::memcmp(&read[i], &matched[i], sizeof(Point)) == 0)
            << where << " point " << i << ": [" << block.substr(0, 120) << "]";
}

TEST(XyPoints, OnePassReadingAgreesWithTheXyPairMatches) {
    std::size_t lists = 0;
    for (const fs::path& file : testing::test_boards(true)) {
        const auto text = read_utf8_file(file.string());
        ASSERT_TRUE(text.ok()) << file;
        const std::string_view all = text.value();
        for (std::size_t at = find_literal(all, "(pts", 0); at != std::string_view::npos;
             at = find_literal(all, "(pts", at + 4), ++lists) {
            const std::size_t end = all.find("))", at);
            const std::string_view list = all.substr(at, end == std::string_view::npos ? 2000 : end + 2 - at);
            expect_points_agree(list, file.filename().string());
            if (lists % 50 == 0)
                for (const std::string& miss : testing::near_misses(list.substr(0, 80), kReplacements))
                    expect_points_agree(miss + ")", "a near miss");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    EXPECT_GT(lists, 1000u);
    static constexpr std::string_view kPieces[] = {" ", "\t", "\n", "\v", "(xy", "(xy ", ")", "(", "-", ".", "0",
                                                   "12.5", "-3", "1e5", "+1", "x", "\xC3\xA9", ") (xy 1 2"};
    std::mt19937 random(777);
    for (int round = 0; round < 20000; ++round) {
        std::string text = "(pts (xy 1 2)";
        for (int i = static_cast<int>(random() % 14); i > 0; --i) text.append(kPieces[random() % std::size(kPieces)]);
        text.append(round % 2 ? ")" : " (xy 3 4))");
        expect_points_agree(text, "a random list");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace lumo
