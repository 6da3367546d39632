#pragma once
// A small streaming JSON writer for the records whose text is an exact
// format: members in the order written, numbers in the metadata's float form,
// compact (no white space) or indented (two spaces per level, one member or
// element per line, empty containers as [] and {}).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

enum class JsonStyle { compact, indented };

// The shortest decimal that reads back to the same double, with ".0" on whole
// numbers (12.0, -0.0) and an exponent with its sign below 1e-5 or from 1e16
// up (1e-7, 2.5e+16); NaN and infinities become null.
void append_json_float(std::string& out, double value);

// A JSON string literal: quotation mark and backslash escaped, \b \t \n \f \r
// for those controls, \u00XX (lower-case hex) for the other controls below
// U+0020, everything else copied as it is.
void append_json_string(std::string& out, std::string_view text);

// A character as JSON's \uXXXX escape: one for the basic plane, a UTF-16
// surrogate pair above it.
void append_json_unicode_escape(std::string& out, char32_t code_point);

struct JsonWriter {
    JsonStyle style = JsonStyle::compact;
    std::string out;                  // the document: whole once its outermost value is written
    std::vector<std::size_t> counts;  // elements written so far, per open container
    bool after_key = false;           // a key was written; its value follows on the same line
    // The pieces written since `out` last grew: a document is many short
    // pieces, each of which would otherwise grow the string on its own.
    std::array<char, 2048> pending{};
    std::size_t pending_size = 0;

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view name);  // then exactly one value or container
    void string(std::string_view text);
    void number(double value);
    void unsigned_number(std::uint64_t value);
    void integer(std::int64_t value);
    void boolean(bool value);
    void numbers(const std::array<double, 4>& values);  // an array of four numbers

    void before_value();
    void open(char bracket);
    void close(char bracket);
    void put(std::string_view piece);
    // Where `size` more bytes may be written into `pending`, which then takes
    // them by `wrote`; nullptr when `size` exceeds its room.
    char* room(std::size_t size);
    void wrote(char* end) { pending_size = static_cast<std::size_t>(end - pending.data()); }
    void flush();
    void end_value();  // `out` is whole after the outermost value
};

}  // namespace lumo
