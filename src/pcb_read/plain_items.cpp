#include "pcb_read/plain_items.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "common/find_literal.h"
#include "common/geometry.h"
#include "pcb_read/plain_steps.h"

namespace lumo {
namespace {

using namespace plain_steps;

// The fields of a plain block; each is empty when its child is not there.
struct PlainFields {
    std::optional<Point> start, mid, end, at;
    std::optional<double> width, size, drill;
    // This and `net_name` are views into the block's text, so the fields must not outlive it.
    std::optional<std::string_view> layer;
    std::optional<std::uint32_t> net;          // (net 5)
    std::optional<std::string_view> net_name;  // (net "GND"), as written
};

// " \"F.Cu\")": a quoted text without a parenthesis, of at least one
// character unless `empty_allowed`
const char* quoted(const char* p, std::optional<std::string_view>& to, bool empty_allowed = false) {
    if (to || !(p = take(some_spaces(p), '"'))) return nullptr;
    const char* const start = p;
    while (*p != '"' && *p != '(' && *p != ')') ++p;
    const std::string_view text(start, static_cast<std::size_t>(p - start));
    if ((text.empty() && !empty_allowed) || !(p = take(take(p, '"'), ')'))) return nullptr;
    to = text;
    return p;
}

// " 5)", spaces allowed before the ")"
const char* net_number(const char* p, std::optional<std::uint32_t>& to) {
    if (!(p = some_spaces(p))) return nullptr;
    const char* const start = p;
    while (is_digit(*p)) ++p;
    std::uint32_t value = 0;
    const auto parsed = std::from_chars(start, p, value);
    if (p == start || parsed.ec != std::errc() || !(p = take(spaces(p), ')'))) return nullptr;
    to = value;
    return p;
}

// " 5)" or " \"GND\")"
const char* net(const char* p, PlainFields& f) {
    if (f.net || f.net_name) return nullptr;
    return *spaces(p) == '"' ? quoted(p, f.net_name, true) : net_number(p, f.net);
}

// How a block is read: on its own, or where a walk of the board's
// structure finds it (`pairs` then holds the beginnings of the keywords the
// walk looks into). The walk counts every parenthesis, quoted or not, and
// looks into groups of its keywords, so for it a block is plain only when
// no quoted text holds a parenthesis and no child but a net by number
// begins with one of its keywords' first two letters.
struct Reading {
    const char* end;
    const KeywordPairs* pairs = nullptr;
};

// Any other child, up to its ")": no parenthesis or backslash inside,
// quotes in pairs. A ")" inside quotes may be the block's last, unless the
// block is read for the walk.
const char* other(const char* p, const Reading& r) {
    bool quoted_text = false;
    for (;; ++p) {
        p = next_marked(p, r.end);
        if (p >= r.end) return nullptr;
        const char c = *p;
        if (c == '"') quoted_text = !quoted_text;
        else if (c == '(' || c == '\\' || (quoted_text && r.pairs)) return nullptr;
        else if (!quoted_text) return p + 1;
    }
}

// Whether the walk looks into a group whose keyword begins at `k`.
bool walk_looks_into(const char* k, const Reading& r) {
    if (k + 1 >= r.end) return false;
    const unsigned pair = static_cast<unsigned char>(k[0]) << 8 | static_cast<unsigned char>(k[1]);
    return ((*r.pairs)[pair / 64] >> (pair % 64) & 1) != 0;
}

// A child from its keyword [k, p) on, through its ")"; the keyword chosen
// by its length, then its letters.
const char* child(const char* k, const char* p, const Reading& r, PlainFields& f) {
    const auto is = [&](std::string_view name) { return same_bytes(k, name.data(), name.size()); };
    if (r.pairs && walk_looks_into(k, r) && !(p - k == 3 && is("net"))) return nullptr;
    switch (p - k) {
        case 2:
            if (is("at")) return point(p, f.at);
            break;
        case 3:
            if (is("end")) return point(p, f.end);
            if (is("net")) return net(p, f);
            if (is("mid")) return point(p, f.mid);
            break;
        case 4:
            if (is("size")) return single(p, f.size);
            break;
        case 5:
            if (is("start")) return point(p, f.start);
            if (is("width")) return single(p, f.width);
            if (is("layer")) return quoted(p, f.layer);
            if (is("drill")) return single(p, f.drill);
            break;
        default:
            break;
    }
    return other(p, r);
}

// The children of the block whose keyword begins at `p`, read into `f`,
// up to the block's ")": where the block ends, nullptr when it is not plain.
const char* read_children(const char* p, const Reading& r, PlainFields& f) {
    p = token_end(p, r.end);  // the block's keyword
    for (;;) {
        p = spaces(p);
        const char c = *p;
        if (c == ')') return p + 1;
        if (c == '"' || c == '\\') return nullptr;
        if (c != '(') {
            p = token_end(p, r.end);  // a bare token such as "locked"
            continue;
        }
        const char* const keyword = p + 1;
        p = child(keyword, token_end(keyword, r.end), r, f);
        if (!p || p >= r.end) return nullptr;
    }
}

std::optional<PlainFields> plain_fields(std::string_view block) {
    PlainFields fields;
    const char* const end = block.data() + block.size();
    if (block.size() < 2 || block.front() != '(' || block.back() != ')' ||
        read_children(block.data() + 1, Reading{end}, fields) != end)
        return std::nullopt;
    return fields;
}

// The item's layer, empty without one, written into the item's own string.
void set_layer(const PlainFields& f, std::string& to) {
    if (f.layer) to.assign(f.layer->data(), f.layer->size());
}

// The item's net: by number, or by name through the table, as resolve_net finds it.
std::uint32_t net_of(const PlainFields& f, const NetTable& nets) {
    // net() lets only one of the two be set, so the order of these tests decides nothing. An item
    // without a net child gets net 0.
    if (f.net) return *f.net;
    return f.net_name ? net_by_name(nets, *f.net_name) : 0;
}

// The item of a plain block written from its fields into `to`; false,
// leaving it as it was, without the fields the item needs.
bool fill_segment(const PlainFields& f, const NetTable& nets, Track& to) {
    if (!f.start || !f.end) return false;
    set_layer(f, to.layer);
    to.x1 = f.start->x, to.y1 = f.start->y, to.x2 = f.end->x, to.y2 = f.end->y;
    to.width = f.width.value_or(0.15);
    to.net = net_of(f, nets);
    return true;
}

bool fill_arc(const PlainFields& f, const NetTable& nets, TrackArc& to) {
    if (!f.start || !f.mid || !f.end) return false;
    to.path = arc_path(*f.start, *f.mid, *f.end);
    set_layer(f, to.layer);
    to.width = f.width.value_or(0.15);
    to.net = net_of(f, nets);
    return true;
}

bool fill_via(const PlainFields& f, const NetTable& nets, Via& to) {
    if (!f.at) return false;
    to.x = f.at->x, to.y = f.at->y;
    to.size = f.size.value_or(0.6);
    to.drill = f.drill.value_or(0.3);
    to.net = net_of(f, nets);
    return true;
}

// The item of `block`, when it is plain and has the fields the item needs.
template <class Item>
std::optional<Item> plain_item(std::string_view block, const NetTable& nets,
                               bool (*fill)(const PlainFields&, const NetTable&, Item&)) {
    const auto f = plain_fields(block);
    std::optional<Item> item(std::in_place);
    if (!f || !fill(*f, nets, *item)) return std::nullopt;
    return item;
}

// The item of `f` made in place at the end of `list`, when it has one.
template <class Item>
bool add_item(const PlainFields& f, bool (*fill)(const PlainFields&, const NetTable&, Item&), std::vector<Item>& list) {
    static const NetTable kNoNames;  // the item's net is a number
    if (fill(f, kNoNames, list.emplace_back())) return true;
    list.pop_back();
    return false;
}

}  // namespace

std::optional<Track> read_plain_segment(std::string_view block, const NetTable& nets) {
    return plain_item(block, nets, fill_segment);
}

std::optional<TrackArc> read_plain_arc(std::string_view block, const NetTable& nets) {
    return plain_item(block, nets, fill_arc);
}

std::optional<Via> read_plain_via(std::string_view block, const NetTable& nets) {
    return plain_item(block, nets, fill_via);
}

std::size_t read_walked_item(TrackKind kind, std::string_view text, std::size_t open, std::size_t end,
                             const KeywordPairs& pairs, WalkedItems& out) {
    if (open + 1 >= end) return std::string_view::npos;  // the reading must stop at a ")" of the text
    PlainFields f;
    const char* const after = read_children(text.data() + open + 1, Reading{text.data() + end, &pairs}, f);
    // A net by name is numbered by the walk's net table, which is not known yet.
    if (!after || f.net_name) return std::string_view::npos;
    const bool added = kind == TrackKind::segment ? add_item(f, fill_segment, out.tracks)
                       : kind == TrackKind::arc   ? add_item(f, fill_arc, out.track_arcs)
                                                  : add_item(f, fill_via, out.vias);
    return added ? static_cast<std::size_t>(after - text.data()) : std::string_view::npos;
}

}  // namespace lumo
