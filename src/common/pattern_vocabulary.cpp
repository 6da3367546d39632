#include "common/pattern_vocabulary.h"

#include <re2/re2.h>

#include <string>

namespace lumo {
namespace {

constexpr std::string_view kNumberStart = "-.0123456789";

// The regex text that matches `literal` as it is.
std::string escaped(std::string_view literal) {
    return re2::RE2::QuoteMeta(re2::StringPiece(literal.data(), literal.size()));
}

// The regex text of `literal` followed by `count` captured numbers, each
// after white space.
std::string numbers_regex(std::string_view literal, int count) {
    std::string regex = escaped(literal);
    for (int i = 0; i < count; ++i) regex += "\\s+(-?[\\d.]+)";
    return regex;
}

Pattern compile(std::string regex, std::string_view then, PatternHead head) {
    regex.append(then);
    return compile_pattern(regex.c_str(), head);
}

}  // namespace

PatternHead field_head(std::string_view literal, std::string_view first_of_rest) {
    return PatternHead{literal, true, first_of_rest};
}

Pattern number_field(std::string_view literal, int count, std::string_view then) {
    return compile(numbers_regex(literal, count), then, field_head(literal, kNumberStart));
}

Pattern text_field(std::string_view literal, std::string_view then) {
    return compile(escaped(literal) + "\\s+\"([^\"]+)\"", then, field_head(literal, "\""));
}

// KiCad 7 and later may end a position with the word "unlocked".
Pattern at_field() {
    return number_field("(at", 2, "(?:\\s+(?:(-?[\\d.]+)(?:\\s+unlocked)?|unlocked))?\\)");
}

Pattern start_end_field() { return number_field("(start", 2, "\\)\\s*" + numbers_regex("(end", 2) + "\\)"); }

Pattern property_field() { return text_field("(property", "\\s+\"([^\"]*)\""); }

}  // namespace lumo
