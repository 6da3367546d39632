#pragma once
// Number texts of the drawings: fixed-point with three decimals as printf's
// "%.3f" writes them (exact rounding of the double's value, "-0.000" kept),
// two decimals for text angles, plain decimal for integers.
#include <emmintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace lumo {

void append_fixed3(std::string& out, double value);
// "x y", each with append_fixed3: a point as path data and transforms write it.
void append_point(std::string& out, double x, double y);

// The longest text write_short_fixed3 writes.
inline constexpr std::size_t kShortFixed3Size = 18;

// write_short_fixed3 for any value, out of line.
char* write_any_short_fixed3(char* p, double value);

// 0 to 999 without leading zeros, left-aligned in four bytes, and its
// length: written with one four-byte store, of which the length is kept.
struct WholeDigits {
    char text[4];
    std::uint32_t length;
};
extern const std::array<WholeDigits, 1000> kWholeDigits;
extern const std::array<std::array<char, 4>, 1000> kFractions;  // ".000" to ".999"

// append_fixed3's text of `value` written at `p`, returning its end, when
// |value| < 1e12; nullptr for larger values, NaN and infinities, which only
// append_fixed3 writes. Inline for the usual board number, below 1000 mm
// and not within 0.01 of a tie at the third decimal: its product by 1000
// in doubles is then within 2^-13 of the exact one, so their nearest
// integers agree.
inline char* write_short_fixed3(char* p, double value) {
    const double product = value * 1000.0;
    if (!(std::fabs(product) < 999999.5)) return write_any_short_fixed3(p, value);
    const std::int64_t rounded = _mm_cvtsd_si64(_mm_set_sd(product));  // to nearest, ties to even
    if (!(std::fabs(product - static_cast<double>(rounded)) < 0.49)) return write_any_short_fixed3(p, value);
    if (std::signbit(value)) *p++ = '-';  // printf keeps the sign of values that round to zero
    const auto thousandths = static_cast<std::uint32_t>(rounded < 0 ? -rounded : rounded);
    const WholeDigits& digits = kWholeDigits[thousandths / 1000];
    std::memcpy(p, digits.text, 4);
    p += digits.length;
    std::memcpy(p, kFractions[thousandths % 1000].data(), 4);
    return p + 4;
}
void append_fixed2(std::string& out, double value);
void append_uint(std::string& out, std::uint64_t value);

std::string fixed3(double value);
// Any number of decimals, rounded like printf's "%.Nf".
std::string fixed(double value, int decimals);
std::string fixed2(double value);

}  // namespace lumo
