// Any bytes as a .kicad_sch text: the reader, the drawing and its metadata.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "sch/schematic_reader.h"
#include "sch/schematic_renderer.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    auto read = read_schematic(text);
    if (!read.ok()) {
        if (!check_schematic_head(text)) std::abort();  // refused only when it does not begin as a schematic
        return 0;
    }
    const RenderedSchematic drawn = render_schematic(single_sheet_design(std::move(read.value().model)));
    fuzz::require_clean_drawing(text, drawn.svg, meta_to_json(drawn.meta, JsonStyle::compact));
    return 0;
}
