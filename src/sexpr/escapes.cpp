/*
 * Resolves the escapes of a quoted string and tells whether a quote is itself escaped.
 * unescape_into() makes one pass, trying one-letter escapes, then hexadecimal, then octal, and
 * checks the whole result at the end. digits_value() serves both numeric forms.
 */
#include "sexpr/escapes.h"

#include "common/file_io.h"

namespace lumo {
namespace {

struct Simple {
    char letter, meaning;
};

constexpr Simple kSimple[] = {{'"', '"'},  {'\\', '\\'}, {'a', '\a'}, {'b', '\b'}, {'f', '\f'},
                              {'n', '\n'}, {'r', '\r'},  {'t', '\t'}, {'v', '\v'}};

int digit_value(char c, int base) {
    // Starting at base makes any other character fail the last test; 8 in octal fails it too.
    int value = base;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// The byte of up to `most` digits of `base` at `text[i]`, moving `i` past
// them; -1, `i` unmoved, without any.
int digits_value(std::string_view text, std::size_t& i, int base, int most) {
    int value = 0, taken = 0;
    for (; taken < most && i < text.size(); ++taken, ++i) {
        const int digit = digit_value(text[i], base);
        if (digit < 0) break;
        value = value * base + digit;
    }
    return taken == 0 ? -1 : value;
}

}  // namespace

void unescape_into(std::string_view written, std::string& to) {
    to.clear();
    to.reserve(written.size());
    for (std::size_t i = 0; i < written.size();) {
        const char c = written[i++];
        if (c != '\\' || i == written.size()) {
            to.push_back(c);
            continue;
        }
        const char letter = written[i];
        bool simple = false;
        for (const Simple& s : kSimple)
            if (s.letter == letter) {
                to.push_back(s.meaning);
                simple = true;
            }
        if (simple) {
            ++i;
            continue;
        }
        if (letter == 'x') {
            std::size_t after = i + 1;
            const int value = digits_value(written, after, 16, 2);
            // Without a hexadecimal digit the x is kept and the backslash dropped.
            to.push_back(value < 0 ? 'x' : static_cast<char>(value));
            i = after;
            continue;
        }
        const int value = digits_value(written, i, 8, 3);
        // \101 gives 65, the letter A. For \q no digit is taken and i stays, so the backslash is
        // written here and q on the next turn.
        to.push_back(value < 0 ? '\\' : static_cast<char>(value));
    }
    // Cutting at the NUL comes first, so invalid bytes after it cannot empty the text.
    if (const std::size_t nul = to.find('\0'); nul != std::string::npos) to.resize(nul);
    if (find_invalid_utf8(to) != std::string_view::npos) to.clear();
}

bool escapes_closing_quote(std::string_view written) {
    // Two backslashes are one escaped backslash and leave the quote closing; a third escapes it.
    std::size_t backslashes = 0;
    while (backslashes < written.size() && written[written.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

}  // namespace lumo
