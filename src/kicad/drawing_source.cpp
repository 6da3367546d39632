/*
 * Decides where a board's layer drawings come from and fetches them from there. The choice is made
 * once from the settings and carried in a DrawingSource, which the describing and fetching
 * functions switch on. Both outside backends deliver the same list of ServiceLayer, so callers
 * need not tell them apart.
 */
#include "kicad/drawing_source.h"

#include "common/file_io.h"
#include "kicad/layer_postprocess.h"

namespace lumo {
namespace {

// One kicad-cli run for the whole layer table, each file treated as a service answer.
Result<std::vector<ServiceLayer>> plot_export_layers(std::string_view board_text, const KicadCli& cli) {
    std::vector<std::string_view> names;
    for (const ExportLayer& row : export_layers) names.push_back(row.kicad_name);
    const auto files = plot_layers(cli, board_text, names);
    if (!files.ok()) return files.error();
    std::vector<ServiceLayer> layers;
    // Walking the table rather than the plotted files keeps the layers in table order. A layer
    // with no file, or one that postprocessing rejects, is skipped; only an empty result is an
    // error.
    for (const ExportLayer& row : export_layers) {
        const auto file = files.value().find(std::string(row.kicad_name));
        if (file == files.value().end()) continue;
        if (auto layer = postprocess_layer(to_valid_utf8(file->second), row)) layers.push_back(std::move(*layer));
    }
    if (layers.empty()) return Error{"kicad-cli plotted no usable layers", {}};
    return layers;
}

}  // namespace

// A configured service wins outright, without looking for kicad-cli or testing whether the service
// answers. If neither is available, the default-constructed source is returned.
DrawingSource choose_drawing_source(const Settings& settings) {
    if (!settings.service_url.empty())
        return DrawingSource{DrawingBackend::service, service_settings(settings), {}};
    if (auto cli = find_kicad_cli(settings)) return DrawingSource{DrawingBackend::kicad_cli, {}, std::move(*cli)};
    return DrawingSource{};
}

std::string describe_drawing_source(const DrawingSource& source) {
    switch (source.backend) {
        // Only the member belonging to the chosen backend is filled in, so read `service` or `cli`
        // only after checking `backend`.
        case DrawingBackend::service: return "KiCad export service at " + source.service.base_url;
        case DrawingBackend::kicad_cli: return "kicad-cli " + source.cli.version;
        case DrawingBackend::self: break;
    }
    return "self-rendered";
}

std::string drawing_source_line(const DrawingSource& source) {
    std::string line = "[lumo-layout-viewer] drawing: " + describe_drawing_source(source);
    if (source.backend == DrawingBackend::kicad_cli) line += " (" + source.cli.program + ")";
    if (source.backend == DrawingBackend::self)
        line += " (no KICAD_SERVICE_API and no kicad-cli of KiCad 7 or newer; for KiCad's own drawing set "
                "KICAD_SERVICE_API or install KiCad 7+)";
    return line + "\n";
}

// An error from the chosen backend goes back to the caller as it is; the other backend is not
// tried. A self-rendered source has no layers to fetch and always gives an error.
Result<std::vector<ServiceLayer>> fetch_drawing_layers(std::string_view board_text, const DrawingSource& source) {
    switch (source.backend) {
        case DrawingBackend::service: return fetch_service_layers(board_text, source.service);
        case DrawingBackend::kicad_cli: return plot_export_layers(board_text, source.cli);
        case DrawingBackend::self: break;
    }
    return Error{"no drawing source", {}};
}

}  // namespace lumo
