/*
 * Matches a field pattern by running its steps in order over one cursor, without backtracking: the
 * first step that fails ends the walk. field_at compares the literal head and checks what follows
 * it, then walk_field clears the match and lets each step advance the cursor and store what it
 * captures in the next group. Searches for a closing quote go through a memo that the caller keeps
 * between candidates, so a memo must stay with one text.
 */
#include "common/field_walk.h"

#include "common/ascii.h"
#include "common/find_literal.h"

#include <array>
#include <cstdint>

namespace lumo {
namespace {

// The character classes of the steps, one table lookup each.
enum CharClass : std::uint8_t { kSpace = 1, kDigit = 2, kNumber = 4, kWord = 8, kBare = 16 };

// Each class is one bit, so a character can be in several: '7' is a digit, number, word and bare
// character, 2 + 4 + 8 + 16 = 30.
constexpr std::array<std::uint8_t, 256> make_classes() {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        classes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
            (is_kicad_space(ch) ? kSpace : 0) | (digit ? kDigit : 0) | (digit || c == '.' ? kNumber : 0) |
            (digit || letter || c == '_' ? kWord : 0) | (c != '"' && c != ')' && !is_kicad_space(ch) ? kBare : 0));
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
bool is(std::uint8_t char_class, char c) { return (kClasses[static_cast<unsigned char>(c)] & char_class) != 0; }

struct Cursor {
    std::string_view text;
    std::size_t i;
    PatternMatch& match;
    QuoteMemo& quotes;
    // Group 0 is the whole match, which walk_field fills last, so captures start at 1.
    std::size_t group = 1;

    bool sees(char c) const { return i < text.size() && text[i] == c; }
    bool sees(std::string_view word) const {
        // The subtraction cannot wrap as long as the walk starts within the text, since no step
        // moves i past its end.
        return text.size() - i >= word.size() && same_bytes(text.data() + i, word.data(), word.size());
    }

    // Skips characters of the class; whether at least `least` were skipped.
    template <std::uint8_t kClass>
    bool skip(std::size_t least) {
        const std::size_t start = i;
        while (i < text.size() && is(kClass, text[i])) ++i;
        return i - start >= least;
    }

    void capture(std::size_t start) { match.spans[group++] = text.substr(start, i - start); }

    // The next quote at or after `from`, or the text's end.
    std::size_t next_quote(std::size_t from) {
        // After a search from 10 that found a quote at 50, any start from 10 to 50 gets 50 without
        // a new search. A fresh memo has from 1 and found 0, which no position satisfies.
        if (quotes.from <= from && from <= quotes.found) return quotes.found;
        const std::size_t found = text.find('"', from);
        quotes = {from, found == std::string_view::npos ? text.size() : found};
        return quotes.found;
    }

    // A quoted text from the opening quote at i; the cursor ends past the
    // closing one. Returns where the contents start, or npos.
    std::size_t quoted(bool empty_allowed) {
        if (!sees('"')) return std::string_view::npos;
        const std::size_t contents = i + 1;
        const std::size_t close = next_quote(contents);
        // A close at the text's end means the quote is unterminated.
        if (close == text.size() || (close == contents && !empty_allowed)) return std::string_view::npos;
        i = close + 1;
        return contents;
    }

    // -?[\d.]+
    bool number_run() {
        if (sees('-')) ++i;
        // Any mix of digits and dots passes, 1.2.3 included, so a capture need not be a
        // well-formed number.
        return skip<kNumber>(1);
    }

    bool number() {
        const std::size_t start = i;
        if (!number_run()) return false;
        capture(start);
        return true;
    }

    bool text_contents(bool empty_allowed) {
        const std::size_t contents = quoted(empty_allowed);
        if (contents == std::string_view::npos) return false;
        // The cursor is already past the closing quote, hence the 1: for "ab" at 0, contents is 1
        // and i is 4, giving length 2.
        match.spans[group++] = text.substr(contents, i - 1 - contents);
        return true;
    }

