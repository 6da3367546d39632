#pragma once
// The text GET /state answers for a board: {"name":N,"svg":S,"meta":M},
// with ,"sch":{"svg":S,"meta":M} before the closing brace when a schematic is
// shown beside it. It is made once per board version, the drawing put in as
// it is drawn, so that the drawing itself is never held beside it.
#include <optional>
#include <string>
#include <string_view>

#include "server/server_stores.h"

namespace lumo {

class StateWriter {
public:
    // `room`: what the text is expected to need, reserved up front.
    StateWriter(std::string_view name, std::size_t room);

    // Adds the next piece of the drawing, JSON-escaped.
    void add_drawing(std::string_view piece);

    // The board with its metadata (compact JSON; empty: {}) and schematic.
    BoardState finish(std::string_view meta, const std::optional<SchematicState>& schematic);

private:
    std::string name_;
    std::string text_;
};

// The board of a drawing given whole.
BoardState board_state(std::string_view name, std::string_view svg, std::string_view meta,
                       const std::optional<SchematicState>& schematic = std::nullopt);

// `board` (or, with none, an empty board named `name`) with `schematic` beside it.
BoardState with_schematic(const std::optional<BoardState>& board, std::string_view name, const SchematicState& schematic);

}  // namespace lumo
