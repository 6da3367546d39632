#include "kicad/plot_file_names.h"

#include <algorithm>

#include "common/pattern.h"

namespace lumo {
namespace {

// KiCad's standard shown names where they differ from the names in files.
constexpr std::pair<std::string_view, std::string_view> standard_names[] = {
    {"F.SilkS", "F.Silkscreen"}, {"B.SilkS", "B.Silkscreen"}, {"F.CrtYd", "F.Courtyard"},
    {"B.CrtYd", "B.Courtyard"},  {"F.Adhes", "F.Adhesive"},   {"B.Adhes", "B.Adhesive"},
    {"Dwgs.User", "User.Drawings"}, {"Cmts.User", "User.Comments"}, {"Eco1.User", "User.Eco1"},
    {"Eco2.User", "User.Eco2"},
};

// The board's layer table: the first "(layers" block, up to its closing parenthesis.
std::string_view layer_table(std::string_view board_text) {
    const std::size_t start = board_text.find("(layers");
    if (start == std::string_view::npos) return {};
    int depth = 0;
    for (std::size_t at = start; at < board_text.size(); ++at) {
        depth += board_text[at] == '(' ? 1 : board_text[at] == ')' ? -1 : 0;
        if (depth == 0) return board_text.substr(start, at + 1 - start);
    }
    return board_text.substr(start);
}

// The shown name a row of the layer table gives: (ordinal "name" type "shown name").
std::string_view table_name(std::string_view board_text, std::string_view layer) {
    static const Pattern row = compile_pattern(R"re(\(\d+\s+"([^"]+)"\s+[a-z_]+\s+"([^"]+)"\s*\))re");
    const std::string_view rows = layer_table(board_text);
    std::string_view shown;
    for_each_match(row, rows, [&](const PatternMatch& m) {
        if (shown.empty() && m.group(1) == layer) shown = *m.group(2);
    });
    return shown;
}

std::string_view shown_name(std::string_view board_text, std::string_view layer) {
    if (const std::string_view shown = table_name(board_text, layer); !shown.empty()) return shown;
    for (const auto& [name, standard] : standard_names)
        if (name == layer) return standard;
    return layer;
}

}  // namespace

std::string plot_file_name(std::string_view board_text, std::string_view stem, std::string_view layer) {
    std::string name(shown_name(board_text, layer));
    std::replace(name.begin(), name.end(), '.', '_');
    return std::string(stem) + "-" + name + ".svg";
}

}  // namespace lumo
