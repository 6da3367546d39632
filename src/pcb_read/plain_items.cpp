/*
 * Reads a track, arc or via block in one forward pass and builds the board item from the children
 * it meets. Each public reader calls plain_fields, which runs a PlainReader from just past the
 * opening parenthesis. The reader's methods share one cursor position, `i`: each takes up exactly
 * its own part of the text and leaves `i` where the next one starts. The first method to return
 * false ends the pass, and the half-filled fields are dropped with it.
 */
#include "pcb_read/plain_items.h"

#include <charconv>
#include <cstdint>

#include "common/geometry.h"
#include "pcb_read/plain_cursor.h"

namespace lumo {
namespace {

// The fields of a plain block; each is empty when its child is not there.
struct PlainFields {
    std::optional<Point> start, mid, end, at;
    std::optional<double> width, size, drill;
    // This and `net_name` are views into the block's text, so the fields must not outlive it.
    std::optional<std::string_view> layer;
    std::optional<std::uint32_t> net;          // (net 5)
    std::optional<std::string_view> net_name;  // (net "GND"), as written
};

// A method that returns true has left `i` just past the child's ")". After false `i` may stand
// anywhere, so the reader cannot be used further.
struct PlainReader : PlainCursor {
    // " x y)"
    bool point(std::optional<Point>& to) {
        // A repeated child is refused rather than stored: a search would take the first match,
        // while storing it here would keep the last.
        if (to) return false;
        to = PlainCursor::point();
        return to.has_value();
    }

    // " v)"
    bool single(std::optional<double>& to) {
        if (to || !spaces()) return false;
        const auto value = number();
        // The field is set only once the ")" is seen, so "(width 0.2 0.3)" fails here instead of
        // passing as 0.2.
        if (!value || !take(')')) return false;
        to = value;
        return true;
    }

    // " \"F.Cu\")": a quoted text without a parenthesis, of at least one
    // character unless `empty_allowed`
    bool quoted(std::optional<std::string_view>& to, bool empty_allowed = false) {
        if (to || !spaces() || !take('"')) return false;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '"' && text[i] != '(' && text[i] != ')') ++i;
        // A name such as "Net-(R1-Pad1)" stops the scan at its "(", where no closing quote stands,
        // so the block is not plain.
        if ((i == start && !empty_allowed) || !take('"') || !take(')')) return false;
        // Both the quote and the ")" have been taken, hence the 2: with `start` at 10, F.Cu ends
        // at 14, `i` is now 16, and 16 - 2 - 10 gives its 4 characters.
        to = text.substr(start, i - 2 - start);
        return true;
    }

    // " 5)", spaces allowed before the ")"; or " \"GND\")"
    bool net(PlainFields& f) {
        if (f.net || f.net_name) return false;
        const std::size_t start = i;
        spaces();
        const bool named = sees('"');
        // Only a look ahead: quoted() and net_number() both insist on white space before the
        // value, so the cursor must go back to where that white space starts.
        i = start;
        // A net may have an empty name, (net ""), whereas quoted() refuses an empty layer.
        return named ? quoted(f.net_name, true) : net_number(f.net);
    }

    bool net_number(std::optional<std::uint32_t>& to) {
        if (!spaces()) return false;
        const std::size_t start = i;
        while (i < text.size() && is_ascii_digit(text[i])) ++i;
        std::uint32_t value = 0;
        const auto parsed = std::from_chars(text.data() + start, text.data() + i, value);
        // from_chars reports a number too big for 32 bits, such as 5000000000, as an error, so the
        // block is given up rather than given a wrong net.
        if (i == start || parsed.ec != std::errc()) return false;
        spaces();
        if (!take(')')) return false;
        to = value;
        return true;
    }

    // Any other child, up to its ")": no parenthesis or backslash inside,
    // quotes in pairs.
    bool other() {
        // Quotes flip this flag: in (layers "F.Cu" "B.Cu") four of them bring it back to false
        // before the ")" that ends the child. A "(" ends the plain reading even between quotes, so
        // a nested group such as (stroke (width 0.1)) is never skipped unread. A backslash does
        // too, as it could escape a quote and upset the pairing.
        bool quoted_text = false;
        for (;; ++i) {
            to_marked();
            if (i >= text.size()) return false;
            const char c = text[i];
            if (c == '"') quoted_text = !quoted_text;
            else if (c == '(' || c == '\\') return false;
            else if (!quoted_text) return take(')');
        }
    }

