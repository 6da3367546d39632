/*
 * Decides from the first bytes of a text whether it is the wanted kind of KiCad file, and words
 * the refusal when it is not. The text is stripped of a byte order mark and leading white space,
 * then tested against the wanted keyword; only after that fails is the other kind's keyword tried,
 * to give a more helpful message.
 */
#include "sexpr/file_head.h"

#include <string>

namespace lumo {
namespace {

std::string_view after_leading_space(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // The length 7 is spelled out because the set ends in a NUL, which a plain literal's length
    // would leave out.
    const std::size_t start = text.find_first_not_of(std::string_view(" \t\n\v\f\r\0", 7));
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// "(", the keyword, then white space, a parenthesis or the end.
bool starts_list(std::string_view body, std::string_view keyword) {
    if (!body.starts_with('(') || !body.substr(1).starts_with(keyword)) return false;
    const std::size_t end = keyword.size() + 1;
    // The byte after the keyword must end the word: in "(kicad_pcbx" end is 10 and byte 10 is "x",
    // so it is refused.
    return body.size() == end || static_cast<unsigned char>(body[end]) <= 0x20 || body[end] == '(' || body[end] == ')';
}

}  // namespace

Status check_file_head(std::string_view text, const FileKind& kind, const FileKind& other) {
    const std::string_view body = after_leading_space(text);
    if (starts_list(body, kind.keyword)) return std::nullopt;
    const std::string refused = "not a KiCad " + std::string(kind.name) + ": ";
    if (body.empty()) return Error{refused + "the file is empty or white space only", {}};
    if (starts_list(body, other.keyword))
        return Error{refused + "it is a KiCad " + std::string(other.name) + " (draw it with " + std::string(other.command) + ")", {}};
    return Error{refused + "the file does not start with \"(" + std::string(kind.keyword) + "\"", {}};
}

}  // namespace lumo
