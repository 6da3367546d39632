// Writes the fuzz targets' starting inputs into one folder per target:
//
//   make_seeds CORPUS SAMPLES OUT
//
// Board and schematic seeds are small pieces cut at run time from the real
// KiCad files under CORPUS (a file's version with one item of each kind), the
// layer seeds the start of each of KiCad's plots under SAMPLES, closed again.
// Requests, queries and tool outputs are a few hand-made examples, and POST
// /load requests carry the smallest board seeds.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_writer.h"
#include "sexpr/cursor.h"

namespace fs = std::filesystem;
using lumo::Cursor;
using lumo::TokenKind;

namespace {

// Pieces longer than this are passed over: small seeds mutate fast.
constexpr std::size_t kPieceLimit = 4096;

const char* const kBoardItems[] = {"layers", "net", "segment", "via", "arc", "gr_line", "gr_arc", "gr_circle",
                                   "gr_rect", "gr_poly", "gr_text", "zone", "dimension"};
// Footprints are picked for their variety of pads and drawings.
const char* const kFootprintTraits[] = {"(pad", "roundrect", "custom", "trapezoid", "oval", "thru_hole",
                                        "np_thru_hole", "fp_arc", "fp_poly", "property"};
const char* const kSheetItems[] = {"wire", "junction", "label", "global_label", "hierarchical_label", "bus", "text"};

const char* const kQueries[] = {
    "/enrich?mpn=NE555&lcsc=C7593", "/load?name=amp%20board", "/?a=1&a=2&b", "/eval/+12/result?x=%ZZ%4",
    "/state?name=%E2%82%AC+x?y=z", "18446744073709551615", "lumo.test:8784", "[::1]:80", "http://127.0.0.1:8784",
};
const char* const kToolOutputs[] = {
    R"(warning: cached
{"data":{"results":[{"title":"NE555","type":"component","slug":"ne555","owner":"ti","vouch_count":3,"star_count":9,"installs_30d":12}]}})",
    (R"({"mouser":{"hits":[{"stock":1200,"unit_price":0.25}]},"digikey":{"hits":[{"stock":5,"price_100":0.2}]},)"
     R"("jlcpcb":{"hits":[{"stock":77,"flags":["Basic"]}]}})"),
    R"([{"data":null}] trailing)",
    R"({"data":{"results":[{"title":"x","stock":-1,"vouch_count":1e400}]}})",
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_seed(const fs::path& folder, const std::string& name, std::string_view content) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The lists of `keyword` in `text` in text order, each from its "(" to its
// ")": one inside another of that keyword is part of it, one the text ends
// inside is none.
std::vector<std::string_view> lists_of(std::string_view text, std::string_view keyword) {
    std::vector<std::string_view> found;
    Cursor in(text);
    std::size_t depth = 0, inside = 0, open_at = 0;  // inside: the depth of the list being taken, 0 for none
    while (in.kind() != TokenKind::end) {
        if (in.kind() == TokenKind::open) {
            const std::size_t at = in.offset();
            ++depth;
            in.next();
            if (inside == 0 && in.kind() == TokenKind::atom && in.token() == keyword) {
                inside = depth;
                open_at = at;
            }
            continue;
        }
        if (in.kind() == TokenKind::close && depth > 0) {
            if (depth == inside) {
                found.push_back(text.substr(open_at, in.offset() + 1 - open_at));
                inside = 0;
            }
            --depth;
        }
        in.next();
    }
    return found;
}

// The name a list gives first: (lib_id "Device:R") and (symbol "Device:R" …) give Device:R.
std::string name_of(std::string_view list) {
    Cursor in(list);
    in.next();
    in.next();
    return in.take_text();
}

std::optional<std::string_view> first_small(const std::vector<std::string_view>& blocks, std::string_view trait = "") {
    for (const std::string_view block : blocks)
        if (block.size() > 1 && block.size() <= kPieceLimit && block.find(trait) != std::string_view::npos) return block;
    return std::nullopt;
}

std::string version_of(std::string_view text) {
    const auto version = first_small(lists_of(text.substr(0, kPieceLimit), "version"));
    return version ? std::string(*version) : "(version 20240108)";
}

// The files under `folder` whose names end in `extension`, in name order.
std::vector<fs::path> files_ending(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().string().ends_with(extension)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// "(kicad_pcb (version …) ITEM)" for one item of each kind, and each
// footprint trait, of every corpus board.
std::vector<std::string> board_seeds(const fs::path& corpus) {
    std::vector<std::string> seeds;
    for (const fs::path& file : files_ending(corpus, ".kicad_pcb")) {
        const std::string text = read_file(file);
        const std::string head = "(kicad_pcb " + version_of(text) + "\n  ";
        std::vector<std::string_view> pieces;
        for (const char* item : kBoardItems)
            if (auto piece = first_small(lists_of(text, item))) pieces.push_back(*piece);
        const auto footprints = lists_of(text, "footprint");
        for (const char* trait : kFootprintTraits)
            if (auto piece = first_small(footprints, trait)) pieces.push_back(*piece);
        std::sort(pieces.begin(), pieces.end(), [](auto a, auto b) { return a.data() < b.data(); });
        pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
        for (const std::string_view piece : pieces) seeds.push_back(head + std::string(piece) + "\n)\n");
    }
    return seeds;
}

// Per sheet: a few placed symbols each with its library symbol, and the
// sheet's wires, junctions and labels.
std::vector<std::string> schematic_seeds(const fs::path& corpus) {
    std::vector<std::string> seeds;
    for (const fs::path& file : files_ending(corpus, ".kicad_sch")) {
        const std::string text = read_file(file);
        const std::string head = "(kicad_sch " + version_of(text) + "\n  ";
        std::vector<std::string_view> library, placed;
        for (const std::string_view symbol : lists_of(text, "symbol"))
            (symbol.find("(lib_id") == std::string_view::npos ? library : placed).push_back(symbol);
        std::size_t made = 0;
        for (const std::string_view symbol : placed) {
            const auto lib_id = first_small(lists_of(symbol, "lib_id"));
            const std::string name = lib_id ? name_of(*lib_id) : std::string();
            const auto drawing = std::find_if(library.begin(), library.end(),
                                              [&](std::string_view l) { return !name.empty() && name_of(l) == name; });
            if (made == 3 || drawing == library.end() || symbol.size() + drawing->size() > kPieceLimit) continue;
            seeds.push_back(head + "(lib_symbols " + std::string(*drawing) + ")\n  " + std::string(symbol) + "\n)\n");
            ++made;
        }
        std::string items;
        for (const char* item : kSheetItems) {
            const auto blocks = lists_of(text, item);
            for (std::size_t i = 0; i < std::min<std::size_t>(blocks.size(), 3); ++i)
                if (blocks[i].size() > 1 && blocks[i].size() <= kPieceLimit) items += std::string(blocks[i]) + "\n  ";
        }
        seeds.push_back(head + items + ")\n");
    }
    return seeds;
}

// The first few kilobytes of each plot, cut at a line end, with the root closed.
std::vector<std::string> layer_seeds(const fs::path& samples) {
    std::vector<std::string> seeds;
    for (const fs::path& file : files_ending(samples, ".svg")) {
        const std::string text = read_file(file);
        const std::size_t end = text.rfind('\n', std::min(text.size(), kPieceLimit));
        seeds.push_back(text.substr(0, end == std::string::npos ? kPieceLimit : end + 1) + "</svg>\n");
    }
    return seeds;
}

// A request with a body, its length counted.
std::string post(std::string_view target, std::string_view body, std::string_view headers = "Host: localhost\r\n") {
    return "POST " + std::string(target) + " HTTP/1.1\r\n" + std::string(headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string get(std::string_view target, std::string_view host = "localhost") {
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: " + std::string(host) + "\r\n\r\n";
}

std::vector<std::string> hand_made_requests() {
    return {
        get("/") + get("/state", "127.0.0.1:8784") + get("/viewer.js", "[::1]:8784"),
        "GET /state/version HTTP/1.1\r\nHost: [::1]:8784\r\nConnection: close\r\n\r\n",
        post("/eval", R"({"code":"1 + 1"})") + get("/eval/pending") + post("/eval/1/result", R"({"a":[1,2]})") +
            get("/eval/1"),
        "POST /console HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n"
        "a\r\n{\"level\":\"\r\n10\r\nlog\",\"msg\":\"hi\"}\r\n0\r\n\r\n" + get("/console"),
        post("/load", R"({"svg":"<svg/>","meta":{"a":[1]},"name":"x"})", "Host: lumo.test\r\n") + get("/state"),
        get("/enrich?mpn=-x&lcsc=C1") + get("/enrich?mpn=NE555"),
        post("/shutdown", "", "Host: evil.example\r\nOrigin: http://evil.example\r\n"),
        post("/shutdown", "", "Host: localhost\r\nOrigin: http://localhost\r\n"),
    };
}

std::string load_request(std::string_view board, bool as_json) {
    if (!as_json) return post("/load?name=seed", board);
    std::string body = "{\"kicadPcb\":";
    lumo::append_json_string(body, board);
    body += ",\"name\":\"seed\"}";
    return post("/load", body);
}

// Hand-made requests, and loads of the three smallest board seeds, bare and as JSON.
std::vector<std::string> request_seeds(std::vector<std::string> boards) {
    std::vector<std::string> seeds = hand_made_requests();
    std::sort(boards.begin(), boards.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    for (std::size_t i = 0; i < std::min<std::size_t>(boards.size(), 3); ++i) {
        seeds.push_back(load_request(boards[i], false));
        seeds.push_back(load_request(boards[i], true));
    }
    return seeds;
}

void write_seeds(const fs::path& folder, const std::vector<std::string>& seeds) {
    for (std::size_t i = 0; i < seeds.size(); ++i) write_seed(folder, "seed" + std::to_string(i), seeds[i]);
    std::printf("%zu seeds in %s\n", seeds.size(), folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_seeds CORPUS SAMPLES OUT\n");
        return 2;
    }
    const fs::path corpus = argv[1], samples = argv[2], out = argv[3];
    const std::vector<std::string> boards = board_seeds(corpus);
    write_seeds(out / "fuzz_board", boards);
    write_seeds(out / "fuzz_schematic", schematic_seeds(corpus));
    write_seeds(out / "fuzz_layer_postprocess", layer_seeds(samples));
    write_seeds(out / "fuzz_http_request", request_seeds(boards));
    write_seeds(out / "fuzz_query", {std::begin(kQueries), std::end(kQueries)});
    write_seeds(out / "fuzz_tool_json", {std::begin(kToolOutputs), std::end(kToolOutputs)});
    return 0;
}
