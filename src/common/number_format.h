#pragma once
// Number texts of the drawings: fixed-point with three decimals as printf's
// "%.3f" writes them (exact rounding of the double's value, "-0.000" kept),
// two decimals for text angles, plain decimal for integers.
#include <cstdint>
#include <string>

namespace lumo {

void append_fixed3(std::string& out, double value);
// "x y", each with append_fixed3: a point as path data and transforms write it.
void append_point(std::string& out, double x, double y);

// The longest text write_short_fixed3 writes.
inline constexpr std::size_t kShortFixed3Size = 18;

// append_fixed3's text of `value` written at `p`, returning its end, when
// |value| < 1e12; nullptr for larger values, NaN and infinities, which only
// append_fixed3 writes.
char* write_short_fixed3(char* p, double value);
void append_fixed2(std::string& out, double value);
void append_uint(std::string& out, std::uint64_t value);

std::string fixed3(double value);
// Any number of decimals, rounded like printf's "%.Nf".
std::string fixed(double value, int decimals);
std::string fixed2(double value);

}  // namespace lumo
