// Any bytes as a .kicad_pcb text: the format check, the reader, the program's
// own drawing and the interaction overlay drawn over a KiCad layer.
#include <future>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pcb_draw/board_document.h"
#include "pcb_read/board_format.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    check_board_format(text);
    const RenderedBoard self = render_board(text, DrawingSource{});
    fuzz::require_clean_drawing(text, self.svg, meta_to_json(self.meta, JsonStyle::compact));

    std::promise<Result<std::vector<ServiceLayer>>> layers;
    layers.set_value(std::vector{ServiceLayer{R"(<path d="M0 0L1 1"/>)", "copperF", 'F'}});
    const RenderedBoard overlaid = render_board_with(text, DrawingSource{DrawingBackend::service}, layers.get_future());
    fuzz::require_clean_drawing(text, overlaid.svg, meta_to_json(overlaid.meta, JsonStyle::compact));
    return 0;
}
