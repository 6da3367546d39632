/*
 * Copies a board's zones, tracks, vias and pads into one SVG group of transparent elements that
 * carry their net and a highlight colour. All four kinds are appended to a single string in that
 * order, and since SVG paints later elements on top, a pad takes the pointer before a track or
 * zone beneath it. Pads get their shapes and holes from the shared pad geometry code, and they
 * alone heed the drawing budget.
 */
#include "pcb_draw/overlay.h"

#include <cmath>

#include "common/copper_colour.h"
#include "common/svg_attributes.h"
#include "pcb_draw/pad_geometry.h"

namespace lumo {
namespace {

// Also closes the element, so this has to be the last thing appended to it.
void append_highlight(std::string& out, std::string_view colour) {
    out += " style=\"--hlc:";
    out += colour;
    out += "\"/>";
}

// Thin or unreadable widths still leave a line wide enough to pick.
double pickable_width(double width) { return width > 0.08 ? width : 0.08; }

/* <path class="ov-zone" d="…" data-net="1" fill="transparent" style="--hlc:#c83434"/> */
void append_zones(std::string& out, const BoardModel& m) {
    for (const auto& z : m.zone_fills) {
        out += "<path class=\"ov-zone\" d=\"";
        out += z.path;
        out += '"';
        append_net_attribute(out, z.net);
        // A transparent fill still takes the pointer inside the outline, which a fill of none
        // would not.
        out += " fill=\"transparent\"";
        append_highlight(out, copper_layer_colour(z.layer));
    }
}

void append_tracks(std::string& out, const BoardModel& m) {
    for (const auto& t : m.tracks) {
        out += "<line class=\"ov-trace\"";
        append_number_attribute(out, "x1", t.x1);
        append_number_attribute(out, "y1", t.y1);
        append_number_attribute(out, "x2", t.x2);
        append_number_attribute(out, "y2", t.y2);
        // A 0.05 wide track becomes 0.08 wide here; a NaN width fails the comparison and gives
        // 0.08 too.
        append_number_attribute(out, "stroke-width", pickable_width(t.width));
        append_net_attribute(out, t.net);
        out += " stroke=\"transparent\" stroke-linecap=\"round\"";
        append_highlight(out, copper_layer_colour(t.layer));
    }
    for (const auto& a : m.track_arcs) {
        out += "<path class=\"ov-trace\" d=\"";
        out += a.path;
        out += '"';
        append_number_attribute(out, "stroke-width", pickable_width(a.width));
        append_net_attribute(out, a.net);
        // Without a fill only the arc's stroke takes the pointer, not the area between the arc and
        // its chord.
        out += " fill=\"none\" stroke=\"transparent\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        append_highlight(out, copper_layer_colour(a.layer));
    }
}

void append_circle(std::string& out, std::string_view css_class, double x, double y, double r, std::string_view tail) {
    out += "<circle class=\"";
    out += css_class;
    out += '"';
    append_number_attribute(out, "cx", x);
    append_number_attribute(out, "cy", y);
    append_number_attribute(out, "r", r);
    out += tail;
}

/* <g class="lumo-via" data-net="3" style="--hlc:#c9924a"><circle class="pad-body" …/><circle class="pad-hole" …/></g> */
void append_vias(std::string& out, const BoardModel& m) {
    for (const auto& v : m.vias) {
        out += "<g class=\"lumo-via\"";
        append_net_attribute(out, v.net);
        out += " style=\"--hlc:#c9924a\">";
        append_circle(out, "pad-body", v.x, v.y, v.size / 2, " fill=\"transparent\"/>");
        // The hole lies over the body, so it lets the pointer through to the body circle.
        append_circle(out, "pad-hole", v.x, v.y, v.drill / 2, " fill=\"transparent\" pointer-events=\"none\"/>");
        out += "</g>";
    }
}

/* <g class="lumo-pad" data-net=… data-ref=… data-pad=… data-size=… data-shape=… data-side=… style=…>body hole</g>,
   once per pad, on its own side, bottom up */
void append_pads(std::string& out, const BoardModel& m, const DrawingBudget& budget) {
    static constexpr PadPaint kTransparent{" class=\"pad-body\"", " fill=\"transparent\"", "transparent"};
    SvgBuffer to(out);
    for_each_pad_bottom_up(m.pads, [&](const Pad& p) {
        // The text so far is passed as pending because nothing here counts it. The return leaves
        // only this visit: later pads are still visited but write nothing either, and a pad is
        // written whole or not at all.
        if (budget.passed(out.size())) return;
        to.text("<g class=\"lumo-pad\"");
        append_pad_identity(to, p, pad_reference(m, p), p.side);
        to.text(p.side == 'B' ? " style=\"--hlc:#4d7fc4\">" : " style=\"--hlc:#c83434\">");
        append_pad_shape(to, p, kTransparent);
        if (pad_has_hole(p)) append_pad_hole(to, p, " class=\"pad-hole\"", " fill=\"transparent\" pointer-events=\"none\"");
        to.text("</g>");
    });
}

}  // namespace

std::string write_overlay(const BoardModel& m, const DrawingBudget* budget) {
    // Stands in for a null budget: its limit is SIZE_MAX, so no pad is held back.
    const DrawingBudget unbounded;
    std::string out = "<g class=\"lumo-overlay\">";
    append_zones(out, m);
    append_tracks(out, m);
    append_vias(out, m);
    append_pads(out, m, budget ? *budget : unbounded);
    out += "</g>";
    return out;
}

}  // namespace lumo
