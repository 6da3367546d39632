#pragma once
// The live server: listens on the given address, answers requests on one
// serving thread (a board load on a thread of its own), announces its port
// to the host's forwarding agent, and stops after POST /shutdown, SIGTERM or
// SIGINT, ending the part tools still running.
#include <cstdint>
#include <string>

#include "common/error.h"
#include "http/http_server.h"
#include "server/server_stores.h"

namespace lumo {

struct ServeSetup {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 8784;
    ServerLimits limits{};
    bool token_required = false;  // the routes that drive the page need stores.access.token
};

// Serves `stores` (which must outlive the background threads requests start:
// see lasting_server_stores) and announces the port to the agent named in
// stores.settings. Returns only when the server has stopped; fails only when
// it cannot listen ("bind {port}: {reason}", or "bind address {text}: {reason}"
// for an address it cannot read). With port 0 the system
// picks one, and that port is the one printed and announced.
Status run_server(ServerStores& stores, const ServeSetup& setup);

}  // namespace lumo
