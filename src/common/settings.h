#pragma once
// Everything the program takes from its environment, read once at start over
// the defaults chosen at build time, then handed down to the parts that use it.
#include <cstddef>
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
    // What the live server may hold; each bound is on bytes, not items.
    std::string access_token;                 // the token that drives the page; empty: one made at start
    std::size_t request_body_bytes = std::size_t{1} << 30;  // request bodies being read and answered at once
    std::size_t drawing_factor = 64;          // a board's drawing: at most this many times its text ...
    std::size_t drawing_bytes = std::size_t{1} << 30;       // ... and at most this
    std::size_t snippet_bytes = std::size_t{64} << 20;      // snippets waiting for the page
    std::size_t result_bytes = std::size_t{64} << 20;       // results kept for the agent
    std::size_t console_bytes = std::size_t{8} << 20;       // the page's console lines kept
    std::size_t pending_lookups = 1000;       // parts waiting for a lookup worker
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
// cased, empty ones dropped; LUMO_TOKEN when it is made of letters, digits
// and "-._~" only (so that it can stand in an address as it is);
// LUMO_REQUEST_BODIES_MIB, LUMO_DRAWING_MIB, LUMO_SNIPPETS_MIB,
// LUMO_RESULTS_MIB and LUMO_CONSOLE_MIB (mebibytes, up to 1048576),
// LUMO_DRAWING_FACTOR (up to 65536) and LUMO_PENDING_LOOKUPS (up to 1000000)
// when they are plain digits from 1, else their defaults.
Settings settings_from_environment();

}  // namespace lumo
