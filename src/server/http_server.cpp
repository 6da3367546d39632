/*
 * Opens the listener, runs the event loop on the calling thread, and tells the forwarding agent
 * when serving starts and ends. accept_next arms itself again after each accepted client; at the
 * connection cap or after an error it stops, and resume_accepting or the retry timer sets it going
 * again. The connection count and the pause flag need no lock because the handlers run on the one
 * thread inside context.run().
 */
#include "server/http_server.h"

#include <sys/resource.h>

#include <boost/asio.hpp>

#include <cstdio>
#include <thread>

#include "server/http_session.h"
#include "server/port_forward.h"

namespace lumo {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

void accept_next(ServerCore& server);

// A failed accept (out of file descriptors, say) leaves the client in the
// backlog: log it, wait a moment, and try again.
void pause_accepting(ServerCore& server, const boost::system::error_code& ec) {
    std::fprintf(stderr, "[lumo-layout-viewer] accept failed: %s; retrying\n", ec.message().c_str());
    server.accept_pause.expires_after(server.limits.accept_retry);
    // A cancelled wait reports an error and must not start accepting again.
    server.accept_pause.async_wait([&server](const boost::system::error_code& waited) {
        if (!waited) accept_next(server);
    });
}

// At the connection cap the listener stops accepting; a closing connection
// starts it again.
void accept_next(ServerCore& server) {
    if (server.open_connections >= server.limits.max_connections) {
        server.accepting_paused = true;
        return;
    }
    server.acceptor.async_accept([&server](const boost::system::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) return pause_accepting(server, ec);
        // The session counts itself before this call returns, so the accept_next below sees the
        // new total: with a cap of 64, the 64th client pauses accepting.
        start_session(server, std::move(socket));
        accept_next(server);
    });
}

void resume_accepting(ServerCore& server) {
    // The flag keeps a single accept pending; without it, each closing connection would arm one
    // more.
    if (!server.accepting_paused || server.open_connections >= server.limits.max_connections) return;
    server.accepting_paused = false;
    accept_next(server);
}

// Every connection is a file descriptor: allow as many as the hard limit does.
void raise_file_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

Status listen(ServerCore& server, const ServeSetup& setup) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(setup.bind, ec);
    if (ec) return Error{"bind address " + setup.bind + ": " + ec.message(), {}};
    const tcp::endpoint endpoint(address, setup.port);
    server.acceptor.open(endpoint.protocol(), ec);
    // Must be set before bind to have effect; it lets a restarted server bind while old
    // connections are still in TIME_WAIT. Each step is skipped once ec is set, so the first
    // failure is the one reported.
    if (!ec) server.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) server.acceptor.bind(endpoint, ec);
    if (!ec) server.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return Error{"bind " + std::to_string(setup.port) + ": " + ec.message(), {}};
    return std::nullopt;
}

// The address to reach the server at: loopback when it listens everywhere.
std::string url_host(const asio::ip::address& bound) {
    if (bound.is_unspecified()) return bound.is_v6() ? "[::1]" : "127.0.0.1";
    // A URL needs brackets around an IPv6 address, or its colons would be confused with the one
    // before the port.
    return bound.is_v6() ? "[" + bound.to_string() + "]" : bound.to_string();
}

}  // namespace

Status run_server(ServerStores& stores, const ServeSetup& setup) {
    raise_file_limit();
    ServerCore server{.stores = stores, .limits = setup.limits};
    server.connection_closed = resume_accepting;
    if (auto failed = listen(server, setup)) return failed;
    const tcp::endpoint local = server.acceptor.local_endpoint();
    const std::uint16_t bound = local.port();
    std::fprintf(stderr, "[lumo-layout-viewer] serving on http://%s:%u (drawing: %s)\n", url_host(local.address()).c_str(),
                 static_cast<unsigned>(bound), describe_drawing_source(stores.drawing).c_str());
    std::fprintf(stderr, "[lumo-layout-viewer] listening on %s port %u\n", local.address().to_string().c_str(),
                 static_cast<unsigned>(bound));
    const std::string& agent_host = stores.settings.port_forward_host;
    const std::uint16_t agent_port = stores.settings.port_forward_port;
    // Name lookup and connecting can block, so they run beside the loop. The thread is detached
    // and may outlive this call, hence the captured copies.
    std::thread([agent_host, agent_port, bound] { send_port_forward(agent_host, agent_port, register_body(bound)); })
        .detach();
    // Armed before run(), which would return at once if the context had no work.
    accept_next(server);
    server.context.run();
    // Reached once a session has stopped the loop after its shutdown reply; sent on this thread,
    // so the function returns only after the attempt ends.
    send_port_forward(agent_host, agent_port, unregister_body(bound));
    boost::system::error_code ignored;
    server.acceptor.close(ignored);
    return std::nullopt;
}

}  // namespace lumo
