#pragma once
// A board's identity for the plot cache: the SHA-256 of its bytes.
#include <string>
#include <string_view>

namespace lumo {

// 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace lumo
