#include "common/pattern_vocabulary.h"

#include <re2/re2.h>

#include <string>
#include <utility>

namespace lumo {
namespace {

constexpr std::string_view kNumberStart = "-.0123456789";
constexpr std::string_view kClose = "\\)";

// A field pattern as it is put together: its regex text and the steps of its
// hand matcher, extended side by side so that both say the same.
struct Field {
    std::string_view literal;
    std::string regex;
    FieldSteps steps;
    bool hand_matched = true;  // false once a piece without a step was added

    explicit Field(std::string_view head) : literal(head), regex(escaped(head)) {}

    static std::string escaped(std::string_view literal) {
        return re2::RE2::QuoteMeta(re2::StringPiece(literal.data(), literal.size()));
    }

    Field& add(std::string_view piece, std::initializer_list<FieldStep> piece_steps) {
        regex.append(piece);
        steps.insert(steps.end(), piece_steps);
        return *this;
    }

    // `count` captured numbers, each after white space.
    Field& numbers(int count) {
        for (int i = 0; i < count; ++i) add("\\s+(-?[\\d.]+)", {{FieldStepKind::spaces}, {FieldStepKind::number}});
        return *this;
    }

    Field& quoted(bool empty_allowed) {
        return add(empty_allowed ? "\\s+\"([^\"]*)\"" : "\\s+\"([^\"]+)\"",
                   {{FieldStepKind::spaces}, {empty_allowed ? FieldStepKind::any_text : FieldStepKind::text}});
    }

    // A regex ending given by the caller: the closing parenthesis and nothing
    // have steps, any other ending leaves the pattern to the regex.
    Field& then(std::string_view ending) {
        if (ending == kClose) return add(kClose, {{FieldStepKind::literal, ")"}});
        if (!ending.empty()) hand_matched = false;
        regex.append(ending);
        return *this;
    }

    Pattern compile(std::string_view first_of_rest) {
        return compile_pattern(regex.c_str(), field_head(literal, first_of_rest),
                               hand_matched ? std::move(steps) : FieldSteps{});
    }
};

}  // namespace

PatternHead field_head(std::string_view literal, std::string_view first_of_rest) {
    return PatternHead{literal, true, first_of_rest};
}

Pattern number_field(std::string_view literal, int count, std::string_view then) {
    return Field(literal).numbers(count).then(then).compile(kNumberStart);
}

Pattern text_field(std::string_view literal, std::string_view then) {
    return Field(literal).quoted(false).then(then).compile("\"");
}

// KiCad 7 and later may end a position with the word "unlocked".
Pattern at_field() {
    return Field("(at")
        .numbers(2)
        .add("(?:\\s+(?:(-?[\\d.]+)(?:\\s+unlocked)?|unlocked))?\\)", {{FieldStepKind::angle_tail}})
        .compile(kNumberStart);
}

Pattern start_end_field() {
    return Field("(start")
        .numbers(2)
        .then(kClose)
        .add("\\s*\\(end", {{FieldStepKind::maybe_spaces}, {FieldStepKind::literal, "(end"}})
        .numbers(2)
        .then(kClose)
        .compile(kNumberStart);
}

Pattern property_field() { return Field("(property").quoted(false).quoted(true).compile("\""); }

}  // namespace lumo
