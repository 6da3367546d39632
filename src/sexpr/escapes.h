#pragma once
// KiCad's escapes inside quoted strings, as its lexer reads them: a backslash
// before a quote or a backslash stands for that character; before a, b, f,
// n, r, t or v for that control character; before x and one or two
// hexadecimal digits, or before one to three octal digits, for that byte;
// before anything else it stays a backslash. As in KiCad, a NUL byte ends
// the text, and a text that is not UTF-8 once its escapes are resolved is
// empty.
#include <string>
#include <string_view>

namespace lumo {

// The string between its quotes, `written` as in the file, with its escapes resolved.
void unescape_into(std::string_view written, std::string& to);

// Whether a string whose bytes up to a quote are `written` has that quote
// escaped: it ends in an odd number of backslashes.
bool escapes_closing_quote(std::string_view written);

}  // namespace lumo
