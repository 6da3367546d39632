/*
 * Builds errors by moving strings into place and lays the chain out as text, outermost message
 * first.
 */
#include "common/error.h"

namespace lumo {

Error error_caused_by(std::string message, std::string cause) {
    return Error{std::move(message), {std::move(cause)}};
}

Error with_context(Error inner, std::string context) {
    Error outer{std::move(context), {std::move(inner.message)}};
    // Follows the old message, which keeps the nearest cause first: context C over message M with
    // causes A and B gives M, A, B.
    for (auto& cause : inner.causes) outer.causes.push_back(std::move(cause));
    return outer;
}

std::string format_error_report(const Error& error) {
    std::string out = error.message;
    if (error.causes.empty()) return out;
    out += "\n\nCaused by:";
    const bool numbered = error.causes.size() > 1;
    for (std::size_t i = 0; i < error.causes.size(); ++i) {
        out += "\n    ";
        if (numbered) {
            out += std::to_string(i);
            out += ": ";
        }
        out += error.causes[i];
    }
    return out;
}

}  // namespace lumo
