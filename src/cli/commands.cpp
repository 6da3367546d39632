#include "cli/commands.h"

#include <cstdio>

#include "cli/embed_page.h"
#include "cli/paths.h"
#include "common/beside.h"
#include "common/file_io.h"
#include "common/mapped_file.h"
#include "common/number_format.h"
#include "kicad_service/service_server.h"
#include "pcb_draw/announced_render.h"
#include "pcb_draw/board_document.h"
#include "pcb_read/board_reader.h"
#include "sch/hierarchy.h"
#include "sch/schematic_renderer.h"
#include "server/http_server.h"
#include "server/load_board.h"
#include "server/server_stores.h"

namespace lumo {

Result<std::string> read_input(const std::string& path) {
    auto text = read_utf8_file(path);
    if (!text.ok()) return with_context(text.error(), "read " + path);
    return text;
}

// A board's text (mapped, not copied), refused at the read step when it
// does not begin as a KiCad board.
Result<FileText> map_board(const std::string& path) {
    auto text = map_utf8_file(path);
    if (!text.ok()) return with_context(text.error(), "read " + path);
    if (auto refused = check_board_head(text.value().text)) return with_context(*refused, "read " + path);
    return text;
}

// The board drawn, its reading's warnings told; a text that proves not to
// be a board fails at the read step.
Result<RenderedBoard> render_file(const std::string& path, const FileText& text, const Settings& settings,
                                  const RenderHooks& hooks) {
    auto board = render_with_announced_source(text.text, settings, hooks);
    if (!board.ok()) return with_context(board.error(), "read " + path);
    for (const std::string& warning : board.value().warnings)
        std::fprintf(stderr, "[lumo-layout-viewer] warning: %s: %s\n", path.c_str(), warning.c_str());
    return board;
}

// Refused before anything is read or written: an output that is the input
// file itself (also through a link) would destroy it, and one that is a
// folder or another kind of file no output can go to.
Status refuse_outputs(const std::string& input, std::initializer_list<std::string> outputs) {
    for (const std::string& out : outputs) {
        if (same_file(input, out)) return error_caused_by("write " + out, "it is the input file " + input);
        if (auto refused = check_output(out)) return with_context(*refused, "write " + out);
    }
    return std::nullopt;
}

Status run_render(const RenderOptions& options, const Settings& settings) {
    const std::string meta_path = with_extension(options.out, "meta.json");
    if (auto refused = refuse_outputs(options.file, {options.out, options.meta ? meta_path : options.out}))
        return refused;
    const auto text = map_board(options.file);
    if (!text.ok()) return text.error();
    // the drawing goes to its file group by group as it is written
    FileWriter drawing(options.out);
    const auto board = render_file(options.file, text.value(), settings,
                                   {[&] { release_pages(text.value()); }, [&](std::string& piece) {
                                        drawing.append(piece);
                                        piece.clear();
                                    }});
    if (!board.ok()) return board.error();
    const BoardMeta& meta = board.value().meta;
    // the metadata's text is made while the drawing is synced
    auto meta_json = run_beside(options.meta, [&] { return meta_to_json(meta, JsonStyle::indented); });
    if (auto failed = drawing.finish()) return with_context(*failed, "write " + options.out);
    std::fprintf(stderr, "[lumo-layout-viewer] %s \u2192 %s (%zu nets, %zu comps, %zu tracks, %zu vias, %zu pads, %s\u00d7%smm)\n",
                 options.file.c_str(), options.out.c_str(), meta.net_names.size(), meta.components.size(),
                 meta.track_count, meta.via_count, meta.pad_count, fixed(meta.width_mm, 1).c_str(),
                 fixed(meta.height_mm, 1).c_str());
    if (!options.meta) return std::nullopt;
    if (auto failed = write_file(meta_path, meta_json.get())) return failed;
    std::fprintf(stderr, "[lumo-layout-viewer] meta \u2192 %s\n", meta_path.c_str());
    return std::nullopt;
}

// A root schematic and the sub-sheets it leads to, drawn; a root that is not
// a schematic fails at the read step, each sub-sheet that cannot be read is
// one warning line.
Result<RenderedSchematic> render_schematic_file(const std::string& path) {
    const auto text = read_input(path);
    if (!text.ok()) return text.error();
    const auto design = load_design(path, text.value(), [](const std::string& sheet_path) { return read_utf8_file(sheet_path); });
    if (!design.ok()) return with_context(design.error(), "read " + path);
    for (const std::string& warning : design.value().warnings)
        std::fprintf(stderr, "[lumo-schematic] warning: %s\n", warning.c_str());
    return render_schematic(design.value());
}

Status run_embed(const EmbedOptions& options, const Settings& settings) {
    const std::string out = options.out ? *options.out : with_extension(options.file, "pcbview.html");
    if (auto refused = refuse_outputs(options.file, {out})) return refused;
    if (options.sch)
        if (auto refused = refuse_outputs(*options.sch, {out})) return refused;
    const auto text = map_board(options.file);
    if (!text.ok()) return text.error();
    std::optional<RenderedSchematic> schematic;
    if (options.sch) {
        auto rendered = render_schematic_file(*options.sch);
        if (!rendered.ok()) return rendered.error();
        schematic = std::move(rendered.value());
    }
    const auto rendered = render_file(options.file, text.value(), settings, {[&] { release_pages(text.value()); }, {}});
    if (!rendered.ok()) return rendered.error();
    const RenderedBoard& board = rendered.value();
    const std::string sch_meta = schematic ? meta_to_json(schematic->meta, JsonStyle::compact) : std::string();
    const std::string page =
        build_embed_page(board.svg, meta_to_json(board.meta, JsonStyle::compact), display_name(options.file),
                         schematic ? std::optional<PageDrawing>({schematic->svg, sch_meta}) : std::nullopt);
    if (auto failed = write_file(out, page)) return with_context(*failed, "write " + out);
    std::fprintf(stderr, "[lumo-layout-viewer] embed \u2192 %s (%zu comps, %zu nets)\n", out.c_str(),
                 board.meta.components.size(), board.meta.net_names.size());
    if (schematic)
        std::fprintf(stderr, "[lumo-schematic] %s: %zu sheets, %zu comps, %zu nets\n", options.sch->c_str(),
                     schematic->meta.sheets.size(), schematic->meta.components.size(), schematic->meta.net_names.size());
    return std::nullopt;
}

Status run_render_sch(const RenderSchOptions& options) {
    const std::string out = options.out ? *options.out : with_extension(options.file, "svg");
    const std::string meta_path = with_extension(out, "meta.json");
    const std::string page_path = with_extension(out, "embed.html");
    if (auto refused = refuse_outputs(options.file, {out, options.meta ? meta_path : out, page_path}))
        return refused;
    auto rendered = render_schematic_file(options.file);
    if (!rendered.ok()) return rendered.error();
    const RenderedSchematic& sheet = rendered.value();
    const SchematicMeta& meta = sheet.meta;
    if (auto failed = write_file(out, sheet.svg)) return failed;
    std::fprintf(stderr, "[lumo-schematic] %s \u2192 %s (%zu comps, %zu wires, %zu nets, %s\u00d7%smm)\n",
                 options.file.c_str(), out.c_str(), meta.components.size(), meta.track_count,
                 meta.net_names.size(), fixed(meta.width_mm, 0).c_str(), fixed(meta.height_mm, 0).c_str());
    if (options.meta) {
        if (auto failed = write_file(meta_path, meta_to_json(meta, JsonStyle::indented)))
            return failed;
    }
    const std::string page =
        build_embed_page(sheet.svg, meta_to_json(meta, JsonStyle::compact), display_name(options.file));
    if (auto failed = write_file(page_path, page)) return failed;
    std::fprintf(stderr, "[lumo-schematic] embed \u2192 %s\n", page_path.c_str());
    return std::nullopt;
}

Status run_serve(const ServeOptions& options, const Settings& settings) {
    // Created before the server starts so that --file can load into them;
    // never destroyed, as the background threads may use them until the end.
    // The drawing source is told in the server's start line.
    ServerStores& stores = lasting_server_stores(settings, choose_drawing_source(settings));
    if (options.file) {
        const auto text = map_board(*options.file);
        if (!text.ok()) return text.error();
        if (auto failed = load_board(stores, display_name(*options.file), text.value().text))
            return with_context(*failed, "read " + *options.file);
        std::fprintf(stderr, "[lumo-layout-viewer] loaded %s\n", options.file->c_str());
    }
    return run_server(stores, ServeSetup{.bind = options.bind,
                                         .port = options.port,
                                         .limits = {.bodies_in_flight = settings.request_body_bytes},
                                         .token_required = !loopback_only(options.bind)});
}

Status run_kicad_service_command(const KicadServiceOptions& options, const Settings& settings) {
    auto cli = find_kicad_cli(settings);
    if (!cli)
        return Error{"kicad-service needs kicad-cli of KiCad 7 or newer",
                     {"none found: install KiCad 7+ or name it with KICAD_CLI"}};
    // Never destroyed: connection threads may use it until the process ends.
    PlotCache& cache = *new PlotCache{.cli = std::move(*cli)};
    return run_kicad_service(cache, {options.bind, options.port, {.bodies_in_flight = settings.request_body_bytes}});
}

}  // namespace lumo
