#pragma once
// The steps of one-pass readers of a block that ends in ")". That last ")"
// stops every loop that looks for a space, a digit, a quote or a
// parenthesis, so such loops need no end check of their own while they
// stand before it; only a step past a ")" can reach the end, and each is
// checked. Each step takes where it begins and gives where it ended,
// nullptr when what it reads is not there: the text's characters could
// alias a cursor kept in memory, so a loop stepping one would store it at
// every character. Each step reads what its field pattern would match, and
// a number reads as read_number reads its text.
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/geometry.h"
#include "pcb_read/plain_cursor.h"
#include "sexpr/blocks.h"

namespace lumo::plain_steps {

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline const char* spaces(const char* p) {
    while (is_plain(kPlainSpace, *p)) ++p;
    return p;
}

// At least one space, then any more.
inline const char* some_spaces(const char* p) { return is_plain(kPlainSpace, *p) ? spaces(p + 1) : nullptr; }

inline const char* digits(const char* p, std::uint64_t& mantissa) {
    std::uint64_t value = mantissa;
    // The digit's value as an unsigned byte: one step both tests and gives it.
    for (unsigned digit; (digit = static_cast<unsigned char>(*p - '0')) < 10; ++p) value = value * 10 + digit;
    mantissa = value;
    return p;
}

// -?[\d.]+ as read_number reads it, as PlainCursor::number does.
inline const char* number(const char* p, double& to) {
    const char* const start = p;
    const bool negative = *p == '-';
    p += negative;
    const char* const body = p;
    std::uint64_t mantissa = 0;
    p = digits(p, mantissa);
    const auto whole_digits = static_cast<std::size_t>(p - body);
    std::size_t fraction_digits = 0;
    if (*p == '.') {
        const char* const fraction = ++p;
        p = digits(p, mantissa);
        fraction_digits = static_cast<std::size_t>(p - fraction);
    }
    if (p == body) return nullptr;
    const std::size_t all_digits = whole_digits + fraction_digits;
    if (*p == '.' || all_digits == 0 || all_digits > 15) {
        while (is_digit(*p) || *p == '.') ++p;
        to = read_number(std::string_view(start, static_cast<std::size_t>(p - start)));
        return p;
    }
    to = short_decimal_value(mantissa, fraction_digits, negative);
    return p;
}

inline const char* take(const char* p, char c) { return p && *p == c ? p + 1 : nullptr; }

// " x y)"
inline const char* point(const char* p, std::optional<Point>& to) {
    double x = 0, y = 0;
    if (to || !(p = some_spaces(p)) || !(p = number(p, x)) || !(p = some_spaces(p)) || !(p = number(p, y)) ||
        !(p = take(p, ')')))
        return nullptr;
    to = Point{x, y};
    return p;
}

// " v)"
inline const char* single(const char* p, std::optional<double>& to) {
    double value = 0;
    if (to || !(p = some_spaces(p)) || !(p = number(p, value)) || !(p = take(p, ')'))) return nullptr;
    to = value;
    return p;
}

}  // namespace lumo::plain_steps
