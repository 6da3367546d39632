// The one-pass walk of a board's structure against the stepwise search it
// stands in for: on every corpus board, the reference boards and copies of
// them broken in the ways that matter (cut short, a parenthesis added or
// dropped, a footprint where cutting it out would join words, a footprint
// inside a board item), the walk either gives exactly what the search gives
// or declines, and it declines exactly when it must.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "pcb_read/board_structure.h"
#include "test_boards.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

// A structure as texts, so that slices of the board and of its cut copy compare.
struct Seen {
    std::vector<std::vector<std::string>> items;
    std::vector<std::string> footprints;
    std::vector<std::vector<std::vector<std::string>>> footprint_items;  // per footprint, per kind
    std::map<std::uint32_t, std::string> nets;
    std::vector<std::pair<std::string, std::uint32_t>> by_name;

    bool operator==(const Seen&) const = default;
};

Seen seen(const BoardStructure& s) {
    Seen out;
    for (const auto& kind : s.items) out.items.emplace_back(kind.begin(), kind.end());
    for (const FootprintBlocks& f : s.footprints) {
        out.footprints.emplace_back(f.block);
        auto& kinds = out.footprint_items.emplace_back(std::size(kFootprintItemKinds));
        for (const KindBlock& item : items_of(s, f)) kinds[item.kind].emplace_back(item.block);
    }
    out.nets = s.nets.nets;
    out.by_name.assign(s.nets.by_name.begin(), s.nets.by_name.end());
    std::sort(out.by_name.begin(), out.by_name.end());
    return out;
}

// Whether the walk declined; when it did not, it must agree with the search.
// The walk in two halves on two threads must do the same as the walk in one.
bool walk_declines(const std::string& text, const std::string& what) {
    const auto walked = walk_board_structure(text);
    const auto halves = walk_board_structure(text, true);
    EXPECT_EQ(halves.has_value(), walked.has_value()) << what;
    if (!walked) return true;
    const Seen expected = seen(search_board_structure(text));
    for (const auto* structure : {&*walked, halves ? &*halves : &*walked}) {
        const Seen got = seen(*structure);
        EXPECT_EQ(got.items, expected.items) << what;
        EXPECT_EQ(got.footprints, expected.footprints) << what;
        EXPECT_EQ(got.footprint_items, expected.footprint_items) << what;
        EXPECT_EQ(got.nets, expected.nets) << what;
        EXPECT_EQ(got.by_name, expected.by_name) << what;
    }
    return false;
}

TEST(BoardStructure, WalkAgreesWithSearchOnEveryBoard) {
    for (const fs::path& file : testing::test_boards()) {
        const auto text = read_utf8_file(file.string());
        ASSERT_TRUE(text.ok()) << file;
        const Seen found = seen(search_board_structure(text.value()));
        EXPECT_FALSE(found.footprints.empty()) << file;
        // The unusual fixture ends with two blocks never closed; every other board is whole.
        const bool whole = file.filename() != "unusual.kicad_pcb";
        EXPECT_EQ(walk_declines(text.value(), file.string()), !whole) << file;
    }
}

TEST(BoardStructure, BrokenCopiesAreWalkedAlikeOrDeclined) {
    for (const fs::path& file : testing::test_boards()) {
        const auto read = read_utf8_file(file.string());
        ASSERT_TRUE(read.ok()) << file;
        const std::string& text = read.value();
        for (int step = 1; step < 24; ++step) {
            const std::size_t at = text.size() * static_cast<std::size_t>(step) / 24;
            const std::string where = file.filename().string() + " at " + std::to_string(at);
            // Cut short inside the board, or with a "(" added: some "(" is never closed.
            EXPECT_TRUE(walk_declines(text.substr(0, at), "cut " + where));
            EXPECT_TRUE(walk_declines(text.substr(0, at) + "(" + text.substr(at), "open " + where));
            // A ")" added closes a block early and leaves one closing nothing at the end.
            walk_declines(text.substr(0, at) + ")" + text.substr(at), "close " + where);
            // A ")" dropped leaves the board itself unclosed.
            const std::size_t close = text.find(')', at);
            if (close != std::string::npos) {
                EXPECT_TRUE(walk_declines(text.substr(0, close) + text.substr(close + 1), "drop " + where));
            }
        }
    }
}

