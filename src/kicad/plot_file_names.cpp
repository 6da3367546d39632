#include "kicad/plot_file_names.h"

#include <algorithm>

#include "sexpr/cursor.h"

namespace lumo {
namespace {

// KiCad's standard shown names where they differ from the names in files.
constexpr std::pair<std::string_view, std::string_view> standard_names[] = {
    {"F.SilkS", "F.Silkscreen"}, {"B.SilkS", "B.Silkscreen"}, {"F.CrtYd", "F.Courtyard"},
    {"B.CrtYd", "B.Courtyard"},  {"F.Adhes", "F.Adhesive"},   {"B.Adhes", "B.Adhesive"},
    {"Dwgs.User", "User.Drawings"}, {"Cmts.User", "User.Comments"}, {"Eco1.User", "User.Eco1"},
    {"Eco2.User", "User.Eco2"},
};

/* (kicad_pcb … (layers (0 "F.Cu" signal) (31 "B.Cu" signal "Bottom") …) …): the shown name a row of
   the board's layer table gives, its fourth word, or "" */
std::string table_name(std::string_view board_text, std::string_view layer) {
    Cursor in(board_text);
    in.next();  // (kicad_pcb
    in.next();
    while (in.kind() == TokenKind::open) {
        in.next();
        const bool table = in.kind() == TokenKind::atom && in.token() == "layers";
        in.next();
        if (!table) {
            in.leave();
            continue;
        }
        for (std::string name; in.kind() == TokenKind::open; in.leave()) {
            in.next();
            in.next();  // the layer's number
            in.take_text(name);
            if (name != layer) continue;
            in.next();  // its type
            return in.kind() == TokenKind::string || in.kind() == TokenKind::atom ? in.take_text() : std::string();
        }
        return {};
    }
    return {};
}

std::string shown_name(std::string_view board_text, std::string_view layer) {
    if (std::string shown = table_name(board_text, layer); !shown.empty()) return shown;
    for (const auto& [name, standard] : standard_names)
        if (name == layer) return std::string(standard);
    return std::string(layer);
}

}  // namespace

std::string plot_file_name(std::string_view board_text, std::string_view stem, std::string_view layer) {
    std::string name = shown_name(board_text, layer);
    std::replace(name.begin(), name.end(), '.', '_');
    return std::string(stem) + "-" + name + ".svg";
}

}  // namespace lumo
