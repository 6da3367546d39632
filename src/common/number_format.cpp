#include "common/number_format.h"

#include <charconv>

namespace lumo {
namespace {

// Large enough for the fixed form of the largest double (309 digits).
constexpr std::size_t kFixedBufferSize = 330;

void append_fixed(std::string& out, double value, int decimals) {
    char buffer[kFixedBufferSize];
    // to_chars with a precision rounds the exact binary value like printf does.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

}  // namespace

void append_fixed3(std::string& out, double value) { append_fixed(out, value, 3); }
void append_fixed2(std::string& out, double value) { append_fixed(out, value, 2); }

void append_uint(std::string& out, std::uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string fixed3(double value) {
    std::string out;
    append_fixed3(out, value);
    return out;
}

std::string fixed2(double value) {
    std::string out;
    append_fixed2(out, value);
    return out;
}

}  // namespace lumo
