#pragma once
// What the readers of one piece of the board text fill, and the readers of
// the board's own items. The pieces of a board are read on their own (on
// big boards on several threads) and joined in text order.
#include <array>
#include <cstdint>
#include <string_view>

#include "pcb_read/board_in.h"
#include "pcb_read/board_model.h"
#include "pcb_read/text_variables.h"

namespace lumo {

// The kinds of the board's own items, in the order their lists join: the
// board's graphics of one kind all come before those of the next kind, and
// all of them before the footprints'.
enum class BoardKind : std::uint8_t { segment, arc, via, zone, gr_line, gr_arc, gr_rect, gr_poly, gr_circle, gr_text };
inline constexpr std::size_t kBoardKinds = 10;

struct BoardPiece {
    std::array<BoardModel, kBoardKinds> own;  // the board's own items, kind by kind
    BoardModel parts;                         // the footprints' items, footprint by footprint
    TextVariables variables;                  // the board's properties and title block, for texts

    BoardModel& of(BoardKind kind) { return own[static_cast<std::size_t>(kind)]; }
};

// Readers of the board's items, each called just after its keyword and
// stopping at the item's ")": what they read joins the piece when the item
// is whole (its ")" came, its required fields were there).
void read_segment(BoardIn& in, BoardPiece& piece);
void read_track_arc(BoardIn& in, BoardPiece& piece);
void read_via(BoardIn& in, BoardPiece& piece);
void read_zone(BoardIn& in, BoardPiece& piece);
void read_gr_line(BoardIn& in, BoardPiece& piece);
void read_gr_arc(BoardIn& in, BoardPiece& piece);
void read_gr_rect(BoardIn& in, BoardPiece& piece);
void read_gr_poly(BoardIn& in, BoardPiece& piece);
void read_gr_circle(BoardIn& in, BoardPiece& piece);
void read_gr_text(BoardIn& in, BoardPiece& piece);
void read_footprint(BoardIn& in, BoardPiece& piece);

}  // namespace lumo
