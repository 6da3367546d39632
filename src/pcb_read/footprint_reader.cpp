// Reads one footprint into the model: its pads, its fabrication,
// silkscreen, courtyard, edge and copper strokes, its visible silkscreen
// texts and one component record. Its children are read in the order
// written and placed once the footprint has been read whole, so that its
// position and reference count wherever they stand.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/ascii.h"
#include "pcb_read/text_variables.h"
#include "pcb_read/board_piece.h"
#include "pcb_read/graphic_routing.h"
#include "pcb_read/pad_reader.h"
#include "pcb_read/text_reader.h"

namespace lumo {
namespace {

// A text of the footprint: fp_text, or a property drawn as one.
struct FootprintText {
    bool property = false;
    std::string text;
    TextFields fields;
};

struct FootprintFields {
    std::string lib_id;
    std::optional<Point> at;
    double angle = 0;
    std::string layer;
    Component component;
    TextVariables properties;               // every property, for the texts' variables
    std::string text_reference, text_value;  // fp_text reference and value, when no property names them
    std::vector<std::pair<ShapeKind, GraphicFields>> graphics;
    std::vector<FootprintText> texts;
    std::vector<Pad>* pads = nullptr;  // where pads are made: this footprint's from first_pad on
    std::size_t first_pad = 0;
    std::vector<bool> pad_copper;      // for each of them, whether it names a copper layer
    std::vector<std::pair<std::size_t, PadPrimitives>> primitives;  // custom pads' by their index

