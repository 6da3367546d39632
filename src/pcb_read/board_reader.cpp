#include "pcb_read/board_reader.h"

#include <algorithm>
#include <charconv>
#include <future>
#include <iterator>
#include <thread>
#include <unordered_map>
#include <utility>

#include "common/beside.h"
#include "pcb_read/board_piece.h"
#include "sexpr/file_head.h"
#include "sexpr/kicad_names.h"

namespace lumo {
namespace {

/* (net 5 "GND"): the board's net table; a footprint's pads carry their own net groups */
void read_net_declaration(BoardIn& in, BoardPiece&) {
    const auto number = in.take_optional_number();
    if (!number || (in.kind() != TokenKind::atom && in.kind() != TokenKind::string)) return;
    in.nets.declared.emplace_back(net_number(*number), unescape_kicad_name(in.take_text()));
}

/* (property "VERSION" "1.2"): a text variable of the board */
void read_board_property(BoardIn& in, BoardPiece& piece) {
    std::string name = in.take_text();
    if (!name.empty()) piece.variables.emplace_back(std::move(name), in.take_text());
}

template <const char* Name>
void title_variable(BoardIn& in, BoardPiece& piece) {
    piece.variables.emplace_back(Name, in.take_text());
}

/* (comment 1 "first") */
void title_comment(BoardIn& in, BoardPiece& piece) {
    const double n = in.take_number();
    if (n >= 1 && n <= 9) piece.variables.emplace_back("COMMENT" + std::to_string(static_cast<int>(n)), in.take_text());
}

constexpr char kTitle[] = "TITLE", kIssueDate[] = "ISSUE_DATE", kRevision[] = "REVISION", kCompany[] = "COMPANY";

/* (title_block (title "x") (date "2024-01-01") (rev "A") (company "c") (comment 1 "first")) */
constexpr auto kTitleBlock = fields<BoardIn, BoardPiece>({
    {"title", title_variable<kTitle>},
    {"date", title_variable<kIssueDate>},
    {"rev", title_variable<kRevision>},
    {"company", title_variable<kCompany>},
    {"comment", title_comment},
});

void read_title_block(BoardIn& in, BoardPiece& piece) { read_fields(in, kTitleBlock, piece); }

// The board's own children by keyword, the usual ones first.
constexpr auto kBoard = fields<BoardIn, BoardPiece>({
    {"segment", read_segment},
    {"via", read_via},
    {"footprint", read_footprint},
    {"arc", read_track_arc},
    {"net", read_net_declaration},
    {"zone", read_zone},
    {"gr_line", read_gr_line},
    {"gr_arc", read_gr_arc},
    {"gr_rect", read_gr_rect},
    {"gr_poly", read_gr_poly},
    {"gr_circle", read_gr_circle},
    {"gr_text", read_gr_text},
    {"module", read_footprint},  // KiCad 5
    {"title_block", read_title_block},
    {"property", read_board_property},
});

// How the reading of a piece of the text came to its end.
enum class PieceEnd {
    closed,    // at the board's ")"
    at_limit,  // at an item that begins where the next piece does
    past_limit,  // at an item beyond where the next piece begins: the cut was not between items
    text_end,  // the text ended before the board's ")"
};

struct PieceRead {
    BoardPiece piece;
    PieceNets nets;
    PieceEnd end = PieceEnd::text_end;
    std::size_t stopped_at = 0;  // where the reading stopped: the item at the limit, or the token after ")"
    std::size_t cut_item = 0;    // where an item the text ended inside begins, 0 when none
};

// Reads the board's children from `from` (the first piece: from the text's
// start, its head included) up to the first child at or past `limit`.
PieceRead read_piece(std::string_view text, std::size_t from, std::size_t limit, long version) {
    PieceRead read;
    BoardIn in(text, from, version);
    if (from == 0) {  // "(kicad_pcb", checked before
        in.next();
        in.next();
    }
    for (;;) {
        const TokenKind kind = in.kind();
        if (kind == TokenKind::end) break;
        if (kind == TokenKind::close) {
            in.next();
            read.end = PieceEnd::closed;
            read.stopped_at = in.offset();
            break;
        }
        if (kind != TokenKind::open) {
            in.next();  // a stray word between the board's items
            continue;
        }
        if (in.offset() >= limit) {
            read.end = in.offset() == limit ? PieceEnd::at_limit : PieceEnd::past_limit;
            read.stopped_at = in.offset();
            break;
        }
        const std::size_t item = in.offset();
        in.next();
        const std::string_view word = in.kind() == TokenKind::atom ? in.token() : std::string_view();
        if (const auto* field = word.empty() ? nullptr : kBoard.find(in.head_of(word), word)) {
            in.next();
            field->read(in, read.piece);
        }
        if (!in.leave()) read.cut_item = item;
    }
    read.nets = std::move(in.nets);
    return read;
}

/* (kicad_pcb (version 20240108) …): the file's format, 0 when it gives none; as KiCad reads it,
   the digits the word starts with */
long read_version(std::string_view text) {
    Cursor in(text);
    in.next();  // "(kicad_pcb", checked before
    in.next();
    if (in.kind() != TokenKind::open) return 0;
    in.next();
    if (in.kind() != TokenKind::atom || in.token() != "version") return 0;
    in.next();
    const std::string_view word = in.kind() == TokenKind::atom ? in.token() : std::string_view();
    long version = 0;
    std::from_chars(word.data(), word.data() + word.size(), version);
    return version;
}

// Where the pieces of a big board begin: near equal shares of the text, each
// at a line that opens one of the board's own items as KiCad writes them
// ("\n\t(" since KiCad 7, "\n  (" before). A guess that the text proves or
// disproves: the piece before must stop exactly there.
std::vector<std::size_t> piece_starts(std::string_view text, std::size_t pieces) {
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 1; k < pieces; ++k) {
        for (std::size_t at = std::max(starts.back() + 1, text.size() / pieces * k); at + 4 < text.size(); ++at) {
            at = text.find('\n', at);
            if (at == std::string_view::npos || at + 4 >= text.size()) break;
            const std::string_view after = text.substr(at + 1, 4);
            const std::size_t open = after.starts_with("\t(") ? at + 2 : after.starts_with("  (") ? at + 3 : 0;
            if (open != 0 && text[open + 1] >= 'a' && text[open + 1] <= 'z') {
                starts.push_back(open);
                break;
            }
        }
        if (starts.size() != k + 1) break;
    }
    return starts;
}

std::vector<PieceRead> read_pieces(std::string_view text, long version) {
    const std::size_t threads = text.size() >= kBigBoardText ? std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4) : 1;
    const std::vector<std::size_t> starts = piece_starts(text, threads);
    std::vector<std::future<PieceRead>> later;
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const std::size_t limit = k + 1 < starts.size() ? starts[k + 1] : text.size();
        later.push_back(run_beside(true, [=] { return read_piece(text, starts[k], limit, version); }));
    }
    std::vector<PieceRead> pieces;
    pieces.push_back(read_piece(text, 0, starts.size() > 1 ? starts[1] : text.size(), version));
    for (auto& piece : later) pieces.push_back(piece.get());
    // Each piece but the last must have stopped where the next one began.
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k)
        if (pieces[k].end != PieceEnd::at_limit || pieces[k].stopped_at != starts[k + 1]) {
            pieces.clear();
            pieces.push_back(read_piece(text, 0, text.size(), version));
            break;
        }
    return pieces;
}

