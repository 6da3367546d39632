/*
 * Builds the replaced text in a second string in one pass and moves it back only if something
 * matched.
 */
#include "common/replace_all.h"

namespace lumo {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;  // end of the text already copied or replaced
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, kept)) {
        out.append(text, kept, at - kept);
        out.append(to);
        kept = at + from.size();
    }
    // A match ends at least one byte in, so 0 means none was found.
    if (kept == 0) return;
    out.append(text, kept);
    text = std::move(out);
}

}  // namespace lumo
