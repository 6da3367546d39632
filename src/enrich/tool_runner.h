#pragma once
// Runs an outside command-line tool and reads its JSON output.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumo {

// Runs `program` (found on PATH) with `arguments` as separate words, never
// through a shell, with empty standard input. Its standard output (as valid
// UTF-8) when it exits with status 0 within `timeout_seconds`; nothing
// otherwise. A tool still running at the time-out, or printing more than
// 16 MiB, is killed with its process group, so stuck tools cannot pile up;
// what it left running when it exited is killed too.
std::optional<std::string> run_tool(const std::string& program, const std::vector<std::string>& arguments,
                                    int timeout_seconds);

// The one JSON document that starts at the first "{" or "[" of `text` and is
// followed by nothing but white space; nothing otherwise.
std::optional<nlohmann::json> extract_json(const std::string& text);

}  // namespace lumo
