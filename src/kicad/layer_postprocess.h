#pragma once
// Turns one answer of the export service into a layer group's content: the
// drawing inside the root svg element, with translucent large fills and dark
// instead of white fills on the copper layers. Answers without a path or
// circle are dropped.
#include <optional>
#include <string_view>

#include "kicad/export_layers.h"

namespace lumo {

std::optional<ServiceLayer> postprocess_layer(std::string_view body, const ExportLayer& row);

}  // namespace lumo