// `from` after `to`, in `to`: the shorter list joins the longer one, so that
// the longer is seldom copied.
template <class T>
void append_all(std::vector<T>& to, std::vector<T>& from) {
    if (from.empty()) return;
    if (from.size() > to.size()) {
        from.insert(from.begin(), std::make_move_iterator(to.begin()), std::make_move_iterator(to.end()));
        to = std::move(from);
    } else {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    }
    from.clear();
}

void append_model(BoardModel& to, BoardModel& from) {
    // the pads' footprints are counted from the components the model has before these
    for (Pad& pad : from.pads) pad.part += static_cast<std::uint32_t>(to.components.size());
    append_all(to.tracks, from.tracks);
    append_all(to.vias, from.vias);
    append_all(to.track_arcs, from.track_arcs);
    append_all(to.pads, from.pads);
    append_all(to.zone_fills, from.zone_fills);
    append_all(to.zones, from.zones);
    for (auto list : {&BoardModel::edge, &BoardModel::fab_front, &BoardModel::fab_back, &BoardModel::silk_front,
                      &BoardModel::silk_back, &BoardModel::crtyd_front, &BoardModel::crtyd_back,
                      &BoardModel::copper_front, &BoardModel::copper_back})
        append_all(to.*list, from.*list);
    append_all(to.silk_texts, from.silk_texts);
    append_all(to.copper_texts, from.copper_texts);
    append_all(to.components, from.components);
}

