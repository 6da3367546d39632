#pragma once
// The live server: listens on the given address, answers requests one at a
// time on the calling thread, announces its port to the host's forwarding
// agent, and stops after POST /shutdown.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error.h"
#include "server/server_stores.h"

namespace lumo {

// What one client may take from the server: time for a request head, a
// minimum body rate after a grace period, idle keep-alive time, time for a
// write to make progress, connections at once (more wait in the backlog), and
// the pause before accepting again after an accept error.
struct ServerLimits {
    std::chrono::milliseconds head_time{10'000};
    std::chrono::milliseconds body_grace{10'000};
    std::size_t body_bytes_per_second = 64 * 1024;
    std::chrono::milliseconds idle_time{30'000};
    std::chrono::milliseconds write_stall{30'000};
    std::size_t max_connections = 64;
    std::chrono::milliseconds accept_retry{250};
};

struct ServeSetup {
    std::string bind = "0.0.0.0";  // every IPv4 interface, for the forwarding agent
    std::uint16_t port = 8784;
    ServerLimits limits{};
};

// Serves `stores` (which must outlive the background threads requests start:
// see lasting_server_stores) and announces the port to the agent named in
// stores.settings. Returns only when the server has stopped; fails only when
// it cannot listen ("bind {port}: {reason}", or "bind address {text}: {reason}"
// for an address it cannot read). With port 0 the system
// picks one, and that port is the one printed and announced.
Status run_server(ServerStores& stores, const ServeSetup& setup);

}  // namespace lumo
