#pragma once
// Everything the program takes from its environment, read once at start over
// the defaults chosen at build time, then handed down to the parts that use it.
#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

struct Settings {
    std::string service_url;                  // KiCad export service base, no trailing slash; empty: none
    std::string port_forward_host;            // the host's port-forwarding agent
    std::uint16_t port_forward_port = 47084;
    std::string wiki_base;                    // start of every wiki link
    int tool_timeout_cap_seconds = 0;         // above 0: the most any part tool may take
    std::string kicad_cli;                    // the kicad-cli to use; empty: look for it on search_path
    std::string search_path;                  // where programs are looked for (PATH)
    int kicad_cli_timeout_seconds = 120;      // the most one kicad-cli plot may take
    int service_timeout_seconds = 60;         // the most fetching all layers from the service may take
    std::vector<std::string> allowed_hosts;   // host names the live server answers besides localhost, lower case
};

// KICAD_SERVICE_API when set and valid UTF-8 (even when empty), else the
// build default (empty unless the build names a site service), trailing
// slashes removed; KICAD_CLI and PATH as they are (unset: empty);
// LUMO_KICAD_CLI_TIMEOUT_SECONDS and LUMO_SERVICE_TIMEOUT_SECONDS when they
// are plain digits from 1 to 86400, else 120 and 60; LUMO_PORT_FORWARD_HOST and
// LUMO_WIKI_BASE when set and not empty, else the build defaults;
// LUMO_PORT_FORWARD_PORT when it is a port number from 1 to 65535, else 47084;
// LUMO_TOOL_TIMEOUT_SECONDS read like atoi, 0 (no cap) when not positive;
// LUMO_ALLOWED_HOSTS split at commas, each name trimmed of spaces and lower
// cased, empty ones dropped.
Settings settings_from_environment();

}  // namespace lumo
