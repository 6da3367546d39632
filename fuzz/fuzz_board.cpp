// Any bytes as a .kicad_pcb text: the structural pass against the byte
// steps that define the tokens, the reader, the program's own drawing and
// the interaction overlay drawn over a KiCad layer.
#include <algorithm>
#include <cstdlib>
#include <future>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pcb_draw/board_document.h"
#include "sexpr/token_finder.h"

using namespace lumo;

namespace {

// The tokens the structural pass finds, and the ones the byte steps find, must be the same.
void require_same_tokens(std::string_view text) {
    std::vector<std::uint32_t> found(text.size() + 2 * TokenFinder::kRoomPerBlock);
    TokenFinder finder(text, 0);
    std::size_t n = 0;
    for (std::size_t more; (more = finder.find(found.data() + n, found.size() - n)) != 0;) n += more;
    std::vector<std::uint32_t> stepwise(text.size() + 1);
    TokenState state;
    const std::size_t steps = find_tokens_bytewise(text, 0, text.size(), state, stepwise.data());
    if (n != steps + 1 || !std::equal(stepwise.begin(), stepwise.begin() + steps, found.begin())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    require_same_tokens(text);
    const auto self = render_board(text, DrawingSource{});
    if (!self.ok()) return 0;
    fuzz::require_clean_drawing(text, self.value().svg, meta_to_json(self.value().meta, JsonStyle::compact));

    std::promise<Result<std::vector<ServiceLayer>>> layers;
    layers.set_value(std::vector{ServiceLayer{R"(<path d="M0 0L1 1"/>)", "copperF", 'F'}});
    const auto overlaid = render_board_with(text, DrawingSource{DrawingBackend::service}, layers.get_future());
    if (!overlaid.ok()) std::abort();  // the same text read the same way
    fuzz::require_clean_drawing(text, overlaid.value().svg, meta_to_json(overlaid.value().meta, JsonStyle::compact));
    return 0;
}
