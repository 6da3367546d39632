#include "sch/field_variables.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii.h"

namespace lumo {
namespace {

// As deep as KiCad looks: a field's text is expanded at depth 0 and 2, the
// field a variable names two deeper than the text that names it.
constexpr int kDeepest = 3;

// The simulation fields KiCad takes as empty when a symbol has none of their name.
constexpr std::string_view kSimulationFields[] = {"SIM.DEVICE", "SIM.TYPE",    "SIM.PINS",
                                                  "SIM.PARAMS", "SIM.LIBRARY", "SIM.NAME"};

// The part of "lib:name" before the first ":" (part 0), or after it (part 1: up to a second ":").
std::string_view id_part(std::string_view id, int part) {
    const std::size_t colon = id.find(':');
    if (part == 0) return id.substr(0, colon);
    if (colon == std::string_view::npos) return {};
    const std::string_view rest = id.substr(colon + 1);
    return rest.substr(0, rest.find(':'));
}

struct Resolver {
    const PlacedSymbol& s;
    const std::vector<std::string>& texts;  // the fields' texts as written

    std::string expand(std::string_view text, int depth) const;

    // What ${token} stands for, or nothing when the symbol does not know it.
    std::optional<std::string> resolve(std::string_view token, int depth) const {
        for (std::size_t i = 0; i < s.fields.size(); ++i) {
            // A field whose text is only a variable of its own name stops the search, the name standing for itself.
            if (refers_to_itself(i)) return std::string(token);
            if (equals_ignoring_ascii_case(token, s.fields[i].name)) return expand(texts[i], depth + 2);
        }
        for (const std::string_view sim : kSimulationFields)
            if (token == sim) return std::string();
        const std::string footprint = footprint_text(depth);
        if (token == "FOOTPRINT_LIBRARY") return std::string(footprint.empty() ? "" : id_part(footprint, 0));
        if (token == "FOOTPRINT_NAME") return std::string(id_part(footprint, 1));
        if (token == "SYMBOL_LIBRARY") return std::string(s.lib_id.find(':') == std::string::npos ? "" : id_part(s.lib_id, 0));
        if (token == "SYMBOL_NAME") return std::string(s.lib_id.substr(s.lib_id.find(':') + 1));
        return std::nullopt;
    }

    bool refers_to_itself(std::size_t i) const {
        std::string text;
        for (const char c : texts[i])
            if (c != ' ') text += c;
        return text.size() == s.fields[i].name.size() + 3 && text.starts_with("${") && text.ends_with('}') &&
               equals_ignoring_ascii_case(std::string_view(text).substr(2, text.size() - 3), s.fields[i].name);
    }

    std::string footprint_text(int depth) const {
        for (std::size_t i = 0; i < s.fields.size(); ++i)
            if (s.fields[i].name == "Footprint") return expand(texts[i], depth + 2);
        return {};
    }
};

// As KiCad expands them: "${" up to the next "}" (or the text's end) is a
// variable; an empty one is dropped, an unknown one kept as "${name}".
std::string Resolver::expand(std::string_view text, int depth) const {
    if (depth >= kDeepest || text.find("${") == std::string_view::npos) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$' || i + 1 >= text.size() || text[i + 1] != '{') {
            out += text[i];
            continue;
        }
        const std::size_t close = std::min(text.find('}', i + 2), text.size());
        const std::string_view token = text.substr(i + 2, close - i - 2);
        i = close;
        if (token.empty()) continue;
        if (const auto value = resolve(token, depth)) {
            out += *value;
        } else {
            out += "${";
            out += token;
            out += '}';
        }
    }
    return out;
}

}  // namespace

void show_field_variables(PlacedSymbol& s) {
    bool any = false;
    for (const SymbolField& field : s.fields) any = any || field.value.find("${") != std::string::npos;
    if (!any) return;
    std::vector<std::string> texts;
    for (const SymbolField& field : s.fields) texts.push_back(field.value);
    const Resolver resolver{s, texts};
    std::vector<std::string> shown;
    for (const std::string& text : texts) shown.push_back(resolver.expand(text, 0));
    for (std::size_t i = 0; i < shown.size(); ++i) s.fields[i].value = std::move(shown[i]);
}

}  // namespace lumo
