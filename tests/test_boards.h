#pragma once
// The boards that tests read whole, and near misses made from their text.
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
