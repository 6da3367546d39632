/*
 * Decides from the text alone whether a board can be read, returning nothing for yes and an error
 * for no. The opening keyword is checked first, then the version number, and only without a
 * version do block names decide.
 */
#include "pcb_read/board_format.h"

#include <charconv>
#include <string>

#include "pcb_read/block_fields.h"

namespace lumo {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's (version N) near its start, or -1 when there is none.
long format_version(std::string_view text) {
    const std::string_view head = text.substr(0, 4096);
    const std::size_t at = head.find("(version");
    if (at == std::string_view::npos) return -1;
    const std::size_t digits = head.find_first_not_of(kWhiteSpace, at + 8);
    if (digits == std::string_view::npos) return -1;
    long version = -1;
    // A failed parse, from a missing or overflowing number, leaves version at -1, so it counts as
    // absent.
    std::from_chars(head.data() + digits, head.data() + head.size(), version);
    return version;
}

}  // namespace

Status check_board_format(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::size_t start = text.find_first_not_of(kWhiteSpace);
    const std::string_view body = start == std::string_view::npos ? std::string_view() : text.substr(start);
    // The keyword is 10 characters long, so this takes the one after it: "(kicad_pcb_x" gives "_"
    // and is refused, while text ending there passes.
    const std::string_view after = body.starts_with("(kicad_pcb") ? body.substr(10, 1) : "x";
    const bool board = after.empty() || after.find_first_of(" \t\n\v\f\r()") == 0;
    if (!board) return Error{"not a KiCad board: the file does not start with \"(kicad_pcb\"", {}};
    const long version = format_version(body);
    // 20211013 is refused and 20211014 accepted; a file with no version and neither block name is
    // accepted.
    const bool kicad5 = version >= 0 ? version < kFirstKiCad6Version
                                     : contains(body, "(module ") && !contains(body, "(footprint ");
    if (!kicad5) return std::nullopt;
    const std::string format = version >= 0 ? " (file format " + std::to_string(version) + ")" : "";
    return Error{"a KiCad 5 board" + format + ": open it in KiCad 6 or newer and save it, then try again", {}};
}

}  // namespace lumo
