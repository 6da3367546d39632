#pragma once
// The one in-memory picture of a board that every board output is drawn
// from. Millimetres in KiCad's board frame (x right, y down); footprint items
// already in board coordinates; paths already SVG path data. Every list
// keeps file order.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/geometry.h"

namespace lumo {

/* (segment (start 1 2) (end 3 4) (width 0.25) (layer "F.Cu") (net 5)) */
struct Track {
    std::string layer;  // a copper layer, empty when the item names none
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.2;  // KiCad's without one
    std::uint32_t net = 0;
};

/* (via (at 10 20) (size 0.6) (drill 0.3) (layers "F.Cu" "B.Cu") (net 5)) */
struct Via {
    double x = 0, y = 0;
    double size = 0.6;   // outer diameter
    double drill = 0.3;  // hole diameter
    std::uint32_t net = 0;
};

/* (arc (start 0 0) (mid 1 1) (end 2 0) (width 0.2) (layer "B.Cu") (net 3)) */
struct TrackArc {
    std::string path;
    std::string layer;
    double width = 0.2;
    std::uint32_t net = 0;
};

/* (zone (net 1) ... (filled_polygon (layer "F.Cu") (pts (xy 0 0) (xy 1 0) (xy 1 1)))) */
struct ZoneFill {
    std::string path;  // closed, at least three points
    std::string layer;
    std::uint32_t net = 0;
    // Boards before KiCad 6 fill a zone with its outlines stroked this wide
    // (its min_thickness), which KiCad still does for a zone that does not
    // say (filled_areas_thickness no); 0 for the area alone.
    double stroke = 0;
};

// One stroke of the edge, fabrication, silkscreen, courtyard or footprint
// copper lists, or one primitive of a custom pad.
struct GraphicPath {
    std::string path;
    double width = 0.1;   // 0.1 for board graphics, 0.12 for footprint graphics, a primitive's own
    bool filled = false;  // footprint polygons on silkscreen, filled shapes on copper, filled pad primitives
    Box extent;           // around the shape's centre line
};

// The closed sets of a pad's head and options, each with its words as KiCad
// writes them, in the enum's order.
enum class PadShape : std::uint8_t { circle, rect, oval, trapezoid, roundrect, custom };
inline constexpr std::string_view kPadShapeNames[] = {"circle", "rect", "oval", "trapezoid", "roundrect", "custom"};
enum class PadType : std::uint8_t { thru_hole, smd, connect, np_thru_hole };
inline constexpr std::string_view kPadTypeNames[] = {"thru_hole", "smd", "connect", "np_thru_hole"};
enum class PadAnchor : std::uint8_t { circle, rect };  // a custom pad's base shape
inline constexpr std::string_view kPadAnchorNames[] = {"circle", "rect"};

struct PadOnLayer;

/* (pad "1" thru_hole roundrect (at 1 0 90) (size 1.2 0.8) (drill oval 0.4 0.6 (offset 0.1 0))
        (layers "*.Cu" "*.Mask") (roundrect_rratio 0.25) (net 2 "GND")) */
struct Pad {
    std::uint32_t part = 0;  // its footprint's place in BoardModel::components (its reference is there, once)
    std::string number;     // empty for unnamed pads (mounting holes, paste apertures)
    PadShape shape = PadShape::rect;
    PadType pad_type = PadType::smd;
    double x = 0, y = 0;    // the pad's position (the hole's centre), board coordinates
    double rotation = 0;    // the pad's own angle as written (already turned with its footprint), degrees
    double width = 0, height = 0;  // as written, before rotation
    double drill = 0;              // hole width; 0 without a hole
    double drill_height = 0;       // hole height: the width again for a round hole, more or less for a slot
    // From the position to the copper's centre, in the pad's frame before its rotation.
    double offset_x = 0, offset_y = 0;
    double roundrect_ratio = 0.25;  // corner radius over the smaller side
    double chamfer_ratio = 0;       // chamfer over the smaller side
    std::array<bool, 4> chamfered{};  // top left, top right, bottom left, bottom right
    double delta_x = 0, delta_y = 0;  // trapezoid: rect_delta as written
    PadAnchor anchor = PadAnchor::circle;  // custom pads: of the pad's size
    // Custom pads: the primitives, placed at the copper's centre before the
    // pad's rotation (the drawing turns them with the anchor).
    std::vector<GraphicPath> primitives{};
    bool on_front = true;   // drawn in the front pad group
    bool on_back = false;   // drawn in the back pad group
    // False for a pad without copper on F.Cu or B.Cu: one of inner layers,
    // paste or mask only (drawn on its footprint's side, beneath the pads
    // with copper), or an unplated hole that covers its pad (drawn in
    // neither pad group, as KiCad plots no copper for it).
    bool outer_copper = true;
    char side = 'F';        // 'F' or 'B': a one-sided pad's own side, else the footprint's
    std::uint32_t net = 0;
    // KiCad 9's padstacks: the pad's shape on the copper layers where it
    // differs from its own (its own is F.Cu's): "B.Cu", "In1.Cu" …, or
    // "Inner" for all inner layers. Of each, only the shape's own fields
    // count: shape, size, offset, ratios, chamfers, delta, anchor, primitives.
    std::vector<PadOnLayer> stack;
};

/* (padstack (mode front_inner_back) (layer "B.Cu" (shape rect) (size 8 6))) */
struct PadOnLayer {
    std::string layer;
    Pad pad;
};

/* (gr_text "REV A" (at 10 5 90) (layer "F.SilkS") (effects (font (size 1 1) (bold yes)) (justify left))) */
struct BoardText {
    std::string text;       // KiCad's stored "\n" (backslash, n) breaks lines
    bool bold = false;
    char side = 'F';        // 'B' mirrors the text about its anchor x
    std::string anchor;     // "start", "middle" or "end"
    double x = 0, y = 0;
    double angle = 0;       // degrees, counter-clockwise on screen
    double height = 1.0;    // character height, the first number of (size h w)
    double width = 1.0;     // character width, the second
    double thickness = 0;   // stroke thickness; 0 when the file gives none
    std::string layer;      // the text's own layer, e.g. "F.SilkS" or "In2.Cu"
};

// One placed footprint.
struct Component {
    std::string reference;
    std::string value;
    std::string footprint;
    std::string side;  // "top" or "bottom"
    std::string mpn;
    std::string lcsc;
    double x = 0, y = 0;
    std::array<double, 4> bbox{};  // min x, min y, max x, max y
    std::size_t pad_count = 0;
};

/* (zone (net 1) (net_name "GND") (layers "F.Cu" "B.Cu") ... (filled_polygon (layer "F.Cu") (pts …))) */
struct Zone {
    std::uint32_t net = 0;
    std::vector<std::string> layers;  // (layer …) or (layers …), as written
    std::size_t fill_count = 0;       // its outlines in zone_fills
    bool rule_area = false;           // a keepout or placement area, no copper
};

// A pad's footprint's reference, "" for a pad that has none.
struct BoardModel;
std::string_view pad_reference(const BoardModel& model, const Pad& pad);

struct BoardModel {
    std::vector<Track> tracks;
    std::vector<Via> vias;
    std::vector<TrackArc> track_arcs;
    std::vector<Pad> pads;
    std::vector<ZoneFill> zone_fills;
    std::vector<Zone> zones;  // the board's own, in file order
    std::vector<GraphicPath> edge;
    std::vector<GraphicPath> fab_front;
    std::vector<GraphicPath> fab_back;
    std::vector<GraphicPath> silk_front;
    std::vector<GraphicPath> silk_back;
    std::vector<GraphicPath> crtyd_front;
    std::vector<GraphicPath> crtyd_back;
    std::vector<GraphicPath> copper_front;  // footprint graphics on F.Cu, drawn with the pads
    std::vector<GraphicPath> copper_back;   // and on B.Cu
    std::vector<BoardText> silk_texts;      // both sides, in file order
    std::vector<BoardText> copper_texts;    // board texts on copper layers
    std::vector<Component> components;
    std::map<std::uint32_t, std::string> nets;  // decoded net names by number
};

inline std::string_view pad_reference(const BoardModel& model, const Pad& pad) {
    return pad.part < model.components.size() ? std::string_view(model.components[pad.part].reference) : std::string_view();
}

}  // namespace lumo
