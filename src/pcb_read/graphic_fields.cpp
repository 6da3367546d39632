#include "pcb_read/graphic_fields.h"

#include "pcb_read/plain_cursor.h"

namespace lumo {
namespace {

struct GraphicScan : ChildScan {
    UsualGraphic graphic{};

    // " x y)" into `to`, which must be empty.
    bool point_into(std::optional<Point>& to) {
        if (to) return false;
        to = point();
        return to.has_value();
    }

    // " w)"
    bool width() {
        if (graphic.width || !spaces()) return false;
        const auto value = number();
        if (!value || !take(')')) return false;
        graphic.width = value;
        return true;
    }

    // " \"F.SilkS\")" (an empty name, which the layer pattern does not
    // take, reads as no layer all the same)
    bool layer() {
        if (graphic.layer || !spaces() || !sees('"')) return false;
        const std::size_t contents = i + 1;
        if (!quoted(true) || !take(')')) return false;
        graphic.layer = text.substr(contents, i - 2 - contents);
        return true;
    }

    // The rest of a field child after its keyword; `known` false when
    // `keyword` names no field.
    bool field(std::string_view keyword, bool& known) {
        struct PointField {
            std::string_view keyword;
            std::optional<Point> UsualGraphic::*field;
        };
        static constexpr PointField kPoints[] = {{"start", &UsualGraphic::start},
                                                 {"mid", &UsualGraphic::mid},
                                                 {"end", &UsualGraphic::end},
                                                 {"center", &UsualGraphic::center}};
        known = true;
        for (const PointField& p : kPoints)
            if (keyword == p.keyword) return point_into(graphic.*p.field);
        if (keyword == "width") return width();
        if (keyword == "layer") return layer();
        known = false;
        return true;
    }

    // The text after a keyword through the ")" that closes it, each child
    // read by group with `depth` - 1 levels below it; no child at depth 0.
    bool rest(int depth) {
        for (;;) {
            to_marked();
            if (i >= text.size()) return false;
            const char c = text[i];
            if (c == '"') {
                if (!quoted(true)) return false;
            } else if (c == ')') {
                ++i;
                return true;
            } else if (c == '\\' || depth == 0 || !group(depth - 1)) {
                return false;
            }
        }
    }

    // A child from its "(" through its ")".
    bool group(int depth) {
        ++i;
        const std::string_view keyword = word();
        bool known = false;
        if (!field(keyword, known)) return false;
        return known || rest(depth);
    }
};

}  // namespace

std::optional<UsualGraphic> usual_graphic(std::string_view block) {
    if (!block.starts_with('(')) return std::nullopt;
    GraphicScan scan{{{block, 1}}};
    scan.word();  // the item's keyword
    if (!scan.rest(2) || scan.i != block.size()) return std::nullopt;
    return scan.graphic;
}

}  // namespace lumo
