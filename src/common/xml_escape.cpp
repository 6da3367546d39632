#include "common/xml_escape.h"

namespace lumo {

void append_xml_escaped(std::string& out, std::string_view text) {
    std::size_t run = 0;  // start of the pending run of safe characters
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            default:
                // Controls other than tab, line feed and carriage return may
                // not appear in XML at all, not even as references: dropped.
                if (static_cast<unsigned char>(text[i]) >= 0x20 || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')
                    continue;
                entity = "";
        }
        out.append(text.data() + run, i - run);
        out.append(entity);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_xml_escaped(out, text);
    return out;
}

}  // namespace lumo
