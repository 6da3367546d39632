#pragma once
// Plain text replacement, as the readers and the layer clean-up need it.
#include <string>
#include <string_view>

namespace lumo {

// Replaces every occurrence of `from` in `text` by `to`, left to right and
// without overlap: the search goes on after the replaced occurrence, so a
// replacement that contains `from` is not replaced again. An empty `from`
// occurs nowhere and leaves `text` as it is.
void replace_all(std::string& text, std::string_view from, std::string_view to);

}  // namespace lumo
