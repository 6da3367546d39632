#pragma once
// The boards that tests read whole, and near misses made from their text.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "sexpr/blocks.h"

namespace lumo::testing {

// Every corpus board (and schematic, when asked) and the two reference fixture boards.
inline std::vector<std::filesystem::path> test_boards(bool with_schematics = false) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus"))
        if (entry.path().extension() == ".kicad_pcb" || (with_schematics && entry.path().extension() == ".kicad_sch"))
            files.push_back(entry.path());
    for (const char* name : {"unusual.kicad_pcb", "generated.kicad_pcb"})
        files.push_back(fs::path(LUMO_SOURCE_DIR) / "tests" / "fixtures" / "reference" / name);
    return files;
}

// Copies of `text` with one character dropped, doubled or replaced by each
// of `replacements`, at every place.
inline std::vector<std::string> near_misses(std::string_view text, std::string_view replacements) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string s(text);
        out.push_back(s.substr(0, i) + s.substr(i + 1));
        out.push_back(s.substr(0, i + 1) + s.substr(i));
        for (char c : replacements) {
            s[i] = c;
            out.push_back(s);
        }
    }
    return out;
}

// Calls `visit(block, where, original)` with every block of `keywords` in the
// test boards (`original` true) and with the near misses, one of each of
// `replacements`, of every `misses_every`th (`original` false); stops at the
// first fatal failure. How many blocks of the boards it visited.
template <class Visit>
std::size_t visit_board_blocks(std::initializer_list<std::string_view> keywords, std::size_t misses_every,
                               std::string_view replacements, Visit&& visit) {
    std::size_t blocks = 0;
    for (const std::filesystem::path& file : test_boards()) {
        const auto text = read_utf8_file(file.string());
        if (!text.ok()) {
            ADD_FAILURE() << file;
            return blocks;
        }
        for (const std::string_view keyword : keywords) {
            for (const std::string_view block : find_blocks(text.value(), keyword)) {
                const std::string copy(block);
                visit(copy, file.filename().string(), true);
                if (++blocks % misses_every == 0)
                    for (const std::string& miss : near_misses(copy, replacements)) visit(miss, "a near miss", false);
                if (::testing::Test::HasFatalFailure()) return blocks;
            }
        }
    }
    return blocks;
}

// Calls `visit` with 20 000 blocks, each a random one of `heads` and up to
// `most_children` - 1 random `children`, each after a space or a line break,
// then ")"; until `visit` returns false.
template <class Visit>
void for_random_blocks(std::span<const std::string_view> heads, std::span<const std::string_view> children,
                       unsigned seed, unsigned most_children, Visit&& visit) {
    std::mt19937 random(seed);
    for (int round = 0; round < 20000; ++round) {
        std::string block(heads[random() % heads.size()]);
        for (auto i = random() % most_children; i > 0; --i) {
            block += random() % 3 ? " " : "\n\t";
            block += children[random() % children.size()];
        }
        block += ")";
        if (!visit(block)) return;
    }
}

}  // namespace lumo::testing
