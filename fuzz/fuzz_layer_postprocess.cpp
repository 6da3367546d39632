// Any bytes as an export service answer, post-processed as a copper layer
// (fills softened and darkened) and as a silkscreen layer (kept as drawn).
#include "fuzz/fuzz_support.h"
#include "kicad/layer_postprocess.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::as_text(data, size);
    for (const ExportLayer& row : export_layers) {
        if (row.key != "copperF" && row.key != "silkF") continue;
        if (const auto layer = postprocess_layer(body, row))
            fuzz::require(layer->svg.size() <= body.size(), "a layer is never longer than the answer");
    }
    return 0;
}
