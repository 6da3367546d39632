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

ServiceSettings service_settings(const Settings& settings) { return ServiceSettings{settings.service_url, HttpSettings{}}; }

Result<std::vector<ServiceLayer>> fetch_service_layers(std::string_view board_text, const ServiceSettings& service) {
    std::vector<ServiceLayer> layers;
    for (const ExportLayer& row : export_layers) {
        const std::string url = service.base_url + "/kicad/pcb/export/svg?layers=" + std::string(row.kicad_name);
        const HttpReply reply = http_post(url, "application/octet-stream", board_text, service.http);
        if (reply.failed) {
            std::fprintf(stderr, "[kicad] layer %.*s: %s\n", static_cast<int>(row.kicad_name.size()),
                         row.kicad_name.data(), reply.error.c_str());
            continue;
        }
        if (reply.body_too_large) continue;
        if (auto layer = postprocess_layer(to_valid_utf8(reply.body), row)) layers.push_back(std::move(*layer));
    }
    if (layers.empty()) return Error{"service-kicad returned no usable layers", {}};
    return layers;
}

}  // namespace lumo
