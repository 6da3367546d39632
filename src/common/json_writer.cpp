#include "common/json_writer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/number_format.h"

namespace lumo {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Rewrites the exponent that to_chars writes ("e-07", "e+16") as "e-7", "e+16".
void append_scientific(std::string& out, double value) {
    char buffer[64];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    out.append(text.substr(0, e + 2));  // mantissa, "e" and the sign
    std::string_view digits = text.substr(e + 2);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    out.append(digits);
}

// Most numbers of the metadata are board millimetres of at most three
// decimals. When the double is the one nearest to such a decimal, that
// decimal without its trailing zeros is its shortest exact text: any shorter
// decimal also has at most three decimals, so it lies at least 0.001 away,
// more than the spacing of doubles below 1e12. Written at `p` (room for
// kShortFixed3Size + 1 bytes), returning its end; nullptr for any other value.
char* write_millimetres(char* p, double value) {
    if (!(std::fabs(value) < 1e12) || std::nearbyint(value * 1000.0) / 1000.0 != value) return nullptr;
    char* end = write_short_fixed3(p, value);
    while (end[-1] == '0') --end;  // the three decimals end it, so this stops at the point
    if (end[-1] == '.') *end++ = '0';
    return end;
}

}  // namespace

void append_json_float(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char millimetres[kShortFixed3Size + 1];
    if (const char* end = write_millimetres(millimetres, value)) {
        out.append(millimetres, static_cast<std::size_t>(end - millimetres));
        return;
    }
    const double magnitude = std::fabs(value);
    if (magnitude != 0 && (magnitude < 1e-5 || magnitude >= 1e16)) {
        append_scientific(out, value);
        return;
    }
    char buffer[64];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out.append(text);
    if (text.find('.') == std::string_view::npos) out += ".0";
}

namespace {

// `piece` copied to `p`, returning its end; an empty piece, which may have
// no bytes at all behind it, copies nothing.
char* copy_piece(char* p, std::string_view piece) {
    if (!piece.empty()) std::memcpy(p, piece.data(), piece.size());
    return p + piece.size();
}

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Calls `escape(i)` for every byte of `text` that needs an escape, in order.
// Sixteen bytes are tested at a time: a drawing inlined in a page is long,
// and most of its bytes go through as they are.
template <class Escape>
void for_each_escaped(std::string_view text, Escape&& escape) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control_bits = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                          _mm_cmpeq_epi8(_mm_and_si128(chunk, control_bits), zero));
        for (auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1)
            escape(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
#endif
    for (; i < text.size(); ++i)
        if (needs_escape(static_cast<unsigned char>(text[i]))) escape(i);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;
    for_each_escaped(text, [&](std::size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    });
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

namespace {

// A comma, a line break and the indentation of up to kMaxIndent levels: the
// separator before an indented element is one slice of it.
constexpr std::size_t kMaxIndent = 32;
constexpr auto kBreaks = [] {
    std::array<char, 2 + 2 * kMaxIndent> text{};
    text[0] = ',';
    text[1] = '\n';
    for (std::size_t i = 2; i < text.size(); ++i) text[i] = ' ';
    return text;
}();

// The line break and indentation for `depth` open containers.
void put_break(JsonWriter& w, std::size_t depth, bool comma) {
    if (depth > kMaxIndent) {
        w.put(comma ? ",\n" : "\n");
        for (std::size_t level = 0; level < depth; ++level) w.put("  ");
        return;
    }
    w.put(std::string_view(kBreaks.data() + (comma ? 0 : 1), (comma ? 2 : 1) + 2 * depth));
}

}  // namespace

void JsonWriter::put(std::string_view piece) {
    if (char* at = room(piece.size())) return wrote(copy_piece(at, piece));
    out.append(piece);
}

char* JsonWriter::room(std::size_t size) {
    if (size > pending.size() - pending_size) {
        flush();
        if (size > pending.size()) return nullptr;
    }
    return pending.data() + pending_size;
}

void JsonWriter::flush() {
    out.append(pending.data(), pending_size);
    pending_size = 0;
}

void JsonWriter::end_value() {
    if (counts.empty()) flush();
}

void JsonWriter::before_value() {
    if (after_key) {
        after_key = false;
        return;
    }
    if (counts.empty()) return;
    const bool comma = counts.back()++ > 0;
    if (style == JsonStyle::indented) put_break(*this, counts.size(), comma);
    else if (comma) put(",");
}

void JsonWriter::open(char bracket) {
    before_value();
    put(std::string_view(&bracket, 1));
    counts.push_back(0);
}

void JsonWriter::close(char bracket) {
    const bool had_elements = counts.back() > 0;
    counts.pop_back();
    if (style == JsonStyle::indented && had_elements) put_break(*this, counts.size(), false);
    put(std::string_view(&bracket, 1));
    end_value();
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

namespace {

// `text` quoted and followed by `tail`, in one piece, when it is short and
// needs no escape (keys and most metadata texts); false otherwise.
bool put_short_plain(JsonWriter& w, std::string_view text, std::string_view tail) {
    const std::size_t size = text.size() + 2 + tail.size();
    if (size > 64 || std::any_of(text.begin(), text.end(), [](char c) { return needs_escape(static_cast<unsigned char>(c)); }))
        return false;
    char* p = w.room(size);
    *p++ = '"';
    p = copy_piece(p, text);
    *p++ = '"';
    w.wrote(copy_piece(p, tail));
    return true;
}

// A piece the free functions write, after the pieces gathered so far.
template <class Append>
void put_appended(JsonWriter& w, Append&& append) {
    w.flush();
    append(w.out);
}

}  // namespace

void JsonWriter::key(std::string_view name) {
    before_value();
    const std::string_view colon = style == JsonStyle::indented ? ": " : ":";
    if (!put_short_plain(*this, name, colon)) {
        put_appended(*this, [&](std::string& to) { append_json_string(to, name); });
        put(colon);
    }
    after_key = true;
}

void JsonWriter::string(std::string_view text) {
    before_value();
    if (!put_short_plain(*this, text, {})) put_appended(*this, [&](std::string& to) { append_json_string(to, text); });
    end_value();
}

void JsonWriter::number(double value) {
    before_value();
    char* p = room(kShortFixed3Size + 1);
    if (char* end = write_millimetres(p, value)) wrote(end);
    else put_appended(*this, [&](std::string& to) { append_json_float(to, value); });
    end_value();
}

void JsonWriter::unsigned_number(std::uint64_t value) {
    before_value();
    char* p = room(20);
    wrote(std::to_chars(p, p + 20, value).ptr);
    end_value();
}

void JsonWriter::integer(std::int64_t value) {
    before_value();
    char* p = room(21);
    wrote(std::to_chars(p, p + 21, value).ptr);
    end_value();
}

void JsonWriter::boolean(bool value) {
    before_value();
    put(value ? "true" : "false");
    end_value();
}

void JsonWriter::numbers(const std::array<double, 4>& values) {
    begin_array();
    for (double v : values) number(v);
    end_array();
}

void append_json_unicode_escape(std::string& out, char32_t code_point) {
    const auto unit = [&out](std::uint32_t u) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
    };
    if (code_point < 0x10000) return unit(code_point);
    const std::uint32_t above = code_point - 0x10000;
    unit(0xD800 + (above >> 10));
    unit(0xDC00 + (above & 0x3FF));
}

}  // namespace lumo
