/*
 * Binds one address, admits connections within the limits and runs them all on one event loop.
 * serve_http sets up the shared ServingState and starts accept_next, whose handler admits the new
 * socket and then asks for the next, so at most one accept is pending. The handlers refer to that
 * state, which lives in serve_http's frame until context.run() has returned. Connections are kept
 * in state.open and counted by address in state.per_address; admit adds to both once make_room has
 * agreed.
 */
#include "http/http_server.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <vector>

#include "http/connection.h"

namespace lumo {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

void accept_next(ServingState& state);

// A failed accept (out of file descriptors, say) leaves the client in the
// backlog: log it, wait a moment, and try again.
void pause_accepting(ServingState& state, const boost::system::error_code& ec) {
    std::fprintf(stderr, "[lumo-layout-viewer] accept failed: %s; retrying\n", ec.message().c_str());
    state.accept_pause.expires_after(state.limits.accept_retry);
    state.accept_pause.async_wait([&state](const boost::system::error_code& waited) {
        if (!waited) accept_next(state);
    });
}

// The open connection (from `from` only, when given) that has done nothing
// for the longest, among those not waiting for their answer.
Connection* idlest(const ServingState& state, const asio::ip::address* from) {
    Connection* found = nullptr;
    for (const auto& [key, connection] : state.open) {
        if (connection->awaiting_answer() || (from && connection->from() != *from)) continue;
        // Only a strictly older one replaces the find, so on a tie the first one met stays; null
        // comes back when every candidate is waiting for its answer.
        if (!found || connection->last_activity() < found->last_activity()) found = key;
    }
    return found;
}

// Closes the idlest connections that stand in the way of one more from
// `from`; false when every one in the way is waiting for its answer.
bool make_room(ServingState& state, const asio::ip::address& from) {
    const auto count = state.per_address.find(from);
    // With per_address at 16, a 17th connection from one address finds a count of 16 and costs
    // that address its own idlest one. The total is looked at afterwards, since this close may
    // already have made the place needed.
    if (count != state.per_address.end() && count->second >= state.limits.per_address) {
        Connection* victim = idlest(state, &from);
        if (!victim) return false;
        victim->close();
    }
    if (state.open.size() >= state.limits.max_connections) {
        Connection* victim = idlest(state, nullptr);
        if (!victim) return false;
        victim->close();
    }
    return true;
}

void admit(ServingState& state, tcp::socket socket) {
    boost::system::error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec || !make_room(state, peer.address())) return;  // the socket closes here
    auto connection = std::make_shared<Connection>(state, std::move(socket), peer.address());
    // Registered before it starts, so that whatever start() sets off finds the connection already
    // in both tables.
    state.open.emplace(connection.get(), connection);
    ++state.per_address[peer.address()];
    connection->start();
}

void accept_next(ServingState& state) {
    state.acceptor.async_accept([&state](const boost::system::error_code& ec, tcp::socket socket) {
        // An aborted accept ends the chain; after any other failure the timer carries it on.
        if (ec == asio::error::operation_aborted) return;
        if (ec) return pause_accepting(state, ec);
        admit(state, std::move(socket));
        accept_next(state);
    });
}

void raise_file_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

Status listen(ServingState& state, const ListenSetup& setup) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(setup.bind, ec);
    if (ec) return Error{"bind address " + setup.bind + ": " + ec.message(), {}};
    const tcp::endpoint endpoint(address, setup.port);
    state.acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if those before it succeeded, so ec keeps the first failure; address
    // reuse has to be set before bind to count.
    if (!ec) state.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) state.acceptor.bind(endpoint, ec);
    if (!ec) state.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return Error{"bind " + std::to_string(setup.port) + ": " + ec.message(), {}};
    return std::nullopt;
}

}  // namespace

Status serve_http(const ListenSetup& setup, const HttpService& service,
                  const std::function<void(const tcp::endpoint&)>& listening) {
    raise_file_limit();
    ServingState state(service, setup.limits);
    if (auto failed = listen(state, setup)) return failed;
    state.signals.add(SIGTERM);
    state.signals.add(SIGINT);
    state.signals.async_wait([&state](const boost::system::error_code& ec, int) {
        if (!ec) state.stop();
    });
    // Asked of the socket, so a setup.port of 0 is reported as the port picked; clients that
    // connect before the first accept wait in the backlog.
    listening(state.acceptor.local_endpoint());
    accept_next(state);
    state.context.run();
    {
        // A Reply may be called on any thread, so the pointer is cleared under the lock, before
        // the context goes away with state at the return.
        std::lock_guard guard(state.line->lock);
        state.line->context = nullptr;  // answers still being made go nowhere
    }
    // The closing loop walks a copy, so that entries leaving state.open meanwhile cannot upset it.
    std::vector<std::shared_ptr<Connection>> left;
    for (const auto& [key, connection] : state.open) left.push_back(connection);
    for (const auto& connection : left) connection->close();
    boost::system::error_code ignored;
    state.acceptor.close(ignored);
    state.signals.cancel(ignored);
    return std::nullopt;
}

}  // namespace lumo
