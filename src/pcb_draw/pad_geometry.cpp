#include "pcb_draw/pad_geometry.h"

#include <cmath>

#include "common/svg_attributes.h"

namespace lumo {

void append_pad_rotation_open(std::string& out, const Pad& pad) {
    if (!(std::fabs(pad.rotation) > 0.01)) return;
    out += "<g transform=\"rotate(";
    append_fixed3(out, -pad.rotation);
    out += ' ';
    append_fixed3(out, pad.x);
    out += ' ';
    append_fixed3(out, pad.y);
    out += ")\">";
}

void append_pad_rotation_close(std::string& out, const Pad& pad) {
    if (std::fabs(pad.rotation) > 0.01) out += "</g>";
}

void append_pad_body(std::string& out, const Pad& pad, std::string_view lead, std::string_view tail) {
    const double hw = pad.width / 2, hh = pad.height / 2;
    const double m = std::fmin(hw, hh);  // the other half size when one is NaN
    if (pad.shape == "circle") {
        out += "<circle";
        out += lead;
        append_number_attribute(out, "cx", pad.x);
        append_number_attribute(out, "cy", pad.y);
        append_number_attribute(out, "r", m);
    } else {
        out += "<rect";
        out += lead;
        append_number_attribute(out, "x", pad.x - hw);
        append_number_attribute(out, "y", pad.y - hh);
        append_number_attribute(out, "width", pad.width);
        append_number_attribute(out, "height", pad.height);
        if (pad.shape == "oval") append_number_attribute(out, "rx", m);
        if (pad.shape == "roundrect") append_number_attribute(out, "rx", m * 0.25);
    }
    out += tail;
    out += "/>";
}

void append_pad_identity(std::string& out, const Pad& pad) {
    append_net_attribute(out, pad.net);
    append_text_attribute(out, "data-ref", pad.reference);
    append_text_attribute(out, "data-pad", pad.number);
    out += " data-size=\"";
    append_fixed3(out, pad.width);
    out += "\u00d7";
    append_fixed3(out, pad.height);
    out += '"';
    append_text_attribute(out, "data-shape", pad.shape);
    out += " data-side=\"";
    out += pad.side;
    out += '"';
}

bool pad_has_hole(const Pad& pad) {
    return (pad.pad_type == "thru_hole" || pad.pad_type == "np_thru_hole") && pad.drill > 0;
}

}  // namespace lumo
