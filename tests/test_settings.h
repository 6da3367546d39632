#pragma once
// Settings for in-process tests: the export service and the forwarding agent
// at closed loopback ports (drawings are self-rendered at once, nothing is
// announced), wiki links under https://wiki.test/, part tools capped at 5 s.
#include "common/settings.h"

namespace lumo::testing {

inline Settings test_settings() {
    Settings settings;
    settings.service_url = "http://127.0.0.1:1";
    settings.port_forward_host = "127.0.0.1";
    settings.port_forward_port = 1;
    settings.wiki_base = "https://wiki.test/";
    settings.tool_timeout_cap_seconds = 5;
    return settings;
}

}  // namespace lumo::testing
