/*
 * Turns a tool's run into either its cleaned output or nothing, and pulls a JSON value out of such
 * text, reporting failure as an empty optional.
 */
#include "enrich/tool_runner.h"

#include "common/child_process.h"
#include "common/file_io.h"
#include "enrich/part_tools.h"

namespace lumo {

std::optional<std::string> run_tool(const std::string& program, const std::vector<std::string>& arguments,
                                    int timeout_seconds) {
    ChildOptions options{.arguments = {program}, .keep_err = false, .output_limit = kToolOutputLimit};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    const ChildResult run = run_part_tool(options, std::chrono::seconds(timeout_seconds));
    if (run.end != ChildEnd::exited || run.code != 0) return std::nullopt;
    return to_valid_utf8(run.out);
}

std::optional<nlohmann::json> extract_json(const std::string& text) {
    const std::size_t start = text.find_first_of("{[");
    if (start == std::string::npos) return std::nullopt;
    // The false turns off exceptions, so bad input gives a discarded value. Parsing runs to the
    // end of the text: `log [1] done` starts at "[" and fails on "done".
    auto value = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace lumo
