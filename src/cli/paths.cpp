#include "cli/paths.h"

#include "common/file_io.h"

namespace lumo {
namespace {

struct FileName {
    std::size_t start = 0;  // where the final component begins in the path
    std::string_view name;  // empty when the path has no file name
};

FileName final_component(std::string_view path) {
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    const std::size_t slash = trimmed.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = trimmed.substr(start);
    if (name == "." || name == ".." || name == "/") return {start, {}};
    return {start, name};
}

// Length of the stem: the name up to its last dot, unless that dot comes first.
std::size_t stem_length(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

}  // namespace

std::string with_extension(std::string_view path, std::string_view extension) {
    const FileName file = final_component(path);
    if (file.name.empty()) return std::string(path);
    std::string out(path.substr(0, file.start));
    out.append(file.name.substr(0, stem_length(file.name)));
    out += '.';
    out.append(extension);
    return out;
}

std::string display_name(std::string_view path) {
    const FileName file = final_component(path);
    const std::string_view stem = file.name.substr(0, stem_length(file.name));
    if (stem.empty() || find_invalid_utf8(stem) != std::string_view::npos) return "board";
    return std::string(stem);
}

}  // namespace lumo
