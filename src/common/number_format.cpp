#include "common/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace lumo {
namespace {

// Large enough for the fixed form of the largest double (309 digits).
constexpr std::size_t kFixedBufferSize = 330;

void append_fixed_general(std::string& out, double value, int decimals) {
    char buffer[kFixedBufferSize];
    // to_chars with a precision rounds the exact binary value like printf does.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// value × 1000 rounded to the nearest integer, ties to even, computed on the
// exact product (not on the rounded double product): the value is split so
// that both halves times 1000 are exact, the two are added without loss
// (TwoSum), and the rounding of the sum is corrected by the lost remainder.
// Valid for |value| < 1e12.
double exact_thousandths(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits &= ~std::uint64_t{0x3FF};  // keep 43 significant bits, so that high × 1000 is exact
    double high;
    std::memcpy(&high, &bits, sizeof high);
    const double low = value - high;  // the dropped 10 bits, exact
    const double a = high * 1000.0;
    const double b = low * 1000.0;
    const double sum = a + b;
    const double b_part = sum - a;
    const double lost = (a - (sum - b_part)) + (b - b_part);  // a + b == sum + lost exactly
    // Adding and removing 2^52 leaves an integer rounded ties-to-even (|sum| < 2^51).
    constexpr double kTwo52 = 4503599627370496.0;
    const double rounded = sum >= 0 ? (sum + kTwo52) - kTwo52 : (sum - kTwo52) + kTwo52;
    const double remainder = sum - rounded;                    // exact, within [-0.5, 0.5]
    if (remainder == 0.5 && lost > 0) return rounded + 1;
    if (remainder == -0.5 && lost < 0) return rounded - 1;
    return rounded;
}

// value × 1000 rounded to the nearest integer. The product in doubles is
// within 2^-13 of the exact one below 2^40, so when it is not within 0.49 of
// a half its nearest integer is the exact product's too; only near-ties take
// the exact computation.
double rounded_thousandths(double value) {
    const double product = value * 1000.0;
    constexpr double kTwo52 = 4503599627370496.0;
    constexpr double kTwo40 = 1099511627776.0;
    if (std::fabs(product) < kTwo40) {
        const double rounded = product >= 0 ? (product + kTwo52) - kTwo52 : (product - kTwo52) + kTwo52;
        if (std::fabs(product - rounded) < 0.49) return rounded;
    }
    return exact_thousandths(value);
}

}  // namespace

constexpr std::array<WholeDigits, 1000> kWholeDigits = [] {
    std::array<WholeDigits, 1000> table{};
    for (int i = 0; i < 1000; ++i) {
        const char digits[3] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                                static_cast<char>('0' + i % 10)};
        const int length = i >= 100 ? 3 : i >= 10 ? 2 : 1;
        WholeDigits& entry = table[static_cast<std::size_t>(i)];
        for (int k = 0; k < length; ++k) entry.text[k] = digits[3 - length + k];
        entry.length = static_cast<std::uint32_t>(length);
    }
    return table;
}();

constexpr std::array<std::array<char, 4>, 1000> kFractions = [] {
    std::array<std::array<char, 4>, 1000> table{};
    for (int i = 0; i < 1000; ++i)
        table[static_cast<std::size_t>(i)] = {'.', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                                              static_cast<char>('0' + i % 10)};
    return table;
}();

char* write_any_short_fixed3(char* p, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e12)) return nullptr;  // also NaN and infinities
    const auto thousandths = static_cast<std::uint64_t>(std::fabs(magnitude < 1e-6 ? 0.0 : rounded_thousandths(value)));
    if (std::signbit(value)) *p++ = '-';  // printf keeps the sign of values that round to zero
    const std::uint64_t whole = thousandths / 1000;
    if (whole < 1000) {  // board numbers nearly always
        const WholeDigits& digits = kWholeDigits[whole];
        std::memcpy(p, digits.text, 4);
        p += digits.length;
    } else {
        p = std::to_chars(p, p + kShortFixed3Size, whole).ptr;
    }
    std::memcpy(p, kFractions[thousandths % 1000].data(), 4);
    return p + 4;
}

void append_fixed3(std::string& out, double value) {
    char buffer[kShortFixed3Size];
    if (char* end = write_short_fixed3(buffer, value)) out.append(buffer, static_cast<std::size_t>(end - buffer));
    else append_fixed_general(out, value, 3);
}

void append_point(std::string& out, double x, double y) {
    append_fixed3(out, x);
    out += ' ';
    append_fixed3(out, y);
}

void append_fixed2(std::string& out, double value) { append_fixed_general(out, value, 2); }

void append_uint(std::string& out, std::uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string fixed3(double value) {
    std::string out;
    append_fixed3(out, value);
    return out;
}

std::string fixed(double value, int decimals) {
    std::string out;
    append_fixed_general(out, value, decimals);
    return out;
}

std::string fixed2(double value) {
    std::string out;
    append_fixed2(out, value);
    return out;
}

}  // namespace lumo
