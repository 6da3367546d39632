// Scans the real boards of the shared corpus. Item counts are checked against
// counts taken from a small tree parser written here, which reads the file a
// different way (tokens and nesting, quoted strings with escapes) than the
// block-and-pattern scanner does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "pcb_read/board_scanner.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus";

// One type serves for atoms, strings and lists. `quoted` is needed to tell the empty string ""
// from a list, as both have an empty atom.
struct Node {
    std::string atom;  // set for atoms and strings
    bool quoted = false;
    std::vector<Node> children;  // set for lists; children[0] is the keyword
    bool is_list() const { return atom.empty() && !quoted; }
    // Gives the empty string for a leaf, an empty list or a list that starts with another list.
    // The static string keeps the returned reference valid in those cases.
    const std::string& keyword() const {
        static const std::string none;
        return !children.empty() && !children[0].is_list() ? children[0].atom : none;
    }
};

// Declared ahead because lists and items parse each other. `i` must stand on the "(" and ends just
// behind the matching ")".
Node parse_list(std::string_view text, std::size_t& i);

// Reads one item from `i` and leaves `i` behind it. The caller must have skipped white space and
// ruled out ")" and the end of the text; an unquoted atom then has at least one character, so the
// parse moves on and is_list() holds.
Node parse_item(std::string_view text, std::size_t& i) {
    if (text[i] == '(') return parse_list(text, i);
    Node leaf;
    if (text[i] == '"') {
        leaf.quoted = true;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            // The backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the string. An escaped n becomes a plain n, which is enough for
            // counting.
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            leaf.atom += text[i];
        }
        // Steps over the closing quote. If the text ended inside the string, `i` is now one past
        // the size, which is why the loops compare with < and >= instead of testing for equality.
        ++i;
        return leaf;
    }
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '(' && text[i] != ')')
        leaf.atom += text[i++];
    return leaf;
}

// Text that ends early closes every list still open, so a cut file gives a partial tree and no
// error.
Node parse_list(std::string_view text, std::size_t& i) {
    Node list;
    ++i;  // "("
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size()) break;
        if (text[i] == ')') {
            ++i;
            break;
        }
        list.children.push_back(parse_item(text, i));
    }
    return list;
}

// Looks at direct children only and returns the first match. The pointer goes into `n` and is
// valid only while `n` lives unchanged.
const Node* child(const Node& n, std::string_view keyword) {
    for (const auto& c : n.children)
        if (c.is_list() && c.keyword() == keyword) return &c;
    return nullptr;
}

// Checks the characters alone: 1e-5 does not pass, nor does a number in quotes.
bool is_number(const Node& n) {
    return !n.is_list() && !n.quoted && !n.atom.empty() &&
           n.atom.find_first_not_of("-.0123456789") == std::string::npos;
}

// (at x y) or (at x y angle) with numbers only
bool plain_at(const Node* at) {
    // The keyword is a child too, so two or three numbers mean three or four children. A missing
    // `at` is allowed and gives false.
    if (!at || at->children.size() < 3 || at->children.size() > 4) return false;
    for (std::size_t k = 1; k < at->children.size(); ++k)
        if (!is_number(at->children[k])) return false;
    return true;
}

bool two_number_size(const Node* size) {
    return size && size->children.size() == 3 && is_number(size->children[1]) && is_number(size->children[2]);
}

struct Counts {
    std::size_t components = 0, pads = 0, tracks = 0, vias = 0;
};

// Only direct children of the root are looked at, so an item nested deeper is not counted. The
// conditions on each item state which ones the scanner is expected to report.
Counts count_by_tree(const Node& root) {
    Counts c;
    for (const auto& item : root.children) {
        if (!item.is_list()) continue;
        if (item.keyword() == "segment" && child(item, "start") && child(item, "end")) ++c.tracks;
        if (item.keyword() == "via" && plain_at(child(item, "at"))) ++c.vias;
        // A footprint without a position is left out together with its pads.
        if (item.keyword() != "footprint" || !child(item, "at")) continue;
        ++c.components;
        for (const auto& pad : item.children) {
            // A pad needs its keyword and three more items before its position and size are
            // considered.
            if (!pad.is_list() || pad.keyword() != "pad" || pad.children.size() < 4) continue;
            if (plain_at(child(pad, "at")) && two_number_size(child(pad, "size"))) ++c.pads;
        }
    }
    return c;
}

