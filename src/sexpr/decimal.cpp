#include "sexpr/decimal.h"

#include <charconv>
#include <cstdint>

namespace lumo {
namespace {

bool is_digit(char c) { return static_cast<unsigned>(c - '0') < 10; }

// The usual case, worked out here: a sign, then at most fifteen digits
// with at most one point. Mantissa and power of ten are then exact doubles,
// so the one division rounds correctly, as a full parse would. Nothing when
// the text needs the full parser, or is no number.
std::optional<double> short_decimal(const char* p, const char* end, bool& done) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    done = true;
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t mantissa = 0;
    const char* const digits_start = p;
    for (; p < end && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    std::size_t digits = static_cast<std::size_t>(p - digits_start), fraction = 0;
    if (p < end && *p == '.') {
        const char* const fraction_start = ++p;
        for (; p < end && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        fraction = static_cast<std::size_t>(p - fraction_start);
        digits += fraction;
    }
    if (digits == 0) return std::nullopt;
    if (p != end || digits > 15) {
        done = false;  // an exponent, many digits, or no number: the full parser decides
        return std::nullopt;
    }
    const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    return negative ? -value : value;
}

// Only signs, digits, one point and one exponent: from_chars would also
// take "inf", "nan" and hexadecimal forms.
bool is_plain_decimal(std::string_view text) {
    bool exponent = false, point = false, digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) digit = true;
        else if (c == '.' && !point && !exponent) point = true;
        else if ((c == 'e' || c == 'E') && digit && !exponent) exponent = true, digit = false;
        else if ((c == '-' && i == 0) || ((c == '-' || c == '+') && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')))
            continue;
        else return false;
    }
    return digit;
}

}  // namespace

std::optional<double> read_decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool done = false;
    if (auto quick = short_decimal(text.data(), text.data() + text.size(), done); quick || done) return quick;
    if (!is_plain_decimal(text)) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace lumo
