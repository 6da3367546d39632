// The board's copper tracks: straight segments, arcs and vias.
#include <string>
#include <utility>

#include "common/geometry.h"
#include "pcb_read/board_piece.h"
#include "pcb_read/teardrops.h"

namespace lumo {
namespace {

/* (segment (start 1 2) (end 3 4) (width 0.25) (layer "F.Cu") (net 5) (uuid "…")) */
constexpr auto kSegment = fields<BoardIn, Track>({
    {"start", pair_into<&Track::x1, &Track::y1>, Need::required},
    {"end", pair_into<&Track::x2, &Track::y2>, Need::required},
    {"width", number_into<&Track::width>},  // 0.2 without
    {"layer", text_into<&Track::layer>},
    {"net", net_into<&Track::net>},
});

struct ArcFields {
    Point start, mid, end;
    double width = 0.2;
    std::string layer;
    std::uint32_t net = 0;
};

/* (arc (start 0 0) (mid 1 1) (end 2 0) (width 0.2) (layer "B.Cu") (net 3) (uuid "…")) */
constexpr auto kArc = fields<BoardIn, ArcFields>({
    {"start", point_into<&ArcFields::start>, Need::required},
    {"mid", point_into<&ArcFields::mid>, Need::required},
    {"end", point_into<&ArcFields::end>, Need::required},
    {"width", number_into<&ArcFields::width>},  // 0.2 without
    {"layer", text_into<&ArcFields::layer>},
    {"net", net_into<&ArcFields::net>},
});

/* (via (at 10 20) (size 0.6) (drill 0.3) (layers "F.Cu" "B.Cu") (net 5) (teardrops …) (uuid "…")) */
constexpr auto kVia = fields<BoardIn, Via>({
    {"at", pair_into<&Via::x, &Via::y>, Need::required},
    {"size", number_into<&Via::size>},    // 0.6 without
    {"drill", number_into<&Via::drill>},  // 0.3 without
    {"net", net_into<&Via::net>},
    {"teardrops", read_unused<kTeardrops>},
});

// KiCad keeps tracks on copper layers only.
bool on_copper(const std::string& layer) { return layer.empty() || is_copper_layer(layer); }

}  // namespace

void read_segment(BoardIn& in, BoardPiece& piece) {
    auto& tracks = piece.of(BoardKind::segment).tracks;
    Track& track = tracks.emplace_back();
    if (!read_fields(in, kSegment, track) || !on_copper(track.layer)) tracks.pop_back();
}

void read_track_arc(BoardIn& in, BoardPiece& piece) {
    ArcFields a;
    if (!read_fields(in, kArc, a) || !on_copper(a.layer)) return;
    piece.of(BoardKind::arc).track_arcs.push_back(
        TrackArc{arc_path(a.start, a.mid, a.end), std::move(a.layer), a.width, a.net});
}

void read_via(BoardIn& in, BoardPiece& piece) {
    auto& vias = piece.of(BoardKind::via).vias;
    Via& via = vias.emplace_back();
    if (!read_fields(in, kVia, via)) vias.pop_back();
}

}  // namespace lumo
