#pragma once
// Numbers as KiCad reads them: an optional minus, digits with at most one
// point, and an optional exponent ("-1.5", "5.", ".5", "1e-3"). KiCad
// refuses a leading plus.
#include <optional>
#include <string_view>

namespace lumo {

// The value of `text` when the whole of it is such a number; nothing
// otherwise ("+1", "1.2.3", ".", "1e", "0x10", "inf", "nan", "").
std::optional<double> read_decimal(std::string_view text);

}  // namespace lumo