TEST(BoardStructure, DeclinesWhereCuttingFootprintsWouldChangeTheRest) {
    const std::string footprint = "(footprint \"F\" (at 1 1) (pad \"1\" smd rect (at 0 0) (size 1 1) (net 1 \"A\")))";
    const std::string segment = "(segment (start 0 0) (end 1 1) (width 0.2) (layer \"F.Cu\") (net 1))";
    struct Case {
        std::string text;
        bool declined;
    };
    const Case cases[] = {
        // After white space, or right after another footprint: the walk reads it.
        {"(kicad_pcb (net 1 \"A\") " + footprint + "\n" + footprint + footprint + " " + segment + ")", false},
        // A board item inside a footprint is the footprint's, in both readings.
        {"(kicad_pcb " + footprint.substr(0, footprint.size() - 1) + " " + segment + ") " + segment + ")", false},
        // "(seg" + footprint + "ment": the cut text would hold a segment.
        {"(kicad_pcb (seg" + footprint + "ment (start 0 0) (end 1 1)))", true},
        // "(segment" + footprint + "x": the cut text would hold none.
        {"(kicad_pcb (segment" + footprint + "x (start 0 0) (end 1 1)))", true},
        // A footprint inside a segment: the segment read from the cut text lacks it.
        {"(kicad_pcb (segment (start 0 0) (end 1 1) " + footprint + " (net 1)))", true},
        // Keywords inside quoted texts count as blocks in both readings.
        {"(kicad_pcb (gr_text \"(segment (start 0 0) (end 1 1))\" (at 0 0)) " + footprint + ")", false},
    };
    for (const Case& c : cases) EXPECT_EQ(walk_declines(c.text, c.text), c.declined) << c.text;
}

// Plain tracks, arcs and vias of the board's own group are read where the
// walk finds them; one that holds a group the walk looks into (a board item,
// a footprint item, a net by name) or a parenthesis in a quoted text is
// walked into as before and read after the walk. Either way the structure is
// the search's.
TEST(BoardStructure, TracksAreReadWhereTheWalkFindsThemOnlyWhenPlain) {
    const std::string ends = "(start 0 0) (end 1 1) (width 0.2) (layer \"F.Cu\")";
    struct Case {
        std::string item;
        std::size_t read_by_walk;  // tracks, arcs and vias together
    };
    const Case cases[] = {
        {"(segment " + ends + " (net 1))", 1},
        {"(arc (start 0 0) (mid 1 1) (end 2 0) (width 0.2) (net 1))", 1},
        {"(via (at 1 1) (size 0.6) (drill 0.3) (layers \"F.Cu\" \"B.Cu\") (net 1))", 1},
        {"(segment " + ends + " (net \"GND\"))", 0},
        {"(segment " + ends + " (uuid \"a)b\") (net 1))", 0},
        {"(segment " + ends + " (gr_line (start 0 0) (end 1 1) (layer \"F.SilkS\")) (net 1))", 0},
        {"(via (at 1 1) (pad \"1\") (net 1))", 0},
        {"(arc (start 0 0) (mid 1 1) (end 2 0) (via (at 1 1)))", 0},
        {"(segment (end 1 1) (net 1))", 0},  // no start: no track to read
    };
    for (const Case& c : cases) {
        const std::string text = "(kicad_pcb (net 1 \"A\")\n\t" + c.item + "\n)";
        EXPECT_FALSE(walk_declines(text, text));
        const auto walked = walk_board_structure(text);
        ASSERT_TRUE(walked) << text;
        const WalkedItems& read = walked->walked;
        EXPECT_EQ(read.tracks.size() + read.track_arcs.size() + read.vias.size(), c.read_by_walk) << text;
    }
}

// The walk in two halves joins what each half found as one walk would: nets
// declared again after the middle keep their first name, nets known by name
// only are numbered in order of first appearance across the halves; and when
// the middle falls inside a block, the first half's walk goes on alone.
TEST(BoardStructure, HalvesJoinAsOneWalk) {
    std::string filler;
    for (int i = 0; i < 40; ++i) filler += "\n\t(segment (start 0 0) (end 1 1) (width 0.2) (layer \"F.Cu\") (net 1))";
    const std::string footprint = "\n\t(footprint \"F\" (at 1 1) (pad \"1\" smd rect (at 0 0) (size 1 1) (net 2 \"B\")))";
    std::string zone = "\n\t(zone (net 1) (filled_polygon (layer \"F.Cu\") (pts";
    for (int i = 0; i < 120; ++i) zone += "\n\t(xy " + std::to_string(i) + " 0)";
    zone += ")))";
    const std::string texts[] = {
        "(kicad_pcb\n\t(net 1 \"A\")" + footprint + "\n\t(via (at 0 0) (net \"N1\"))" + filler + filler +
            "\n\t(net 1 \"LATER\")\n\t(net 3 \"C\")" + footprint + "\n\t(via (at 0 0) (net \"N2\"))\n\t(via (at 1 0) (net \"N1\"))\n)",
        "(kicad_pcb\n\t(net 1 \"A\")" + filler + zone + filler + footprint + "\n)",
    };
    for (const std::string& text : texts) EXPECT_FALSE(walk_declines(text, text));
}

}  // namespace
}  // namespace lumo
