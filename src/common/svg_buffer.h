#pragma once
// Many small SVG elements written through a buffer on the stack: each piece
// is copied into the buffer and the buffer is appended to the document when
// it fills, on flush() and when the writer goes out of scope, instead of
// every name, quote and number growing the document string on its own.
// Numbers take the three-decimal format of append_fixed3, byte for byte.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/number_format.h"
#include "common/xml_escape.h"

namespace lumo {

class SvgBuffer {
public:
    explicit SvgBuffer(std::string& out) : out_(out) {}
    SvgBuffer(const SvgBuffer&) = delete;
    SvgBuffer& operator=(const SvgBuffer&) = delete;
    ~SvgBuffer() { flush(); }

    // Inlined, so that the length of a literal is known where it is copied.
    [[gnu::always_inline]] void text(std::string_view s) {
        if (s.size() > kRoom - used_) {
            flush();
            if (s.size() > kRoom) {
                out_ += s;
                return;
            }
        }
        std::memcpy(buffer_ + used_, s.data(), s.size());
        used_ += s.size();
    }

    void number(double value) {
        if (kShortFixed3Size > kRoom - used_) flush();
        if (char* end = write_short_fixed3(buffer_ + used_, value)) {
            used_ = static_cast<std::size_t>(end - buffer_);
            return;
        }
        flush();
        append_fixed3(out_, value);
    }

    void count(std::uint32_t value) {
        if (10 > kRoom - used_) flush();
        used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + kRoom, value).ptr - buffer_);
    }

    // two decimals, as printf's "%.2f" writes them
    void fixed2(double value) {
        flush();
        append_fixed2(out_, value);
    }

    // element text, escaped where it must be
    void escaped(std::string_view value) {
        if (std::all_of(value.begin(), value.end(), is_xml_plain)) {
            text(value);
            return;
        }
        flush();
        append_xml_escaped(out_, value);
    }

    // `lead` and a number: `to.number("<line x1=\"", x1)`, then
    // `to.number("\" y1=\"", y1)`; each piece that ends the one before and
    // begins the next is copied in one go.
    [[gnu::always_inline]] void number(std::string_view lead, double value) {
        text(lead);
        number(value);
    }

    // `lead` and a count, likewise
    [[gnu::always_inline]] void count(std::string_view lead, std::uint32_t value) {
        text(lead);
        count(value);
    }

    // ` name="text"` with the text escaped where it must be
    void text_attribute(std::string_view name, std::string_view value) {
        text(" ");
        text(name);
        text("=\"");
        escaped(value);
        text("\"");
    }

    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

private:
    static constexpr std::size_t kRoom = 4096;
    std::string& out_;
    std::size_t used_ = 0;
    char buffer_[kRoom];
};

}  // namespace lumo
