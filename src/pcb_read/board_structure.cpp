#include "pcb_read/board_structure.h"

#include <array>

#include "common/ascii.h"
#include "common/beside.h"
#include "common/find_literal.h"
#include "common/huge_pages.h"
#include "pcb_read/plain_cursor.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

enum class Role : std::uint8_t { other, footprint, board_item, footprint_item, net };

struct Keyword {
    std::string_view name;
    Role role;
    std::uint8_t kind = 0;
};

// Grouped by first letter, so that a letter's keywords are one run.
constexpr Keyword kKeywords[] = {
    {"footprint", Role::footprint},      {"fp_line", Role::footprint_item, 0}, {"fp_rect", Role::footprint_item, 1},
    {"fp_poly", Role::footprint_item, 2}, {"fp_circle", Role::footprint_item, 3}, {"fp_arc", Role::footprint_item, 4},
    {"fp_text", Role::footprint_item, 5}, {"property", Role::footprint_item, 6}, {"pad", Role::footprint_item, 7},
    {"segment", Role::board_item, 0},    {"arc", Role::board_item, 1},          {"via", Role::board_item, 2},
    {"zone", Role::board_item, 3},       {"gr_line", Role::board_item, 4},      {"gr_arc", Role::board_item, 5},
    {"gr_rect", Role::board_item, 6},    {"gr_poly", Role::board_item, 7},      {"gr_circle", Role::board_item, 8},
    {"gr_text", Role::board_item, 9},    {"net", Role::net},
};

struct KeywordRun {
    std::uint8_t first = 0;
    std::uint8_t end = 0;
};

// For each byte, the run of kKeywords starting with it.
constexpr std::array<KeywordRun, 256> make_runs() {
    std::array<KeywordRun, 256> runs{};
    for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
        KeywordRun& run = runs[static_cast<unsigned char>(kKeywords[i].name[0])];
        if (run.end == 0) run.first = static_cast<std::uint8_t>(i);
        run.end = static_cast<std::uint8_t>(i + 1);
    }
    return runs;
}

constexpr std::array<KeywordRun, 256> kRuns = make_runs();

