#include "pcb_read/pad_children.h"

#include <algorithm>

#include "pcb_read/block_words.h"
#include "pcb_read/plain_cursor.h"

namespace lumo {
namespace {

// What \w takes.
bool is_word_char(char c) { return is_ascii_lower(c) || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '_'; }

struct ChildField {
    std::string_view keyword;
    std::string_view PadSources::*source;
};

constexpr ChildField kChildFields[] = {
    {"at", &PadSources::at},
    {"size", &PadSources::size},
    {"net", &PadSources::net},
    {"drill", &PadSources::drill},
    {"layers", &PadSources::layers},
    {"roundrect_rratio", &PadSources::rratio},
    {"chamfer_ratio", &PadSources::chamfer_ratio},
    {"chamfer", &PadSources::chamfer},
    {"rect_delta", &PadSources::delta},
};

// The field a child of `keyword` holds; nothing for any other child.
const ChildField* field_of(std::string_view keyword) {
    for (const ChildField& field : kChildFields)
        if (keyword == field.keyword) return &field;
    return nullptr;
}

// Reads the child opening at the cursor, recording it as the source of its
// field; false when it is not flat, a second child of the same field, a
// field child whose keyword is not followed by white space (which no search
// of its block would take), or a pad inside the pad. Parentheses in quotes
// are let stand only in the net (whose patterns allow them) and in children
// no field is read from: the fields read as blocks (drill, layers, chamfer)
// count parentheses.
bool child(ChildScan& scan, PadSources& sources) {
    const std::size_t open = scan.i++;
    const std::string_view keyword = scan.word();
    const ChildField* field = field_of(keyword);
    if (keyword == "pad" || (field && !scan.sees_space()) ||
        !scan.child_rest(!field || keyword == "net"))
        return false;
    if (!field) return true;
    std::string_view& source = sources.*field->source;
    if (!source.empty()) return false;
    source = scan.text.substr(open, scan.i - open);
    return true;
}

}  // namespace

PadSources whole_pad_sources(std::string_view block) {
    PadSources sources{.whole = block};
    for (const ChildField& field : kChildFields) sources.*field.source = block;
    return sources;
}

std::optional<PadSources> plain_pad_sources(std::string_view block) {
    if (!block.starts_with('(')) return std::nullopt;
    PadSources sources{.whole = block};
    ChildScan scan{{block, 1}};
    scan.word();  // the block's keyword
    for (;;) {
        scan.to_marked();
        if (scan.i >= block.size()) return std::nullopt;
        const char c = block[scan.i];
        if (c == '"') {
            if (!scan.quoted(true)) return std::nullopt;
        } else if (c == ')') {
            return scan.i + 1 == block.size() ? std::optional(sources) : std::nullopt;
        } else if (c == '\\' || !child(scan, sources)) {
            return std::nullopt;
        }
    }
}

std::optional<PadHead> usual_pad_head(std::string_view block) {
    PlainCursor cursor{block, 1};
    if (!block.starts_with('(') || cursor.word() != "pad" || !cursor.spaces()) return std::nullopt;
    const std::size_t number = cursor.i;
    if (cursor.take('"')) {
        const std::size_t close = block.find('"', cursor.i);
        if (close == std::string_view::npos) return std::nullopt;
        cursor.i = close + 1;
    } else if (cursor.word().empty()) {
        return std::nullopt;
    }
    PadHead head{block.substr(number, cursor.i - number), {}, {}};
    for (std::string_view* word : {&head.type, &head.shape}) {
        if (!cursor.spaces()) return std::nullopt;
        *word = cursor.word();
        if (word->empty() || !std::ranges::all_of(*word, is_word_char)) return std::nullopt;
    }
    return head;
}

std::string_view field_block(const PadSources& in, std::string_view source, std::string_view keyword) {
    return source.data() == in.whole.data() ? first_block(source, keyword) : source;
}

std::optional<std::uint32_t> usual_net(std::string_view child, const NetTable& nets) {
    PlainCursor cursor{child, 1};
    if (!child.starts_with('(') || cursor.word() != "net" || !cursor.spaces()) return std::nullopt;
    // "name")
    const auto quoted_to_end = [&]() -> std::optional<std::string_view> {
        if (!cursor.take('"')) return std::nullopt;
        const std::size_t close = child.find('"', cursor.i);
        if (close == std::string_view::npos || close + 2 != child.size() || child[close + 1] != ')') return std::nullopt;
        return child.substr(cursor.i, close - cursor.i);
    };
    if (!cursor.sees('"')) {
        const std::size_t digits = cursor.i;
        std::uint64_t number = 0;
        cursor.digits(number);
        // up to nine digits: always a number the table's patterns take
        if (cursor.i == digits || cursor.i - digits > 9) return std::nullopt;
        const bool spaced = cursor.spaces();
        if (cursor.take(')')) return cursor.i == child.size() ? std::optional(static_cast<std::uint32_t>(number)) : std::nullopt;
        if (!spaced || !quoted_to_end()) return std::nullopt;
        return static_cast<std::uint32_t>(number);
    }
    const auto name = quoted_to_end();
    if (!name) return std::nullopt;
    return net_by_name(nets, *name);
}

}  // namespace lumo
