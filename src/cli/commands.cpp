#include "cli/commands.h"

#include "common/file_io.h"

namespace lumo {
namespace {

Error not_available(const std::string& what) { return Error{what + " is not available yet", {}}; }

}  // namespace

Result<std::string> read_input(const std::string& path) {
    auto text = read_utf8_file(path);
    if (!text.ok()) return with_context(text.error(), "read " + path);
    return text;
}

Status run_render(const RenderOptions& options) {
    const auto text = read_input(options.file);
    if (!text.ok()) return text.error();
    return not_available("board rendering");
}

Status run_embed(const EmbedOptions& options) {
    const auto text = read_input(options.file);
    if (!text.ok()) return text.error();
    return not_available("the embed page");
}

Status run_render_sch(const RenderSchOptions& options) {
    const auto text = read_input(options.file);
    if (!text.ok()) return text.error();
    return not_available("schematic rendering");
}

Status run_serve(const ServeOptions& options) {
    if (options.file) {
        const auto text = read_input(*options.file);
        if (!text.ok()) return text.error();
    }
    return not_available("the live server");
}

}  // namespace lumo
