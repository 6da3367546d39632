#include "pcb_read/board_scanner.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <span>
#include <utility>

#include "common/beside.h"
#include "common/huge_pages.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/board_structure.h"
#include "pcb_read/footprint_reader.h"
#include "pcb_read/graphic_routing.h"
#include "pcb_read/nets.h"
#include "pcb_read/plain_items.h"
#include "pcb_read/point_list.h"
#include "pcb_read/shape_reader.h"
#include "pcb_read/text_reader.h"

namespace lumo {
namespace {

struct Scan {
    const BoardPatterns& p;
    const NetTable& nets;
    BoardModel& model;
};

/* (segment (start 1 2) (end 3 4) (width 0.25) (layer "F.Cu") (net 5)) */
void read_segment(const Scan& s, std::string_view block) {
    if (auto plain = read_plain_segment(block, s.nets)) return s.model.tracks.push_back(std::move(*plain));
    const auto ends = read_line_ends(s.p.start_pair, s.p.end_pair, s.p.start_end_pair, block);
    if (!ends) return;
    const Point a = ends->start, b = ends->end;
    s.model.tracks.push_back(Track{
        .layer = field_text(s.p.layer_closed, block),
        .x1 = a.x, .y1 = a.y, .x2 = b.x, .y2 = b.y,
        .width = field_number(s.p.width_value, block, 0.15),
        .net = resolve_net(block, s.nets),
    });
}

/* (arc (start 0 0) (mid 1 1) (end 2 0) (width 0.2) (layer "B.Cu") (net 3)) */
void read_arc(const Scan& s, std::string_view block) {
    if (auto plain = read_plain_arc(block, s.nets)) return s.model.track_arcs.push_back(std::move(*plain));
    const auto start = find_match(s.p.start_pair, block);
    const auto mid = find_match(s.p.mid_pair, block);
    const auto end = find_match(s.p.end_pair, block);
    if (!start || !mid || !end) return;
    s.model.track_arcs.push_back(TrackArc{
        .path = arc_path(match_point(*start), match_point(*mid), match_point(*end)),
        .layer = field_text(s.p.layer_closed, block),
        .width = field_number(s.p.width_value, block, 0.15),
        .net = resolve_net(block, s.nets),
    });
}

/* (via (at 10 20) (size 0.6) (drill 0.3) (layers "F.Cu" "B.Cu") (net 5)) */
void read_via(const Scan& s, std::string_view block) {
    if (auto plain = read_plain_via(block, s.nets)) return s.model.vias.push_back(*plain);
    const auto at = find_match(s.p.at_triple, block);
    if (!at) return;
    const Point centre = match_point(*at);
    s.model.vias.push_back(Via{
        .x = centre.x, .y = centre.y,
        .size = field_number(s.p.size_single, block, 0.6),
        .drill = field_number(s.p.drill_value, block, 0.3),
        .net = resolve_net(block, s.nets),
    });
}

/* (zone (net 1) ... (filled_polygon (layer "F.Cu") (pts (xy 0 0) (xy 1 0) (xy 1 1)))) */
void read_zone(const Scan& s, std::string_view block) {
    const std::uint32_t net = resolve_net(block, s.nets);
    for (auto polygon : find_blocks(block, "filled_polygon")) {
        const std::string layer = field_text(s.p.layer_closed, polygon);
        for (auto pts : find_blocks(polygon, "pts")) {
            const std::vector<Point> points = read_xy_points(pts);
            if (points.size() < 3) continue;
            s.model.zone_fills.push_back(ZoneFill{polyline_path(points, true), layer, net});
        }
    }
}

/* (gr_line (start 0 0) (end 50 0) (stroke (width 0.1) (type solid)) (layer "Edge.Cuts")), also gr_arc,
   gr_rect, gr_poly and gr_circle: the edge, silkscreen and fabrication strokes and shapes on outer copper */
void read_graphic(const Scan& s, std::string_view block, ShapeKind kind) {
    const GraphicItem item = graphic_item(block);
    const std::string layer = graphic_layer(item);
    const bool copper = layer == "F.Cu" || layer == "B.Cu";
    auto* list = copper ? (layer == "F.Cu" ? &s.model.copper_front : &s.model.copper_back)
                        : board_graphic_list(s.model, layer);
    if (!list) return;
    auto shape = graphic_shape(kind, item);
    if (!shape) return;
    const bool filled = copper && shape->closed && shape_filled(block, kind == ShapeKind::poly);
    list->push_back(GraphicPath{std::move(shape->path), graphic_width(item, 0.1), filled, shape->extent});
}

void read_gr_line(const Scan& s, std::string_view block) { read_graphic(s, block, ShapeKind::line); }
void read_gr_arc(const Scan& s, std::string_view block) { read_graphic(s, block, ShapeKind::arc); }
void read_gr_rect(const Scan& s, std::string_view block) { read_graphic(s, block, ShapeKind::rect); }
void read_gr_poly(const Scan& s, std::string_view block) { read_graphic(s, block, ShapeKind::poly); }
void read_gr_circle(const Scan& s, std::string_view block) { read_graphic(s, block, ShapeKind::circle); }

/* (gr_text "REV A" (at 10 5 90) (layer "F.SilkS") (effects (font (size 1 1) (bold yes)) (justify left)))
   on a silkscreen layer, or on any copper layer */
void read_gr_text(const Scan& s, std::string_view block) {
    const TextMarks marks = text_marks(block);
    if (text_hidden(block, marks)) return;
    std::string layer = text_layer(block, marks);
    const bool silk = contains(layer, "SilkS");
    if (!silk && !layer.ends_with(".Cu")) return;
    const auto text = first_quoted(block);
    if (!text || text->empty()) return;
    auto placed = read_text(block, marks, std::string(*text), std::move(layer), {});
    if (placed) (silk ? s.model.silk_texts : s.model.copper_texts).push_back(std::move(*placed));
}

// The items of one track kind: those the walk read, in their blocks' places
// among the others, which are read here. Taken whole when the walk read
// every one (the usual case); otherwise the list gets room for them all
// first, so that it is never copied while it grows.
template <class Item>
void take_walked(std::vector<Item>& list, std::vector<Item>&& walked, const std::vector<std::uint32_t>& walked_at,
                 const std::vector<std::string_view>& blocks, const Scan& scan,
                 void (*read)(const Scan&, std::string_view)) {
    if (walked_at.size() == blocks.size()) {
        list = std::move(walked);
        return;
    }
    reserve_huge(list, blocks.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (next < walked_at.size() && walked_at[next] == i) list.push_back(std::move(walked[next++]));
        else read(scan, blocks[i]);
    }
}

// Room for the parts of footprints [first, end) of the structure.
void make_room_for_parts(BoardModel& model, const BoardStructure& structure, std::size_t first, std::size_t end) {
    if (first >= end) return;
    reserve_huge(model.components, end - first);
    constexpr std::uint8_t kPad = kind_index(kFootprintItemKinds, "pad");
    constexpr std::uint8_t kText = kind_index(kFootprintItemKinds, "fp_text");
    constexpr std::uint8_t kProperty = kind_index(kFootprintItemKinds, "property");
    std::size_t pads = 0, texts = 0;
    const auto items = std::span<const KindBlock>(structure.footprint_items)
                           .subspan(structure.footprints[first].first_item,
                                    structure.footprints[end - 1].end_item - structure.footprints[first].first_item);
    for (const KindBlock& item : items) {
        pads += item.kind == kPad;
        texts += item.kind == kText || item.kind == kProperty;
    }
    reserve_huge(model.pads, pads);
    reserve_huge(model.silk_texts, texts);  // at most one text each
}

// The board's own items (tracks, vias, zones, graphics, texts), kinds in
// table order, items of one kind in text order; the tracks, track arcs and
// vias the walk read are taken from it.
void read_board_items(BoardStructure& structure, BoardModel& model) {
    const Scan scan{board_patterns(), structure.nets, model};
    const auto& blocks = structure.items;
    WalkedItems& walked = structure.walked;
    const auto walked_at = [&](TrackKind kind) -> const auto& {
        return structure.walked_at[static_cast<std::size_t>(kind)];
    };
    take_walked(model.tracks, std::move(walked.tracks), walked_at(TrackKind::segment),
                blocks[kind_index(kBoardItemKinds, "segment")], scan, read_segment);
    take_walked(model.track_arcs, std::move(walked.track_arcs), walked_at(TrackKind::arc),
                blocks[kind_index(kBoardItemKinds, "arc")], scan, read_arc);
    take_walked(model.vias, std::move(walked.vias), walked_at(TrackKind::via),
                blocks[kind_index(kBoardItemKinds, "via")], scan, read_via);
    using Reader = void (*)(const Scan&, std::string_view);
    static constexpr Reader kReaders[] = {read_zone,   read_gr_line,   read_gr_arc, read_gr_rect,
                                          read_gr_poly, read_gr_circle, read_gr_text};
    constexpr std::size_t kFirst = kind_index(kBoardItemKinds, "zone");
    static_assert(std::size(kReaders) + kFirst == std::size(kBoardItemKinds));
    for (std::size_t k = 0; k < std::size(kReaders); ++k)
        for (auto block : blocks[kFirst + k]) kReaders[k](scan, block);
}

// The footprints of a board handed out in runs from both ends of their
// list, so that two threads share them: one takes runs from the front, the
// other, once it has read the board's own items, from the back, until they
// meet. Which thread reads which footprint then depends on their speeds, the
// order of the results never does.
class FootprintRuns {
public:
    // About sixty-four runs: few enough that joining their models costs
    // little, short enough that neither thread waits long for the other.
    explicit FootprintRuns(std::size_t count) : run_(std::max<std::size_t>(8, count / 64)), back_(count) {}

