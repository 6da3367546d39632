#pragma once
// Number texts of the drawings: fixed-point with three decimals as printf's
// "%.3f" writes them (exact rounding of the double's value, "-0.000" kept),
// two decimals for text angles, plain decimal for integers.
#include <cstdint>
#include <string>

namespace lumo {

void append_fixed3(std::string& out, double value);
void append_fixed2(std::string& out, double value);
void append_uint(std::string& out, std::uint64_t value);

std::string fixed3(double value);
// Any number of decimals, rounded like printf's "%.Nf".
std::string fixed(double value, int decimals);
std::string fixed2(double value);

}  // namespace lumo
