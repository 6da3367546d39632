#pragma once
// A bound on how deeply a request's JSON may nest, checked by one linear scan
// before any parser sees the text, so nothing later recurses without limit.
#include <cstddef>
#include <string_view>

namespace lumo {

constexpr std::size_t kJsonDepthLimit = 256;

// The deepest nesting of arrays and objects in `text`, brackets inside
// strings (escapes included) not counted. Stops counting past `limit` + 1.
std::size_t json_depth(std::string_view text, std::size_t limit = kJsonDepthLimit);

}  // namespace lumo