    // The next run from the front or from the back: [first, end), empty when none is left.
    std::pair<std::size_t, std::size_t> take(bool from_front) {
        const std::lock_guard<std::mutex> hold(lock_);
        const std::size_t n = std::min(run_, back_ - front_);
        if (from_front) {
            front_ += n;
            return {front_ - n, front_};
        }
        back_ -= n;
        return {back_, back_ + n};
    }

private:
    const std::size_t run_;
    std::mutex lock_;
    std::size_t front_ = 0, back_;
};

void read_run(const BoardStructure& structure, std::pair<std::size_t, std::size_t> run, BoardModel& parts) {
    for (std::size_t f = run.first; f < run.second; ++f) {
        const FootprintBlocks& footprint = structure.footprints[f];
        read_footprint(footprint, items_of(structure, footprint), structure.nets, parts);
    }
}

// The footprints the front runs hold, in text order, into a model of their own.
BoardModel read_front_parts(const BoardStructure& structure, FootprintRuns& runs) {
    BoardModel parts;
    make_room_for_parts(parts, structure, 0, structure.footprints.size());
    for (auto run = runs.take(true); run.first < run.second; run = runs.take(true)) read_run(structure, run, parts);
    return parts;
}

// The footprints the back runs hold, a model for each run, last run first.
std::vector<BoardModel> read_back_parts(const BoardStructure& structure, FootprintRuns& runs) {
    std::vector<BoardModel> parts;
    for (auto run = runs.take(false); run.first < run.second; run = runs.take(false)) {
        BoardModel& model = parts.emplace_back();
        make_room_for_parts(model, structure, run.first, run.second);
        read_run(structure, run, model);
    }
    return parts;
}

// `from` after `to`, in `to`: the shorter list joins the longer one, so that
// the longer is seldom copied.
template <class T>
void append_all(std::vector<T>& to, std::vector<T>& from) {
    if (from.size() > to.size()) {
        from.insert(from.begin(), std::make_move_iterator(to.begin()), std::make_move_iterator(to.end()));
        to = std::move(from);
    } else {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    }
}

// The footprints' items after the board's own in every list, as if read after them.
void append_parts(BoardModel& model, BoardModel&& parts) {
    for (auto list : {&BoardModel::edge, &BoardModel::fab_front, &BoardModel::fab_back, &BoardModel::silk_front,
                      &BoardModel::silk_back, &BoardModel::crtyd_front, &BoardModel::crtyd_back,
                      &BoardModel::copper_front, &BoardModel::copper_back})
        append_all(model.*list, parts.*list);
    append_all(model.silk_texts, parts.silk_texts);
    append_all(model.pads, parts.pads);
    append_all(model.components, parts.components);
}

}  // namespace

BoardModel scan_board(std::string_view text) {
    const bool parallel = text.size() >= kBigBoardText;
    auto walked = walk_board_structure(text, parallel);
    BoardStructure structure = walked ? std::move(*walked) : search_board_structure(text);
    // The footprints and the board's own items share nothing but the
    // structure they read: on a big board a second thread reads footprints
    // from the front while this one reads the board's items, and then
    // footprints from the back.
    FootprintRuns runs(structure.footprints.size());
    auto front = run_beside(parallel, [&] { return read_front_parts(structure, runs); });
    BoardModel model;
    read_board_items(structure, model);
    std::vector<BoardModel> back = parallel ? read_back_parts(structure, runs) : std::vector<BoardModel>{};
    append_parts(model, front.get());
    for (auto run = back.rbegin(); run != back.rend(); ++run) append_parts(model, std::move(*run));
    model.nets = structure.nets.nets;
    return model;
}

}  // namespace lumo
