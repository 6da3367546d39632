#pragma once
// The five pipelines of the command line, one per sub-command. Each returns
// success or an error value; printing the error is the caller's business.
#include <cstdint>
#include <optional>
#include <string>

#include "common/error.h"
#include "common/settings.h"

namespace lumo {

struct RenderOptions {
    std::string file;
    std::string out;
    bool meta = false;
};

struct EmbedOptions {
    std::string file;
    std::optional<std::string> out;  // default: the board path with "pcbview.html"
    std::optional<std::string> sch;  // a root schematic to show beside the board
};

struct RenderSchOptions {
    std::string file;
    std::optional<std::string> out;  // default: the schematic path with "svg"
    bool meta = false;
};

struct ServeOptions {
    std::optional<std::string> file;
    std::uint16_t port = 8784;
    std::string bind = "127.0.0.1";
};

struct KicadServiceOptions {
    std::uint16_t port = 8785;
    std::string bind = "127.0.0.1";
};

// `settings` are the program's, read once from the environment at start.
Status run_render(const RenderOptions& options, const Settings& settings);
Status run_embed(const EmbedOptions& options, const Settings& settings);
Status run_render_sch(const RenderSchOptions& options);
Status run_serve(const ServeOptions& options, const Settings& settings);
// Serves the export service with the kicad-cli the settings lead to; an
// error when there is none of KiCad 7 or newer.
Status run_kicad_service_command(const KicadServiceOptions& options, const Settings& settings);

// Reads an input file as UTF-8 text; the error reads "read {path}" with the
// system's reason as its cause.
Result<std::string> read_input(const std::string& path);

}  // namespace lumo
