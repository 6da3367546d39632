#pragma once
// KiCad's own command-line tool (KiCad 7 and newer): found once, then asked to
// plot a board's layers as SVG in the board's millimetre frame.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/settings.h"

namespace lumo {

struct KicadCli {
    std::string program;  // the path that is run
    std::string version;  // as `kicad-cli version` prints it, e.g. "9.0.8"
    std::chrono::seconds timeout{120};
};

// The executable settings.kicad_cli names when not empty (a bare name is
// looked up on the search path), else "kicad-cli" on settings.search_path;
// empty when there is none. A named tool that is not found means none: the
// search path is then not tried.
std::string locate_kicad_cli(const Settings& settings);

// The located tool when its `version` answer starts with a major version of 7
// or more.
std::optional<KicadCli> find_kicad_cli(const Settings& settings);

// KiCad layer name -> the SVG file kicad-cli wrote for it. Plots `layers` of
// the board in one --mode-multi run inside a private temporary folder that is
// gone when this returns. A layer without a file is left out; a run that
// fails, times out (its process group killed) or writes no file is an error
// carrying kicad-cli's message.
Result<std::map<std::string, std::string>> plot_layers(const KicadCli& cli, std::string_view board_text,
                                                        const std::vector<std::string_view>& layers);

}  // namespace lumo
