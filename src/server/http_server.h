#pragma once
// The live server: listens on every IPv4 interface, answers requests one at a
// time on the calling thread, announces its port to the host's forwarding
// agent, and stops after POST /shutdown.
#include <cstdint>

#include "common/error.h"
#include "server/server_stores.h"

namespace lumo {

// Serves `stores` (which must outlive the background threads requests start:
// see lasting_server_stores) and announces the port to the agent named in
// stores.settings. Returns only when the server has stopped; fails only when
// it cannot listen ("bind {port}: {reason}"). With port 0 the system picks
// one, and that port is the one printed and announced.
Status run_server(ServerStores& stores, std::uint16_t port);

}  // namespace lumo
