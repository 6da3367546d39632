/*
 * Turns a board into usable SVG layers by posting the same board text once per table row and
 * filtering the answers. Replies come back in request order, so reply i belongs to row i whichever
 * finished first. One bad layer costs only itself; the call fails only when nothing usable is
 * left.
 */
#include "kicad/export_layers.h"

#include <cstdio>

#include "common/file_io.h"
#include "kicad/layer_postprocess.h"

namespace lumo {

const ExportLayer export_layers[11] = {
    {"B.Fab", "fabB", 'B'},     {"B.Mask", "maskB", 'B'},  {"B.Cu", "copperB", 'B'},   {"B.SilkS", "silkB", 'B'},
    {"F.Mask", "maskF", 'F'},   {"F.Cu", "copperF", 'F'},  {"F.SilkS", "silkF", 'F'},  {"F.Fab", "fabF", 'F'},
    {"B.CrtYd", "crtydB", 'B'}, {"F.CrtYd", "crtydF", 'F'}, {"Edge.Cuts", "edge", 'X'},
};

ServiceSettings service_settings(const Settings& settings) {
    HttpSettings http;
    // Replaces the 60 s default; the connect, stall, size and parallel limits keep the defaults of
    // HttpSettings.
    http.deadline = std::chrono::seconds(settings.service_timeout_seconds);
    return ServiceSettings{settings.service_url, http};
}

namespace {

void report_waiting(std::size_t ended, std::size_t total, std::chrono::seconds waited) {
    std::fprintf(stderr, "[kicad] waiting for the export service: %zu of %zu layers after %lld s\n", ended, total,
                 static_cast<long long>(waited.count()));
}

}  // namespace

Result<std::vector<ServiceLayer>> fetch_service_layers(std::string_view board_text, const ServiceSettings& service) {
    std::vector<std::string> urls;
    // The query carries the KiCad name, as in "?layers=F.Cu", while the key is kept for the
    // resulting group.
    for (const ExportLayer& row : export_layers)
        urls.push_back(service.base_url + "/kicad/pcb/export/svg?layers=" + std::string(row.kicad_name));
    const std::vector<HttpReply> replies =
        http_post_all(urls, "application/octet-stream", board_text, service.http, report_waiting);
    std::vector<ServiceLayer> layers;
    for (std::size_t i = 0; i < std::size(export_layers); ++i) {
        const ExportLayer& row = export_layers[i];
        const HttpReply& reply = replies[i];
        if (reply.failed) {
            // The name is a string_view without a guaranteed terminator, hence the explicit
            // length.
            std::fprintf(stderr, "[kicad] layer %.*s: %s\n", static_cast<int>(row.kicad_name.size()),
                         row.kicad_name.data(), reply.error.c_str());
            continue;
        }
        // An oversized reply has failed unset and its body emptied.
        if (reply.body_too_large) continue;
        if (auto layer = postprocess_layer(to_valid_utf8(reply.body), row)) layers.push_back(std::move(*layer));
    }
    if (layers.empty()) return Error{"service-kicad returned no usable layers", {}};
    return layers;
}

}  // namespace lumo