    // Empty again, keeping the room its lists have taken.
    void clear(std::vector<Pad>& to) {
        lib_id.clear();
        at.reset();
        angle = 0;
        layer.clear();
        component = {};
        properties.clear();
        text_reference.clear();
        text_value.clear();
        graphics.clear();
        texts.clear();
        pads = &to;
        first_pad = to.size();
        pad_copper.clear();
        primitives.clear();
    }
};

/* (at 100 50 90) */
void read_at(BoardIn& in, FootprintFields& f) {
    const double x = in.take_number();
    f.at = Point{x, in.take_number()};
    f.angle = in.take_optional_number().value_or(0);
}

void set_part_field(Component& c, std::string_view name, const std::string& value) {
    if (name == "Reference") c.reference = value;
    else if (name == "Value") c.value = value;
    else if (name == "Footprint") c.footprint = value;
    else if (equals_ignoring_ascii_case(name, "MPN") || equals_ignoring_ascii_case(name, "Manufacturer Part Number"))
        c.mpn = value;
    else if (equals_ignoring_ascii_case(name, "LCSC") || equals_ignoring_ascii_case(name, "JLCPCB"))
        c.lcsc = value;
}

/* (property "Reference" "R1" (at 0 -1.5 0) (layer "F.SilkS") (effects (font (size 1 1)))): KiCad 8 and
   later keep the reference and value texts as properties; the others are never drawn */
void read_property(BoardIn& in, FootprintFields& f) {
    std::string name = in.take_text();
    if (name.empty()) return;
    FootprintText text{true, in.take_text(), {}};
    set_part_field(f.component, name, text.text);
    const bool drawn = name == "Reference" || name == "Value";
    f.properties.emplace_back(std::move(name), text.text);
    // only these are drawn: the other properties' places and fonts are passed over
    if (drawn && read_text_fields(in, text.fields)) f.texts.push_back(std::move(text));
}

/* (fp_text reference "R1" (at 0 -1.5 90) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15)))),
   also value and user */
void read_fp_text(BoardIn& in, FootprintFields& f) {
    const std::string kind = in.take_text();
    FootprintText text{false, in.take_text(), {}};
    if (!read_text_fields(in, text.fields)) return;
    if (kind == "reference" && f.text_reference.empty()) f.text_reference = text.text;
    if (kind == "value" && f.text_value.empty()) f.text_value = text.text;
    f.texts.push_back(std::move(text));
}

template <ShapeKind Kind>
void read_fp_graphic(BoardIn& in, FootprintFields& f) {
    GraphicFields g;
    if (read_graphic_fields(in, g)) f.graphics.emplace_back(Kind, std::move(g));
}

/* (pad …): made at the end of the model's pads, placed once the footprint has been read */
void read_fp_pad(BoardIn& in, FootprintFields& f) {
    PadPrimitives primitives;
    PadFields pad{f.pads->emplace_back(), primitives};
    if (!read_pad_fields(in, pad)) {
        f.pads->pop_back();
        return;
    }
    f.pad_copper.push_back(pad.copper);
    if (!primitives.empty()) f.primitives.emplace_back(f.pads->size() - 1, std::move(primitives));
}

/* (footprint "Resistor_SMD:R_0603" (layer "F.Cu") (uuid "…") (at 100 50 90) (property "Reference" "R1" …)
       (fp_line …) (pad "1" smd roundrect …) (model …)); KiCad 5 writes module and fp_text reference */
constexpr auto kFootprint = fields<BoardIn, FootprintFields>({
    {"at", read_at},
    {"layer", text_into<&FootprintFields::layer>},
    {"property", read_property},
    {"fp_text", read_fp_text},
    {"fp_line", read_fp_graphic<ShapeKind::line>},
    {"fp_rect", read_fp_graphic<ShapeKind::rect>},
    {"fp_poly", read_fp_graphic<ShapeKind::poly>},
    {"fp_circle", read_fp_graphic<ShapeKind::circle>},
    {"fp_arc", read_fp_graphic<ShapeKind::arc>},
    {"pad", read_fp_pad},
});

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

struct Placed {
    BoardModel& model;
    Placement at;
    bool back = false;
    long version = 0;
};

// What a footprint's texts may name: ${LAYER} (each text's own), ${REFERENCE}, ${VALUE}, the
// library and name of the footprint, and every property by its name.
TextVariables footprint_variables(const FootprintFields& f) {
    const Component& c = f.component;
    const std::size_t colon = f.lib_id.find(':');
    TextVariables variables{{"LAYER", ""},
                            {"REFERENCE", c.reference},
                            {"VALUE", c.value},
                            {"FOOTPRINT_LIBRARY", colon == std::string::npos ? "" : f.lib_id.substr(0, colon)},
                            {"FOOTPRINT_NAME", colon == std::string::npos ? f.lib_id : f.lib_id.substr(colon + 1)}};
    variables.insert(variables.end(), f.properties.begin(), f.properties.end());
    return variables;
}

// The strokes, lines first, then rectangles, polygons, circles and arcs.
void add_graphics(const Placed& p, FootprintFields& f) {
    for (const ShapeKind kind : {ShapeKind::line, ShapeKind::rect, ShapeKind::poly, ShapeKind::circle, ShapeKind::arc})
        for (auto& [graphic_kind, g] : f.graphics) {
            if (graphic_kind != kind) continue;
            auto* list = footprint_graphic_list(p.model, g.layer, p.back);
            if (!list) continue;
            auto shape = graphic_shape(kind, g, p.version, p.at);
            if (!shape) continue;
            const bool copper = g.layer.ends_with(".Cu");
            const bool filled = kind == ShapeKind::poly
                                    ? (copper ? g.fill != Fill::none : g.layer.find("SilkS") != std::string::npos)
                                    : copper && shape->closed && g.fill == Fill::solid;
            list->push_back(GraphicPath{std::move(shape->path), g.width.value_or(0.12), filled, shape->extent});
        }
}

// The visible silkscreen texts, fp_text first, then the properties.
void add_texts(const Placed& p, FootprintFields& f) {
    TextVariables variables;
    for (const bool property : {false, true})
        for (FootprintText& text : f.texts) {
            if (text.property != property || text.fields.hidden) continue;
            if (text.fields.layer.find("SilkS") == std::string::npos) continue;
            if (text.text.find_first_of("$%") != std::string::npos) {
                if (variables.empty()) variables = footprint_variables(f);
                variables.front().second = text.fields.layer;
                text.text = expand_variables(text.text, variables, NameCase::ignored);
            }
            if (is_blank(text.text)) continue;
            auto placed = placed_text(std::move(text.fields), std::move(text.text), {p.at, true, false});
            if (placed) p.model.silk_texts.push_back(std::move(*placed));
        }
}

void place_pads(const Placed& p, FootprintFields& f) {
    Component& c = f.component;
    const PadOwner owner{p.at, p.back ? 'B' : 'F'};
    Box pads;
    auto custom = f.primitives.begin();
    for (std::size_t i = f.first_pad; i < f.pads->size(); ++i) {
        Pad& pad = (*f.pads)[i];
        PadPrimitives primitives;
        if (custom != f.primitives.end() && custom->first == i) primitives = std::move((custom++)->second);
        place_pad(pad, f.pad_copper[i - f.first_pad], std::move(primitives), owner, p.version);
        pad.part = static_cast<std::uint32_t>(p.model.components.size());  // the component added next
        // The pad's full size on every side, its rotation ignored.
        pads.add({pad.x - pad.width, pad.y - pad.height}, {pad.x + pad.width, pad.y + pad.height});
    }
    c.pad_count = f.pads->size() - f.first_pad;
    c.bbox = std::isfinite(pads.min_x) ? pads.bounds() : std::array<double, 4>{c.x - 0.5, c.y - 0.5, c.x + 0.5, c.y + 0.5};
}

}  // namespace

void read_footprint(BoardIn& in, BoardPiece& piece) {
    // One record per thread, kept from footprint to footprint with the room its lists have taken.
    thread_local FootprintFields f;
    f.clear(piece.parts.pads);
    if (in.kind() == TokenKind::atom || in.kind() == TokenKind::string) in.take_text(f.lib_id);
    if (!read_fields(in, kFootprint, f) || !f.at) {
        f.pads->resize(f.first_pad);
        return;
    }
    Component& c = f.component;
    if (c.reference.empty()) c.reference = std::move(f.text_reference);
    if (c.value.empty()) c.value = std::move(f.text_value);
    if (c.footprint.empty()) c.footprint = f.lib_id;
    const Placed p{piece.parts, {*f.at, f.angle}, f.layer == "B.Cu", in.version};
    c.side = p.back ? "bottom" : "top";
    c.x = f.at->x;
    c.y = f.at->y;
    add_graphics(p, f);
    add_texts(p, f);
    place_pads(p, f);
    piece.parts.components.push_back(std::move(c));
}

}  // namespace lumo
