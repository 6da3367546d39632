// The board's own drawings: lines, arcs, rectangles, polygons and circles on
// the edge, silkscreen, fabrication and outer copper layers, and texts on
// silkscreen and copper.
#include <utility>

#include "pcb_read/board_piece.h"
#include "pcb_read/graphic_routing.h"
#include "pcb_read/text_reader.h"

namespace lumo {
namespace {

/* (gr_line (start 0 0) (end 50 0) (stroke (width 0.1) (type solid)) (layer "Edge.Cuts")), also gr_arc,
   gr_rect, gr_poly and gr_circle */
void read_graphic(BoardIn& in, BoardPiece& piece, BoardKind kind, ShapeKind shape_kind) {
    GraphicFields g;
    if (!read_graphic_fields(in, g)) return;
    BoardModel& model = piece.of(kind);
    const bool copper = g.layer == "F.Cu" || g.layer == "B.Cu";
    auto* list = copper ? (g.layer == "F.Cu" ? &model.copper_front : &model.copper_back)
                        : board_graphic_list(model, g.layer);
    if (!list) return;
    auto shape = graphic_shape(shape_kind, g, in.version);
    if (!shape) return;
    // A polygon is filled unless it says otherwise, any other closed shape only when it says so.
    const bool fill = shape_kind == ShapeKind::poly ? g.fill != Fill::none : g.fill == Fill::solid;
    list->push_back(GraphicPath{std::move(shape->path), g.width.value_or(0.1), copper && shape->closed && fill,
                                shape->extent});
}

}  // namespace

void read_gr_line(BoardIn& in, BoardPiece& piece) { read_graphic(in, piece, BoardKind::gr_line, ShapeKind::line); }
void read_gr_arc(BoardIn& in, BoardPiece& piece) { read_graphic(in, piece, BoardKind::gr_arc, ShapeKind::arc); }
void read_gr_rect(BoardIn& in, BoardPiece& piece) { read_graphic(in, piece, BoardKind::gr_rect, ShapeKind::rect); }
void read_gr_poly(BoardIn& in, BoardPiece& piece) { read_graphic(in, piece, BoardKind::gr_poly, ShapeKind::poly); }
void read_gr_circle(BoardIn& in, BoardPiece& piece) { read_graphic(in, piece, BoardKind::gr_circle, ShapeKind::circle); }

/* (gr_text "REV A" (at 10 5 90) (layer "F.SilkS") (effects (font (size 1 1) (bold yes)) (justify left)))
   on a silkscreen layer, or on any copper layer */
void read_gr_text(BoardIn& in, BoardPiece& piece) {
    std::string text = in.take_text();
    TextFields t;
    if (!read_text_fields(in, t) || text.empty()) return;  // KiCad shows every board text, "hide" or not
    const bool silk = t.layer.find("SilkS") != std::string::npos;
    if (!silk && !t.layer.ends_with(".Cu")) return;
    auto placed = placed_text(std::move(t), std::move(text), {});
    BoardModel& model = piece.of(BoardKind::gr_text);
    if (placed) (silk ? model.silk_texts : model.copper_texts).push_back(std::move(*placed));
}

}  // namespace lumo