    template <std::uint8_t kClass>
    bool captured_run() {
        const std::size_t start = i;
        if (!skip<kClass>(1)) return false;
        capture(start);
        return true;
    }

    bool bare_or_quoted() {
        const std::size_t start = i;
        if (sees('"')) {
            if (quoted(true) == std::string_view::npos) return false;
        } else if (!skip<kBare>(1)) {
            return false;
        }
        capture(start);
        return true;
    }

    bool one_of(std::string_view words) {
        for (std::size_t from = 0; from <= words.size();) {
            const std::size_t bar = words.find('|', from);
            const std::string_view word = words.substr(from, bar == std::string_view::npos ? bar : bar - from);
            // The first listed word that fits wins, even if a longer one would fit too: a|ab
            // captures only a from ab, so the longer word has to be listed first.
            if (sees(word)) {
                const std::size_t start = i;
                i += word.size();
                capture(start);
                return true;
            }
            if (bar == std::string_view::npos) break;
            from = bar + 1;
        }
        return false;
    }

    bool take(std::string_view word) {
        if (!sees(word)) return false;
        i += word.size();
        return true;
    }

    // An optional angle, either may be followed by "unlocked", then ")".
    bool angle_tail() {
        // The group is claimed even when no angle follows, so later groups keep their numbers and
        // this span stays empty.
        const std::size_t angle_group = group++;
        // Without spaces, or after "unlocked", only the closing bracket is left to take. Spaces
        // followed by anything else must lead to a number.
        if (skip<kSpace>(1) && !take("unlocked")) {
            const std::size_t start = i;
            if (!number_run()) return false;
            match.spans[angle_group] = text.substr(start, i - start);
            // Spaces after the angle are accepted only before "unlocked", so "90 )" fails while
            // "90)" and "90 unlocked)" pass.
            if (skip<kSpace>(1) && !take("unlocked")) return false;
        }
        return take(")");
    }

    bool step(const FieldStep& s) {
        switch (s.kind) {
            case FieldStepKind::spaces: return skip<kSpace>(1);
            case FieldStepKind::maybe_spaces: return skip<kSpace>(0);
            case FieldStepKind::literal: return take(s.text);
            case FieldStepKind::number: return number();
            case FieldStepKind::digits: return captured_run<kDigit>();
            case FieldStepKind::text: return text_contents(false);
            case FieldStepKind::any_text: return text_contents(true);
            case FieldStepKind::word: return captured_run<kWord>();
            case FieldStepKind::bare_or_quoted: return bare_or_quoted();
            case FieldStepKind::one_of: return one_of(s.text);
            case FieldStepKind::angle_tail: return angle_tail();
        }
        return false;
    }
};

}  // namespace

bool walk_field(const FieldSteps& steps, std::string_view text, std::size_t head, std::size_t at, PatternMatch& match,
                QuoteMemo& quotes) {
    // Clears captures left by an earlier candidate. A walk that fails midway can still leave some
    // of its own, so the match counts only on true.
    match = PatternMatch{};
    Cursor cursor{text, at, match, quotes};
    for (const FieldStep& s : steps)
        if (!cursor.step(s)) return false;
    match.spans[0] = text.substr(head, cursor.i - head);
    return true;
}

bool field_at(const Pattern& pattern, std::string_view text, std::size_t at, PatternMatch& match, QuoteMemo& quotes) {
    const std::string_view literal = pattern.head.literal;
    // head_fits only looks past the spaces; the walk starts right after the literal, so the steps
    // must consume them themselves. The caller keeps `at` within the text, or the subtraction
    // would wrap.
    return text.size() - at >= literal.size() && same_bytes(text.data() + at, literal.data(), literal.size()) &&
           head_fits(pattern.head, text, at) && walk_field(pattern.steps, text, at, at + literal.size(), match, quotes);
}

}  // namespace lumo
