#pragma once
// Asks the KiCad export service for the eleven layers the viewer knows, one
// request per layer (a few under way at once, all within one deadline), and
// keeps those that come back with a drawing.
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/settings.h"
#include "kicad/http_client.h"

namespace lumo {

// One requested layer: the KiCad name sent to the service, the key of its
// group in the document and its side ('F', 'B' or 'X').
struct ExportLayer {
    std::string_view kicad_name;
    std::string_view key;
    char side;
};

// In request and document order.
extern const ExportLayer export_layers[11];

// One usable exported layer: the inner drawing, ready to be wrapped in a group.
struct ServiceLayer {
    std::string svg;
    std::string key;
    char side = 'X';
};

// Where the export service is and how long to wait for it.
struct ServiceSettings {
    std::string base_url;  // without a trailing slash
    HttpSettings http;
};

// The service named in the program's settings, with the standard time-outs
// and the overall deadline of the settings.
ServiceSettings service_settings(const Settings& settings);

// The usable layers in table order, or the error "service-kicad returned no
// usable layers". A failed request (also one without an answer by the
// deadline) writes "[kicad] layer {name}: {message}" to standard error, in
// table order once all have ended; a body over the size limit or without a
// drawing is skipped silently. Waiting over a second writes a progress line.
Result<std::vector<ServiceLayer>> fetch_service_layers(std::string_view board_text, const ServiceSettings& service);

}  // namespace lumo