    // A child from its keyword on, through its ")".
    bool child(std::string_view keyword, PlainFields& f) {
        // Pointers to members let one loop send each keyword to its own field; a new point or
        // number field needs only an entry in the table.
        struct PointField { std::string_view keyword; std::optional<Point> PlainFields::*field; };
        static constexpr PointField kPoints[] = {
            {"start", &PlainFields::start}, {"mid", &PlainFields::mid}, {"end", &PlainFields::end}, {"at", &PlainFields::at}};
        struct NumberField { std::string_view keyword; std::optional<double> PlainFields::*field; };
        static constexpr NumberField kNumbers[] = {
            {"width", &PlainFields::width}, {"size", &PlainFields::size}, {"drill", &PlainFields::drill}};
        for (const auto& p : kPoints)
            if (keyword == p.keyword) return point(f.*p.field);
        for (const auto& n : kNumbers)
            if (keyword == n.keyword) return single(f.*n.field);
        if (keyword == "layer") return quoted(f.layer);
        if (keyword == "net") return net(f);
        // Children that are not stored, such as uuid or a via's layers, still have their text
        // checked.
        return other();
    }

    // The block's children, read into `f`; false when the block is not plain.
    bool read(PlainFields& f) {
        // The keyword is read but not compared with anything, so the caller must pass a block of
        // the right kind.
        word();  // the block's keyword
        for (;;) {
            spaces();
            if (i >= text.size()) return false;
            const char c = text[i];
            // The block's own ")" has to be the last byte; text after it makes the block not
            // plain.
            if (c == ')') return i + 1 == text.size();
            if (c == '"' || c == '\\') return false;
            if (c != '(') {
                word();  // a bare token such as "locked"
                continue;
            }
            ++i;
            // word() runs before child() is entered, so the cursor already stands behind the
            // keyword when the child's value is read.
            if (!child(word(), f)) return false;
        }
    }
};

std::optional<PlainFields> plain_fields(std::string_view block) {
    PlainFields fields;
    // The reader starts at 1, past the "(". The test before it also turns away an empty block.
    if (!block.starts_with('(') || !PlainReader{{block, 1}}.read(fields)) return std::nullopt;
    return fields;
}

std::string layer_text(const PlainFields& f) { return f.layer ? std::string(*f.layer) : std::string(); }

// The item's net: by number, or by name through the table, as resolve_net finds it.
std::uint32_t net_of(const PlainFields& f, const NetTable& nets) {
    // net() lets only one of the two be set, so the order of these tests decides nothing. An item
    // without a net child gets net 0.
    if (f.net) return *f.net;
    return f.net_name ? net_by_name(nets, *f.net_name) : 0;
}

}  // namespace

// A block without a start or an end returns nothing, just like one that is not plain; the caller
// cannot tell the two apart. A missing width becomes 0.15 and a missing layer an empty string.
std::optional<Track> read_plain_segment(std::string_view block, const NetTable& nets) {
    const auto f = plain_fields(block);
    if (!f || !f->start || !f->end) return std::nullopt;
    return Track{
        .layer = layer_text(*f),
        .x1 = f->start->x, .y1 = f->start->y, .x2 = f->end->x, .y2 = f->end->y,
        .width = f->width.value_or(0.15),
        .net = net_of(*f, nets),
    };
}

std::optional<TrackArc> read_plain_arc(std::string_view block, const NetTable& nets) {
    const auto f = plain_fields(block);
    // All three points are needed: start and end alone would fit many different arcs.
    if (!f || !f->start || !f->mid || !f->end) return std::nullopt;
    return TrackArc{
        .path = arc_path(*f->start, *f->mid, *f->end),
        .layer = layer_text(*f),
        .width = f->width.value_or(0.15),
        .net = net_of(*f, nets),
    };
}

// Only the position is required; size and drill fall back to 0.6 and 0.3. The result carries no
// layers, as the (layers ...) child is passed over.
std::optional<Via> read_plain_via(std::string_view block, const NetTable& nets) {
    const auto f = plain_fields(block);
    if (!f || !f->at) return std::nullopt;
    return Via{
        .x = f->at->x, .y = f->at->y,
        .size = f->size.value_or(0.6),
        .drill = f->drill.value_or(0.3),
        .net = net_of(*f, nets),
    };
}

}  // namespace lumo
