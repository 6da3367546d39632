/*
 * Expands text variables in a single pass: %R and %V are rewritten first, then each ${ up to the
 * next } is looked up. Inserted values are not searched again.
 */
#include "pcb_read/text_variables.h"

#include "common/ascii.h"
#include "common/replace_all.h"

namespace lumo {
namespace {

const std::string* value_of(const TextVariables& variables, std::string_view name, NameCase names) {
    for (const auto& [known, value] : variables)
        if (names == NameCase::exact ? known == name : equals_ignoring_ascii_case(known, name)) return &value;
    return nullptr;
}

}  // namespace

std::string expand_variables(std::string_view written, const TextVariables& variables, NameCase names) {
    std::string text(written);
    if (text.find('%') != std::string::npos) {
        replace_all(text, "%R", "${REFERENCE}");
        replace_all(text, "%V", "${VALUE}");
    }
    std::size_t from = text.find("${");
    if (from == std::string::npos) return text;
    std::string out;
    std::size_t done = 0;
    for (; from != std::string::npos; from = text.find("${", from)) {
        const std::size_t close = text.find('}', from + 2);
        if (close == std::string::npos) break;
        const std::string* value = value_of(variables, std::string_view(text).substr(from + 2, close - from - 2), names);
        // done is the end of what is already copied. An unknown name leaves it behind, so the name
        // goes out with the next copy: with only Y known, as 2, "${X} ${Y}" copies "${X} " and
        // then adds 2.
        if (value) {
            out.append(text, done, from - done);
            out += *value;
            done = close + 1;
        }
        from = close + 1;
    }
    out.append(text, done, std::string::npos);
    return out;
}

}  // namespace lumo
