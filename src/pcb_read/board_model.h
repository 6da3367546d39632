#pragma once
// The one in-memory picture of a board that every board output is drawn
// from. Millimetres in KiCad's board frame (x right, y down); footprint items
// already in board coordinates; paths already SVG path data. Every list
// keeps file order.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/geometry.h"

namespace lumo {

/* (segment (start 1 2) (end 3 4) (width 0.25) (layer "F.Cu") (net 5)) */
struct Track {
    std::string layer;  // empty when the item has none
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.15;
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
    double width = 0.15;
    std::uint32_t net = 0;
};

/* (zone (net 1) ... (filled_polygon (layer "F.Cu") (pts (xy 0 0) (xy 1 0) (xy 1 1)))) */
struct ZoneFill {
    std::string path;  // closed, at least three points
    std::string layer;
    std::uint32_t net = 0;
};

// One stroke of the edge, fabrication, silkscreen, courtyard or footprint
// copper lists.
struct GraphicPath {
    std::string path;
    double width = 0.1;   // 0.1 for board graphics, 0.12 for footprint graphics
    bool filled = false;  // footprint polygons on silkscreen, filled shapes on copper
    Box extent;           // around the shape's centre line
};

/* (pad "1" smd roundrect (at 1 0 90) (size 1.2 0.8) (drill 0.4) (net 2 "GND")) */
struct Pad {
    std::string reference;  // the owning footprint's Reference
    std::string number;
    std::string shape;      // "rect", "roundrect", "circle", "oval" ...
    std::string pad_type;   // "smd", "thru_hole", "np_thru_hole" ...
    double x = 0, y = 0;    // centre, board coordinates
    double rotation = 0;    // pad angle plus footprint angle, degrees
    double width = 0, height = 0;  // as written, before rotation
    double drill = 0;
    char side = 'F';        // 'F' or 'B', the footprint's side
    std::uint32_t net = 0;
};

/* (gr_text "REV A" (at 10 5 90) (layer "F.SilkS") (effects (font (size 1 1) (bold yes)) (justify left))) */
struct BoardText {
    std::string text;       // KiCad's stored "\n" (backslash, n) breaks lines
    bool bold = false;
    char side = 'F';        // 'B' mirrors the text about its anchor x
    std::string anchor;     // "start", "middle" or "end"
    double x = 0, y = 0;
    double angle = 0;       // degrees, counter-clockwise on screen
    double height = 1.0;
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

struct BoardModel {
    std::vector<Track> tracks;
    std::vector<Via> vias;
    std::vector<TrackArc> track_arcs;
    std::vector<Pad> pads;
    std::vector<ZoneFill> zone_fills;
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

}  // namespace lumo
