/*
 * Collects a pad's primitive blocks kind by kind, has the shared shape reader place each one, and
 * adds the stroke width and fill decision.
 */
#include "pcb_read/pad_primitives.h"

#include "pcb_read/block_fields.h"
#include "pcb_read/block_words.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/shape_reader.h"

namespace lumo {
std::vector<GraphicPath> read_pad_primitives(std::string_view pad_block, Point centre) {
    const std::string_view list = first_block(pad_block, "primitives");
    if (list.empty()) return {};
    static constexpr std::string_view kKinds[] = {"gr_poly", "gr_line", "gr_circle", "gr_arc", "gr_rect"};
    // Parallel to kKinds: items[k] is read as kShapes[k], so both lists must change together, in
    // the same order.
    static constexpr ShapeKind kShapes[] = {ShapeKind::poly, ShapeKind::line, ShapeKind::circle, ShapeKind::arc,
                                            ShapeKind::rect};
    const Placement at{centre, 0};
    std::vector<GraphicPath> primitives;
    const auto items = find_blocks_each(list, kKinds);
    for (std::size_t k = 0; k < items.size(); ++k) {
        for (auto item : items[k]) {
            auto shape = read_shape(kShapes[k], item, at);
            // An unreadable primitive is dropped; the others are kept.
            if (!shape) continue;
            const double width = field_number(board_patterns().width_value, item, 0.0);
            // An open path is never filled; a closed one without a fill is a ring at width 0.2 but
            // filled at 0 or below.
            const bool filled = shape->closed && (shape_filled(item) || !(width > 0));
            primitives.push_back(GraphicPath{std::move(shape->path), width, filled, shape->extent});
        }
    }
    return primitives;
}

}  // namespace lumo
