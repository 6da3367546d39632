#pragma once
// Everything the program takes from its environment, read once at start over
// the defaults chosen at build time, then handed down to the parts that use it.
#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

struct Settings {
    std::string service_url;                  // KiCad export service base, no trailing slash
    std::string port_forward_host;            // the host's port-forwarding agent
    std::uint16_t port_forward_port = 47084;
    std::string wiki_base;                    // start of every wiki link
    int tool_timeout_cap_seconds = 0;         // above 0: the most any part tool may take
    std::vector<std::string> allowed_hosts;   // host names the live server answers besides localhost, lower case
};

// KICAD_SERVICE_API when set and valid UTF-8 (even when empty), else the
// build default, trailing slashes removed; LUMO_PORT_FORWARD_HOST and
// LUMO_WIKI_BASE when set and not empty, else the build defaults;
// LUMO_PORT_FORWARD_PORT when it is a port number from 1 to 65535, else 47084;
// LUMO_TOOL_TIMEOUT_SECONDS read like atoi, 0 (no cap) when not positive;
// LUMO_ALLOWED_HOSTS split at commas, each name trimmed of spaces and lower
// cased, empty ones dropped.
Settings settings_from_environment();

}  // namespace lumo
