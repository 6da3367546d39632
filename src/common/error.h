#pragma once
// Failures travel as values: an outermost message and the chain of causes
// beneath it. Only the command line turns them into text for the user.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lumo {

struct Error {
    std::string message;              // what was being done, e.g. "read board.kicad_pcb"
    std::vector<std::string> causes;  // why, nearest cause first
};

// An error whose single cause is `cause`.
Error error_caused_by(std::string message, std::string cause);

// Puts `context` on top of `inner`: the inner message becomes the first cause.
Error with_context(Error inner, std::string context);

// "msg", then for causes: a blank line, "Caused by:" and each cause indented
// by four spaces (numbered from 0 when there are several).
std::string format_error_report(const Error& error);

// Success with a value, or an error.
template <class T>
struct Result {
    std::variant<T, Error> outcome;

    Result(T value) : outcome(std::move(value)) {}
    Result(Error error) : outcome(std::move(error)) {}

    bool ok() const { return outcome.index() == 0; }
    T& value() { return std::get<0>(outcome); }
    const T& value() const { return std::get<0>(outcome); }
    const Error& error() const { return std::get<1>(outcome); }
};

// Success without a value is an empty optional.
using Status = std::optional<Error>;

}  // namespace lumo
