#pragma once
// Numbers as KiCad writes them: an optional sign, digits with at most one
// point, and an optional exponent ("-1.5", "5.", ".5", "1e-3").
#include <optional>
#include <string_view>

namespace lumo {

// The value of `text` when the whole of it is such a number; nothing
// otherwise ("1.2.3", ".", "0x10", "inf", "nan", "").
std::optional<double> read_decimal(std::string_view text);

}  // namespace lumo
