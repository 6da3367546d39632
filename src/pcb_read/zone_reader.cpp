// The board's copper zones and their filled areas.
#include <string>
#include <utility>
#include <vector>

#include "pcb_read/board_piece.h"
#include "pcb_read/point_list.h"

namespace lumo {
namespace {

struct FilledPolygon {
    std::string layer;  // KiCad 5 writes none: the zone's own
    std::vector<std::vector<Point>> outlines;
};

void read_outline(BoardIn& in, FilledPolygon& polygon) { read_points(in, polygon.outlines.emplace_back()); }

/* (filled_polygon (layer "F.Cu") (island) (pts (xy 0 0) (xy 1 0) (xy 1 1))) */
constexpr auto kFilledPolygon = fields<BoardIn, FilledPolygon>({
    {"layer", text_into<&FilledPolygon::layer>},
    {"pts", read_outline},
});

struct ZoneFields {
    Zone zone;
    std::vector<FilledPolygon> fills;
    double min_thickness = 0;
    bool stroked = true;  // until (filled_areas_thickness no) says otherwise
};

void read_thickness_flag(BoardIn& in, ZoneFields& z) { z.stroked = in.take_yes_no(true); }

/* (layer "F.Cu"), (layers "F.Cu" "B.Cu") */
void read_zone_layers(BoardIn& in, ZoneFields& z) {
    while (in.kind() == TokenKind::atom || in.kind() == TokenKind::string) z.zone.layers.push_back(in.take_text());
}

void read_fill(BoardIn& in, ZoneFields& z) { read_fields(in, kFilledPolygon, z.fills.emplace_back()); }

void zone_net(BoardIn& in, ZoneFields& z) { z.zone.net = take_net(in); }

/* (keepout (tracks not_allowed) …), (placement (enabled yes) …): a rule area */
void rule_area(BoardIn&, ZoneFields& z) { z.zone.rule_area = true; }

/* (zone (net 1) (net_name "GND") (layer "F.Cu") (uuid "…") (hatch edge 0.5) (connect_pads (clearance 0.5))
         (min_thickness 0.25) (fill yes (thermal_gap 0.5)) (polygon (pts …)) (filled_polygon (layer "F.Cu") (pts …))) */
constexpr auto kZone = fields<BoardIn, ZoneFields>({
    {"net", zone_net},
    {"layer", read_zone_layers},
    {"layers", read_zone_layers},
    {"filled_polygon", read_fill},
    {"keepout", rule_area},
    {"placement", rule_area},
    {"min_thickness", number_into<&ZoneFields::min_thickness>},
    {"filled_areas_thickness", read_thickness_flag},
});

}  // namespace

void read_zone(BoardIn& in, BoardPiece& piece) {
    ZoneFields z;
    if (!read_fields(in, kZone, z)) return;
    BoardModel& model = piece.of(BoardKind::zone);
    const bool stroked = z.stroked && in.version < kFillsNeverStroked;
    const std::string own_layer = z.zone.layers.empty() ? std::string() : z.zone.layers.front();
    for (FilledPolygon& fill : z.fills)
        for (const std::vector<Point>& outline : fill.outlines) {
            if (outline.size() < 3) continue;
            model.zone_fills.push_back(ZoneFill{polyline_path(outline, true), fill.layer.empty() ? own_layer : fill.layer,
                                                z.zone.net, stroked ? z.min_thickness : 0});
            ++z.zone.fill_count;
        }
    model.zones.push_back(std::move(z.zone));
}

}  // namespace lumo
