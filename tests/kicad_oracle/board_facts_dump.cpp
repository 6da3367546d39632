// Prints the facts this program reads from a board, in the layout of
// board_facts.py (KiCad's own reading), for agreement.py to compare:
//
//     board_facts_dump BOARD
//
// The board is read as the command line reads it: the read step (UTF-8),
// then read_board. A board the read step refuses gives
// {"refused": "<message and causes>"}. Only what the board model holds is
// printed; lengths and positions are nanometres, rounded from its
// millimetres.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/error.h"
#include "common/mapped_file.h"
#include "pcb_read/board_reader.h"

namespace lumo {
namespace {

using Json = nlohmann::ordered_json;

std::int64_t nm(double mm) { return std::llround(mm * 1e6); }

Json point(double x, double y) { return Json::array({nm(x), nm(y)}); }

std::string net_name(const BoardModel& model, std::uint32_t net) {
    const auto found = model.nets.find(net);
    return found == model.nets.end() ? std::string() : found->second;
}

Json nets(const BoardModel& model) {
    Json names = Json::array();
    for (const auto& [number, name] : model.nets)
        if (!name.empty()) names.push_back(name);
    return names;
}

// A pad's shape and size on a copper layer, in KiCad's words for shapes: a
// rectangle with chamfered corners is KiCad's chamfered_rect.
Json copper(const Pad& own, std::string_view layer) {
    const Pad* pad = &own;
    for (const PadOnLayer& on : own.stack)
        if (on.layer == layer) pad = &on.pad;
    const bool chamfered = pad->chamfer_ratio > 0 && std::ranges::any_of(pad->chamfered, [](bool c) { return c; });
    const bool rectangle = pad->shape == PadShape::rect || pad->shape == PadShape::roundrect;
    const std::string shape = rectangle && chamfered ? "chamfered_rect" : std::string(kPadShapeNames[static_cast<std::size_t>(pad->shape)]);
    return Json::array({shape, nm(pad->width), nm(pad->height)});
}

// Each component with its own pads: the pads list holds every footprint's
// pads in footprint order, pad_count of them each.
Json components(const BoardModel& model) {
    Json list = Json::array();
    std::size_t next_pad = 0;
    for (const Component& c : model.components) {
        Json pads = Json::array();
        for (std::size_t k = 0; k < c.pad_count && next_pad < model.pads.size(); ++k, ++next_pad) {
            const Pad& pad = model.pads[next_pad];
            pads.push_back({{"number", pad.number},
                            {"net", net_name(model, pad.net)},
                            {"at", point(pad.x, pad.y)},
                            {"copper", {{"F", copper(pad, "F.Cu")}, {"B", copper(pad, "B.Cu")}}}});
        }
        list.push_back({{"reference", c.reference}, {"value", c.value}, {"footprint", c.footprint}, {"side", c.side},
                        {"at", point(c.x, c.y)}, {"mpn", c.mpn}, {"lcsc", c.lcsc}, {"pads", std::move(pads)}});
    }
    return list;
}

Json segments(const BoardModel& model) {
    Json list = Json::array();
    for (const Track& t : model.tracks)
        list.push_back({{"layer", t.layer}, {"start", point(t.x1, t.y1)}, {"end", point(t.x2, t.y2)},
                        {"width", nm(t.width)}, {"net", net_name(model, t.net)}});
    return list;
}

// The model keeps a track arc as SVG path data, "M sx sy A r r 0 large sweep
// ex ey" (or "M sx sy L ex ey" for a straight one), in millimetres to three
// decimals: its ends, radius and sweep are what it holds of the arc.
Json arc(const BoardModel& model, const TrackArc& a) {
    Json fact = {{"layer", a.layer}, {"width", nm(a.width)}, {"net", net_name(model, a.net)}};
    const Json unread = {{"layer", a.layer}, {"width", nm(a.width)}, {"net", net_name(model, a.net)}, {"path", a.path}};
    std::istringstream path(a.path);
    char move = 0, kind = 0;
    double sx = 0, sy = 0, r = 0, ry = 0, rotation = 0, ex = 0, ey = 0;
    int large = 0, sweep = 0;
    path >> move >> sx >> sy >> kind;
    if (move != 'M' || !path) return unread;
    if (kind == 'A') path >> r >> ry >> rotation >> large >> sweep;
    path >> ex >> ey;
    if (!path) return unread;
    fact["start"] = point(sx, sy);
    fact["end"] = point(ex, ey);
    if (kind == 'A') {
        fact["radius"] = nm(r);
        fact["large_arc"] = large == 1;
        fact["clockwise"] = sweep == 1;  // SVG's sweep flag 1 turns clockwise on screen
    }
    return fact;
}

Json arcs(const BoardModel& model) {
    Json list = Json::array();
    for (const TrackArc& a : model.track_arcs) list.push_back(arc(model, a));
    return list;
}

Json vias(const BoardModel& model) {
    Json list = Json::array();
    for (const Via& v : model.vias)
        list.push_back({{"at", point(v.x, v.y)}, {"size", nm(v.size)}, {"drill", nm(v.drill)},
                        {"net", net_name(model, v.net)}});
    return list;
}

// Filled outlines per net and layer.
Json zones(const BoardModel& model) {
    std::map<std::pair<std::string, std::string>, int> outlines;
    for (const ZoneFill& fill : model.zone_fills) ++outlines[{net_name(model, fill.net), fill.layer}];
    Json fills = Json::array();
    for (const auto& [key, count] : outlines) fills.push_back({{"net", key.first}, {"layer", key.second}, {"outlines", count}});
    const auto rule_areas = std::count_if(model.zones.begin(), model.zones.end(), [](const Zone& z) { return z.rule_area; });
    return Json{{"count", model.zones.size()}, {"rule_areas", rule_areas}, {"fills", std::move(fills)}};
}

// The texts the model draws, as drawn: board and footprint texts on
// silkscreen, board texts on copper.
Json texts(const BoardModel& model) {
    Json list = Json::array();
    for (const auto* kept : {&model.silk_texts, &model.copper_texts})
        for (const BoardText& t : *kept) list.push_back({{"layer", t.layer}, {"shown", t.text}, {"at", point(t.x, t.y)}});
    return list;
}

std::string one_line(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Lists compared as multisets are written sorted, as board_facts.py writes them.
Json sorted(Json list) {
    std::sort(list.begin(), list.end(), [](const Json& a, const Json& b) { return one_line(a) < one_line(b); });
    return list;
}

// board_facts.py's layout: one member per line, one list item per line.
std::string canonical_text(const Json& facts) {
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : facts.items()) {
        out += first ? " " : ",\n ";
        first = false;
        out += one_line(key) + ":";
        if (!value.is_array() || value.empty()) {
            out += one_line(value);
            continue;
        }
        out += "[\n";
        for (std::size_t k = 0; k < value.size(); ++k) out += (k ? ",\n  " : "  ") + one_line(value[k]);
        out += "]";
    }
    return out + "\n}\n";
}

std::string error_text(const Error& error) {
    std::string text = error.message;
    for (const std::string& cause : error.causes) text += ": " + cause;
    return text;
}

int dump(const std::string& path) {
    const auto file = map_utf8_file(path);
    if (!file.ok()) {
        std::fprintf(stderr, "board_facts_dump: read %s: %s\n", path.c_str(), error_text(file.error()).c_str());
        return 1;
    }
    Json facts;
    const auto read = read_board(file.value().text);
    if (!read.ok()) {
        facts["refused"] = error_text(read.error());
    } else {
        const BoardModel& model = read.value().model;
        facts = Json{{"arcs", sorted(arcs(model))},
                     {"components", components(model)},
                     {"nets", sorted(nets(model))},
                     {"segments", sorted(segments(model))},
                     {"texts", sorted(texts(model))},
                     {"vias", sorted(vias(model))},
                     {"zones", zones(model)}};
    }
    const std::string text = canonical_text(facts);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace
}  // namespace lumo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: board_facts_dump BOARD\n");
        return 2;
    }
    return lumo::dump(argv[1]);
}
