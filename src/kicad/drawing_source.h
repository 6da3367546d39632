#pragma once
// Where a run takes KiCad's drawing of a board from, decided once: the export
// service when one is configured, else a local kicad-cli of KiCad 7 or newer,
// else nowhere (the program draws the board itself).
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/settings.h"
#include "kicad/export_layers.h"
#include "kicad/kicad_cli.h"

namespace lumo {

enum class DrawingBackend { self, service, kicad_cli };

struct DrawingSource {
    DrawingBackend backend = DrawingBackend::self;
    ServiceSettings service{};  // used by the service backend
    KicadCli cli{};             // used by the kicad-cli backend
};

// A non-empty settings.service_url, else find_kicad_cli, else self.
DrawingSource choose_drawing_source(const Settings& settings);

// A few words for status lines: "KiCad export service at URL",
// "kicad-cli 9.0.8" or "self-rendered".
std::string describe_drawing_source(const DrawingSource& source);

// The one line a run writes about its choice, with a hint on how to get
// KiCad's drawing when the program draws the board itself.
std::string drawing_source_line(const DrawingSource& source);

// The usable layers in table order from the chosen backend; the self backend
// has none. Errors name the cause.
Result<std::vector<ServiceLayer>> fetch_drawing_layers(std::string_view board_text, const DrawingSource& source);

}  // namespace lumo
