#include "pcb_read/graphic_fields.h"

#include "common/find_literal.h"
#include "pcb_read/plain_steps.h"

namespace lumo {
namespace {

using namespace plain_steps;

struct GraphicScan {
    const char* end;
    UsualGraphic graphic{};
};

// " \"F.SilkS\")" (an empty name, which the layer pattern does not
// take, reads as no layer all the same)
const char* layer(const char* p, GraphicScan& scan) {
    if (scan.graphic.layer || !(p = some_spaces(p)) || *p != '"') return nullptr;
    const char* const contents = p + 1;
    const char* const after = quoted_text(p, scan.end, true);
    if (!after || *after != ')') return nullptr;
    scan.graphic.layer = std::string_view(contents, static_cast<std::size_t>(after - 1 - contents));
    return after + 1;
}

const char* group(const char* p, int depth, GraphicScan& scan);

// The text after a keyword through the ")" that closes it, each child read
// by group with `depth` - 1 levels below it; no child at depth 0.
const char* rest(const char* p, int depth, GraphicScan& scan) {
    for (;;) {
        p = next_marked(p, scan.end);
        if (p >= scan.end) return nullptr;
        const char c = *p;
        if (c == '"') {
            p = quoted_text(p, scan.end, true);
        } else if (c == ')') {
            return p + 1;
        } else if (c == '\\' || depth == 0) {
            return nullptr;
        } else {
            p = group(p, depth - 1, scan);
        }
        if (!p) return nullptr;
    }
}

// A child from its "(" at `p` through its ")": a field's child read as the
// field, any other as its rest. The keyword is chosen by its length, then its
// letters.
const char* group(const char* p, int depth, GraphicScan& scan) {
    const char* const k = p + 1;
    p = token_end(k, scan.end);
    const auto is = [&](std::string_view name) { return same_bytes(k, name.data(), name.size()); };
    UsualGraphic& g = scan.graphic;
    switch (p - k) {
        case 3:
            if (is("end")) return point(p, g.end);
            if (is("mid")) return point(p, g.mid);
            break;
        case 5:
            if (is("start")) return point(p, g.start);
            if (is("width")) return single(p, g.width);
            if (is("layer")) return layer(p, scan);
            break;
        case 6:
            if (is("center")) return point(p, g.center);
            break;
        default:
            break;
    }
    return rest(p, depth, scan);
}

}  // namespace

std::optional<UsualGraphic> usual_graphic(std::string_view block) {
    // The block's last ")" ends the outermost rest, so a usual block ends in one.
    if (block.size() < 2 || block.front() != '(' || block.back() != ')') return std::nullopt;
    GraphicScan scan{block.data() + block.size()};
    const char* const keyword_end = token_end(block.data() + 1, scan.end);  // the item's keyword
    if (rest(keyword_end, 2, scan) != scan.end) return std::nullopt;
    return scan.graphic;
}

}  // namespace lumo