// The nets of every piece: declarations (the first of a number wins), then
// the names met without a number, each the number of its declaration, or
// else a number of its own after every declared one, in order of first
// appearance. The pieces' stand-ins for names are turned into those numbers.
void join_nets(std::vector<PieceRead>& pieces, BoardModel& model) {
    std::unordered_map<std::string, std::uint32_t> by_name;
    std::uint32_t next = 1;
    for (PieceRead& piece : pieces)
        for (auto& [number, name] : piece.nets.declared)
            if (model.nets.try_emplace(number, name).second) {
                by_name.try_emplace(name, number);
                next = std::max(next, number + 1);
            }
    for (PieceRead& piece : pieces) {
        std::vector<std::uint32_t> numbers;
        for (std::string& name : piece.nets.names) {
            const auto [found, added] = by_name.try_emplace(name, next);
            if (added) model.nets.emplace(next++, name);
            numbers.push_back(found->second);
        }
        if (numbers.empty()) continue;
        const auto number = [&](std::uint32_t& net) {
            if (net & kNamedNet) net = numbers[net & ~kNamedNet];
        };
        for (BoardModel& m : piece.piece.own) {
            for (auto& t : m.tracks) number(t.net);
            for (auto& a : m.track_arcs) number(a.net);
            for (auto& v : m.vias) number(v.net);
            for (auto& z : m.zone_fills) number(z.net);
            for (auto& z : m.zones) number(z.net);
        }
        for (auto& p : piece.piece.parts.pads) number(p.net);
    }
}

// The board's variables in its texts (what footprints name was resolved with them).
void expand_board_variables(std::vector<PieceRead>& pieces, BoardModel& model) {
    TextVariables variables{{"LAYER", ""}};
    for (PieceRead& piece : pieces)
        variables.insert(variables.end(), piece.piece.variables.begin(), piece.piece.variables.end());
    for (auto* texts : {&model.silk_texts, &model.copper_texts})
        for (BoardText& text : *texts) {
            if (text.text.find("${") == std::string::npos && text.text.find('%') == std::string::npos) continue;
            variables.front().second = text.layer;
            text.text = expand_variables(text.text, variables);
        }
}

}  // namespace

Status check_board_head(std::string_view text) { return check_file_head(text, kBoardFile, kSchematicFile); }

Result<BoardRead> read_board(std::string_view text) {
    if (auto refused = check_board_head(text)) return *refused;
    const long version = read_version(text);
    std::vector<PieceRead> pieces = read_pieces(text, version);
    BoardRead read;
    BoardModel& model = read.model;
    join_nets(pieces, model);
    for (std::size_t kind = 0; kind < kBoardKinds; ++kind)
        for (PieceRead& piece : pieces) append_model(model, piece.piece.own[kind]);
    for (PieceRead& piece : pieces) append_model(model, piece.piece.parts);
    expand_board_variables(pieces, model);

    const PieceRead& last = pieces.back();
    if (last.cut_item != 0)
        read.warnings.push_back("the board text ends inside the item at line " + std::to_string(line_of(text, last.cut_item)) +
                                ": it is left out, with what follows");
    else if (last.end == PieceEnd::text_end)
        read.warnings.push_back("the board text ends before the board's closing parenthesis");
    if (last.end == PieceEnd::closed && last.stopped_at < text.size())
        read.warnings.push_back("the text after the board's closing parenthesis (line " +
                                std::to_string(line_of(text, last.stopped_at)) + ") is not read");
    return read;
}

}  // namespace lumo