// The first two letters of the keywords, one bit per pair: most groups
// ("(at", "(start", "(xy") are passed over on this alone.
constexpr KeywordPairs make_pairs() {
    KeywordPairs pairs{};
    for (const Keyword& k : kKeywords) {
        const unsigned pair = static_cast<unsigned char>(k.name[0]) << 8 | static_cast<unsigned char>(k.name[1]);
        pairs[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
    return pairs;
}

constexpr KeywordPairs kPairs = make_pairs();

// Whether the two bytes after the "(" at `open` begin some keyword.
bool may_start_keyword(std::string_view text, std::size_t open) {
    if (open + 2 >= text.size()) return false;
    const unsigned pair = static_cast<unsigned char>(text[open + 1]) << 8 | static_cast<unsigned char>(text[open + 2]);
    return (kPairs[pair / 64] >> (pair % 64) & 1) != 0;
}

// The keyword after the "(" at `open` when it is one of kKeywords followed
// by white space or "(".
const Keyword* keyword_at(std::string_view text, std::size_t open) {
    if (open + 1 >= text.size()) return nullptr;
    const KeywordRun run = kRuns[static_cast<unsigned char>(text[open + 1])];
    if (run.end == 0) return nullptr;
    // The token after the "(": a keyword of the table is one only when all
    // of it is (they are all of letters and "_") and white space or "(" ends it.
    const char* const base = text.data();
    const auto end = static_cast<std::size_t>(token_end(base + open + 1, base + text.size()) - base);
    if (end == text.size() || !(is_kicad_space(text[end]) || text[end] == '(')) return nullptr;
    const std::size_t length = end - open - 1;
    for (std::size_t i = run.first; i < run.end; ++i) {
        const std::string_view name = kKeywords[i].name;
        if (name.size() == length && same_bytes(name.data(), text.data() + open + 1, length)) return &kKeywords[i];
    }
    return nullptr;
}

// A block not yet closed, at `depth` parentheses deep.
struct Open {
    std::size_t at;
    std::size_t depth;
    std::uint32_t slot = 0;  // where its block goes in the list of its role
    Role role = Role::other;
    std::uint8_t kind = 0;
};

// Only the blocks of interest are kept open: a ")" closes one when the
// depth it brings back is that block's own.
struct Walk {
    std::string_view text;
    std::size_t reading_end;  // one past the text's last ")": where the readers of plain items may look up to
    BoardStructure& out;
    NetTableBuilder nets;
    std::vector<Open> opens;
    std::size_t depth = 0;
    std::array<bool, std::size(kBoardItemKinds)> board_item_open{};
    std::array<bool, std::size(kFootprintItemKinds)> footprint_item_open{};
    int board_items_open = 0;
    bool in_footprint = false;
    std::size_t last_footprint_end = std::string_view::npos;
    bool usual = true;
};

void open_footprint(Walk& w, std::size_t at) {
    const bool after_space = at == 0 || is_kicad_space(w.text[at - 1]) || at == w.last_footprint_end;
    if (w.board_items_open > 0 || !after_space) w.usual = false;
    w.in_footprint = true;
    w.opens.push_back(Open{at, w.depth, static_cast<std::uint32_t>(w.out.footprints.size()), Role::footprint});
    w.out.footprints.push_back(FootprintBlocks{{}, w.out.footprint_items.size(), 0, true});
}

void open_block(Walk& w, std::size_t at) {
    const Keyword* keyword = keyword_at(w.text, at);
    if (!keyword) return;
    const std::uint8_t kind = keyword->kind;
    switch (keyword->role) {
        case Role::footprint:
            if (!w.in_footprint) open_footprint(w, at);
            break;
        case Role::board_item:
            if (w.in_footprint || w.board_item_open[kind]) break;
            w.board_item_open[kind] = true;
            ++w.board_items_open;
            w.opens.push_back(Open{at, w.depth, static_cast<std::uint32_t>(w.out.items[kind].size()), Role::board_item, kind});
            w.out.items[kind].emplace_back();
            break;
        case Role::footprint_item:
            if (!w.in_footprint) break;
            if (w.footprint_item_open[kind]) {
                w.out.footprints.back().items_flat = false;
                break;
            }
            w.footprint_item_open[kind] = true;
            w.opens.push_back(
                Open{at, w.depth, static_cast<std::uint32_t>(w.out.footprint_items.size()), Role::footprint_item, kind});
            w.out.footprint_items.push_back(KindBlock{kind, {}});
            break;
        case Role::net:
            add_net_group(w.nets, w.text, at);
            break;
        case Role::other:
            break;
    }
}

void close_block(Walk& w, const Open& open, std::size_t close) {
    const std::string_view block = w.text.substr(open.at, close + 1 - open.at);
    switch (open.role) {
        case Role::footprint:
            w.out.footprints[open.slot].block = block;
            w.out.footprints[open.slot].end_item = w.out.footprint_items.size();
            w.in_footprint = false;
            w.last_footprint_end = close + 1;
            break;
        case Role::board_item:
            w.out.items[open.kind][open.slot] = block;
            w.board_item_open[open.kind] = false;
            --w.board_items_open;
            break;
        case Role::footprint_item:
            w.out.footprint_items[open.slot].block = block;
            w.footprint_item_open[open.kind] = false;
            break;
        default:
            break;
    }
}

// The board item kinds a walk at the top level reads where it finds them
// when they are plain, in TrackKind order: tracks, track arcs and vias,
// most of a big board's text, then need no second look.
constexpr std::uint8_t kTrackKinds[] = {kind_index(kBoardItemKinds, "segment"), kind_index(kBoardItemKinds, "arc"),
                                        kind_index(kBoardItemKinds, "via")};

// The track kind of a board item kind, when it is one.
constexpr std::optional<TrackKind> track_kind(std::uint8_t kind) {
    for (std::size_t t = 0; t < std::size(kTrackKinds); ++t)
        if (kTrackKinds[t] == kind) return static_cast<TrackKind>(t);
    return std::nullopt;
}

// The last item read of `kind`, taken back.
void drop_last_walked(TrackKind kind, WalkedItems& walked) {
    if (kind == TrackKind::segment) walked.tracks.pop_back();
    else if (kind == TrackKind::arc) walked.track_arcs.pop_back();
    else walked.vias.pop_back();
}

// Reads the plain track, track arc or via of `kind` (a board item kind)
// whose block opens at `at` in the board's own group, when it closes before
// `stop`: its block is recorded as the walk would record it, and the walk
// goes on after it. npos, with nothing recorded, for any other block.
std::size_t read_track_at(Walk& w, std::uint8_t kind, std::size_t at, std::size_t stop) {
    const auto track = track_kind(kind);
    if (!track || w.reading_end == 0) return std::string_view::npos;
    const std::size_t end = read_walked_item(*track, w.text, at, w.reading_end, kPairs, w.out.walked);
    if (end == std::string_view::npos) return end;
    if (end > stop) {
        drop_last_walked(*track, w.out.walked);
        return std::string_view::npos;
    }
    std::vector<std::string_view>& blocks = w.out.items[kind];
    w.out.walked_at[static_cast<std::size_t>(*track)].push_back(static_cast<std::uint32_t>(blocks.size()));
    blocks.push_back(w.text.substr(at, end - at));
    return end;
}

// Walks the parentheses from `from` on, up to the first one at or after
// `stop`; false when the text turned out unusual. What follows a parenthesis
// is read in the whole text. The depth lives in a local while the walk goes
// (the walk's record is written only where a block opens), so that the
// step for a parenthesis that opens or closes nothing of interest is a few
// instructions. A plain track, track arc or via of the board's own group
// is read where it stands (read_track_at) and passed over in one step.
bool walk_range(Walk& w, std::size_t from, std::size_t stop) {
    const std::string_view text = w.text;
    std::size_t depth = w.depth;
    std::size_t passed_to = std::string_view::npos;  // where a passed-over item ends
    const auto visit = [&](std::size_t at) {
        if (text[at] == '(') {
            ++depth;
            if (!may_start_keyword(text, at)) return true;
            w.depth = depth;
            if (w.opens.empty() && depth == 2) {
                const Keyword* keyword = keyword_at(text, at);
                if (keyword && keyword->role == Role::board_item) {
                    passed_to = read_track_at(w, keyword->kind, at, stop);
                    if (passed_to != std::string_view::npos) {
                        --depth;
                        return false;
                    }
                }
            }
            open_block(w, at);
            return w.usual;
        }
        if (depth == 0) return true;  // a ")" that closes nothing ends no block
        if (!w.opens.empty() && w.opens.back().depth == depth) {
            close_block(w, w.opens.back(), at);
            w.opens.pop_back();
        }
        --depth;
        return true;
    };
    const std::string_view range = text.substr(0, stop);
    for (std::size_t at = from; at < range.size() && w.usual; at = passed_to) {
        passed_to = std::string_view::npos;
        for_each_paren(range, at, visit);
        if (passed_to == std::string_view::npos) break;
    }
    w.depth = depth;
    return w.usual;
}

// A walk that begins at `from` inside the board's own group, with nothing open.
void start_walk(Walk& w, std::size_t from) {
    w.out.items.resize(std::size(kBoardItemKinds));
    w.opens.reserve(16);
    // Footprint items are seldom shorter than 64 bytes: room for them all at
    // once, so that the list is never copied as it grows. Pages of the room
    // left unused are never touched and take no memory.
    reserve_huge(w.out.footprint_items, (w.text.size() - from) / 64);
    // Tracks too, which are seldom shorter than 128 bytes.
    reserve_huge(w.out.walked.tracks, (w.text.size() - from) / 128);
    w.depth = from == 0 ? 0 : 1;
}

// The item of the board's own group on the first line at or after `from`
// that begins with one tab (as KiCad writes them): where its "(" stands,
// npos when there is none.
std::size_t item_line_after(std::string_view text, std::size_t from) {
    const std::size_t line = find_literal(text, "\n\t(", from);
    return line == std::string_view::npos ? line : line + 2;
}

// Where the text can be cut in two for walks on two threads so that the
// two take about the same time: at an item of the board's own group, npos
// when there is none. A walk reads the tracks, arcs and vias it finds,
// which takes it about two and a half times as long per byte as walking
// other text, so the text is weighed by the items at evenly spaced points.
std::size_t balanced_item(std::string_view text) {
    constexpr std::size_t kSamples = 64;
    std::array<double, kSamples> weights{};
    double total = 0;
    for (std::size_t k = 0; k < kSamples; ++k) {
        const std::size_t at = item_line_after(text, text.size() * k / kSamples);
        const Keyword* keyword = at == std::string_view::npos ? nullptr : keyword_at(text, at);
        const bool track = keyword && keyword->role == Role::board_item && track_kind(keyword->kind);
        total += weights[k] = track ? 2.5 : 1.0;
    }
    double before = 0;
    std::size_t k = 0;
    while (k + 1 < kSamples && before + weights[k] < total / 2) before += weights[k++];
    return item_line_after(text, text.size() * k / kSamples);
}

// Whether a walk that stopped at `at` stands where a walk begun there by
// start_walk would: in the board's group with nothing open, and with no net
// group read past `at`.
bool at_top_level(const Walk& w, std::size_t at) {
    return w.usual && w.depth == 1 && w.opens.empty() && !w.in_footprint && w.board_items_open == 0 &&
           w.nets.declarations_from <= at && w.nets.names_from <= at;
}

// `from` after `to`, in `to`.
template <class T>
void append_list(std::vector<T>& to, std::vector<T>&& from) {
    if (to.empty()) to = std::move(from);
    else to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void append_walked(WalkedItems& to, WalkedItems&& from) {
    append_list(to.tracks, std::move(from.tracks));
    append_list(to.track_arcs, std::move(from.track_arcs));
    append_list(to.vias, std::move(from.vias));
}

// The blocks and net groups `later` found after those of `first`.
void append_walk(Walk& first, Walk&& later) {
    BoardStructure& out = first.out;
    BoardStructure& more = later.out;
    for (std::size_t t = 0; t < out.walked_at.size(); ++t) {
        const auto shift = static_cast<std::uint32_t>(out.items[static_cast<std::size_t>(kTrackKinds[t])].size());
        for (const std::uint32_t at : more.walked_at[t]) out.walked_at[t].push_back(at + shift);
    }
    append_walked(out.walked, std::move(more.walked));
    for (std::size_t k = 0; k < out.items.size(); ++k)
        out.items[k].insert(out.items[k].end(), more.items[k].begin(), more.items[k].end());
    const std::size_t shift = out.footprint_items.size();
    for (FootprintBlocks footprint : more.footprints) {
        footprint.first_item += shift;
        footprint.end_item += shift;
        out.footprints.push_back(footprint);
    }
    out.footprint_items.insert(out.footprint_items.end(), more.footprint_items.begin(), more.footprint_items.end());
    append_net_groups(first.nets, std::move(later.nets));
    first.depth = later.depth;
}

}  // namespace

std::optional<BoardStructure> walk_board_structure(std::string_view text, bool two_threads) {
    std::optional<BoardStructure> out(std::in_place);
    const std::size_t last_close = text.rfind(')');
    const std::size_t reading_end = last_close == std::string_view::npos ? 0 : last_close + 1;
    Walk w{text, reading_end, *out, {}, {}};
    start_walk(w, 0);
    const std::size_t split = two_threads ? balanced_item(text) : std::string_view::npos;
    if (split == std::string_view::npos) {
        if (!walk_range(w, 0, split)) return std::nullopt;
    } else {
        // The second half is walked beside the first as if a walk stood at
        // its start in the board's group with nothing open. When the first
        // half's walk does not end so, the second's is dropped and the first
        // goes on through the rest.
        BoardStructure rest;
        auto later = run_beside(true, [&] {
            Walk second{text, reading_end, rest, {}, {}};
            start_walk(second, split);
            walk_range(second, split, std::string_view::npos);
            return second;
        });
        if (!walk_range(w, 0, split)) return std::nullopt;
        Walk second = later.get();
        if (at_top_level(w, split)) {
            if (!second.usual) return std::nullopt;
            append_walk(w, std::move(second));
        } else if (!walk_range(w, split, std::string_view::npos)) {
            return std::nullopt;
        }
    }
    if (w.depth != 0) return std::nullopt;
    out->nets = finish_net_table(w.nets);
    return out;
}

BoardStructure search_board_structure(std::string_view text) {
    BoardStructure s;
    s.nets = build_net_table(text);
    const auto footprints = find_blocks(text, "footprint");
    s.cut_text = std::make_unique<const std::string>(cut_blocks(text, footprints));
    s.items = find_blocks_each(*s.cut_text, kBoardItemKinds);
    for (auto block : footprints) {
        FootprintBlocks footprint{block, s.footprint_items.size(), 0};
        const auto each = find_blocks_each(block, kFootprintItemKinds);
        for (std::size_t k = 0; k < each.size(); ++k)
            for (auto item : each[k]) s.footprint_items.push_back(KindBlock{static_cast<std::uint8_t>(k), item});
        footprint.end_item = s.footprint_items.size();
        s.footprints.push_back(footprint);
    }
    return s;
}

std::string cut_blocks(std::string_view text, const std::vector<std::string_view>& blocks) {
    std::string out;
    out.reserve(text.size());
    const char* kept = text.data();
    for (auto block : blocks) {
        if (block.size() < 2) continue;  // an unterminated block spans nothing
        out.append(kept, static_cast<std::size_t>(block.data() - kept));
        kept = block.data() + block.size();
    }
    out.append(kept, static_cast<std::size_t>(text.data() + text.size() - kept));
    return out;
}

}  // namespace lumo