// A missing corpus gives an empty list, so the caller can report the path instead of ending in an
// exception from the iterator. Sorting gives a fixed order, as directory order is unspecified.
std::vector<fs::path> corpus_boards() {
    std::vector<fs::path> boards;
    if (!fs::exists(kCorpus)) return boards;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus))
        if (entry.path().extension() == ".kicad_pcb") boards.push_back(entry.path());
    std::sort(boards.begin(), boards.end());
    return boards;
}

// An ASSERT cannot be used in a function that returns a value, so a failed read is recorded here
// and the caller goes on with empty text.
std::string read_board(const fs::path& path) {
    auto text = read_utf8_file(path.string());
    EXPECT_TRUE(text.ok()) << path;
    return text.ok() ? text.value() : std::string();
}

TEST(CorpusScan, EveryBoardScansAndKeepsItsInvariants) {
    const auto boards = corpus_boards();
    ASSERT_GE(boards.size(), 10u) << "corpus not found at " << kCorpus;
    for (const auto& path : boards) {
        const BoardModel m = scan_board(read_board(path));
        // The pad counts of the components must add up to the flat pad list, so each pad is
        // counted for exactly one component.
        std::size_t pads = 0;
        for (const auto& c : m.components) pads += c.pad_count;
        EXPECT_EQ(pads, m.pads.size()) << path;
        EXPECT_FALSE(m.components.empty()) << path;
        for (const auto& z : m.zone_fills) EXPECT_EQ(z.path.back(), 'Z') << path;
    }
}

TEST(CorpusScan, CountsMatchAnIndependentTreeReading) {
    // Boards whose items all sit at the top level of the file, so the tree
    // count and the block search must agree exactly.
    const char* boards[] = {"glasgow/glasgow.kicad_pcb", "blaustahl/blaustahl.kicad_pcb", "zswatch/ZSWatch.kicad_pcb",
                            "buspirate/5XL-REV0.kicad_pcb", "bms-c1/bms-c1.kicad_pcb"};
    for (const char* name : boards) {
        const std::string text = read_board(kCorpus / name);
        // parse_list expects to start on the opening parenthesis, so anything in front of it is
        // skipped.
        std::size_t i = text.find('(');
        ASSERT_NE(i, std::string::npos) << name;
        const Counts expected = count_by_tree(parse_list(text, i));
        const BoardModel m = scan_board(text);
        // Keeps two empty readings from passing as agreement.
        EXPECT_GT(expected.components, 0u) << name;
        EXPECT_EQ(m.components.size(), expected.components) << name;
        EXPECT_EQ(m.pads.size(), expected.pads) << name;
        EXPECT_EQ(m.tracks.size(), expected.tracks) << name;
        EXPECT_EQ(m.vias.size(), expected.vias) << name;
    }
}

TEST(CorpusScan, EveryTruncatedPrefixScansWithoutCrashing) {
    const std::string text = read_board(kCorpus / "hexpansion" / "hexpansion.kicad_pcb");
    ASSERT_FALSE(text.empty());
    // The step is a little more than a 97th of the file, which gives at most 97 cuts: 9700 bytes
    // give a step of 101 and cuts from 0 to 9696. The added 1 keeps the step above zero for a
    // short file.
    const std::size_t step = text.size() / 97 + 1;
    std::size_t previous_tracks = 0;
    for (std::size_t cut = 0; cut <= text.size(); cut += step) {
        // Cuts fall at arbitrary bytes, inside numbers and strings as well, and the first prefix
        // is empty. The view avoids copying the text for each cut.
        const BoardModel m = scan_board(std::string_view(text).substr(0, cut));
        std::size_t pads = 0;
        for (const auto& c : m.components) pads += c.pad_count;
        EXPECT_EQ(pads, m.pads.size()) << cut;
        // a segment complete in a shorter prefix is complete in every longer one
        EXPECT_GE(m.tracks.size(), previous_tracks) << cut;
        previous_tracks = m.tracks.size();
    }
}

}  // namespace
}  // namespace lumo
