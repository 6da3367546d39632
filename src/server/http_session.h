#pragma once
// One client connection of the live server, and the listening state the
// connections share, all used on the serving thread only.
#include <cstddef>
#include <utility>  // std::exchange, which boost/asio uses without including it

#include <boost/asio.hpp>

#include "server/http_server.h"
#include "server/server_stores.h"

namespace lumo {

// The counters come before the context: connections still pending when the
// context is torn down end then, and update them on their way out.
struct ServerCore {
    ServerStores& stores;
    ServerLimits limits;
    std::size_t open_connections = 0;
    bool accepting_paused = false;  // at the connection cap: new clients wait in the backlog
    bool stopping = false;          // /shutdown answered: the loop ends after its reply
    void (*connection_closed)(ServerCore&) = nullptr;  // called as each connection ends
    boost::asio::io_context context{};
    boost::asio::ip::tcp::acceptor acceptor{context};
    boost::asio::steady_timer accept_pause{context};
};

// Reads requests on `socket` one after another, within server.limits, and
// answers each through the route table.
void start_session(ServerCore& server, boost::asio::ip::tcp::socket socket);

}  // namespace lumo
