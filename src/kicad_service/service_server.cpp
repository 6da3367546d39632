/*
 * Runs the HTTP side of the export service with blocking socket calls: one loop accepts
 * connections and hands each to a detached thread, so the io_context is never run. Such a thread
 * reads a request, passes its method, target and body to answer_export and writes the reply back,
 * for as long as keep-alive holds. The threads share the PlotCache, passed by reference, and the
 * count of open connections, which the accept loop raises and the threads lower.
 */
#include "kicad_service/service_server.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include <atomic>
#include <cstdio>
#include <thread>

#include "common/http_limits.h"
#include "kicad_service/export_route.h"

namespace lumo {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr int kMaxConnections = 32;
constexpr int kReadTimeoutSeconds = 60;

std::atomic<int> open_connections{0};

// Reads block at most kReadTimeoutSeconds, so a silent client frees its thread.
void limit_reads(tcp::socket& socket) {
    timeval limit{kReadTimeoutSeconds, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

bool send(tcp::socket& socket, const ExportReply& reply, bool keep_alive) {
    http::response<http::string_body> response{static_cast<http::status>(reply.status), 11};
    response.set(http::field::content_type, reply.content_type);
    response.body() = reply.body;
    response.keep_alive(keep_alive);
    response.prepare_payload();
    beast::error_code ec;
    http::write(socket, response, ec);
    return !ec;
}

// Answers the requests of one connection in turn until it closes.
void serve_connection(tcp::socket socket, PlotCache& cache) {
    limit_reads(socket);
    // Kept across requests: a read may take in the first bytes of the next request, which the next
    // turn must start from.
    beast::flat_buffer buffer;
    for (bool keep_alive = true; keep_alive;) {
        // A parser takes in a single message, so each turn needs a new one.
        http::request_parser<http::string_body> parser;
        parser.body_limit(kRequestBodyLimit);
        beast::error_code ec;
        http::read_header(socket, buffer, parser, ec);
        // A client sending this header may hold its body back until told to go on, so the header
        // is read by itself and the interim reply goes out before the body is read.
        if (!ec && beast::iequals(parser.get()[http::field::expect], "100-continue"))
            http::write(socket, http::response<http::empty_body>{http::status::continue_, 11}, ec);
        if (!ec) http::read(socket, buffer, parser, ec);
        // Either read may report the limit. The connection ends after the 413, as the unread rest
        // of the body would otherwise be taken for the next request.
        if (ec == http::error::body_limit) {
            send(socket, {413, "text/plain", "request body too large\n"}, false);
            break;
        }
        if (ec) break;
        const auto& request = parser.get();
        // The method and target are views into the parser's message, valid only within this turn.
        const auto method = request.method_string();
        const auto target = request.target();
        keep_alive = request.keep_alive();
        const ExportReply reply = answer_export(cache, std::string_view(method.data(), method.size()),
                                                std::string_view(target.data(), target.size()), request.body());
        if (!send(socket, reply, keep_alive)) break;
    }
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    --open_connections;
}

}  // namespace

Status run_kicad_service(PlotCache& cache, const std::string& bind, std::uint16_t port) {
    asio::io_context context;
    tcp::acceptor acceptor(context);
    beast::error_code ec;
    const auto address = asio::ip::make_address(bind, ec);
    const tcp::endpoint endpoint(address, port);
    // Each step runs only if those before it succeeded, so `ec` still holds the first failure for
    // the message.
    if (!ec) acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return Error{"bind " + bind + ":" + std::to_string(port) + ": " + ec.message(), {}};
    // Asked of the socket, since with port 0 the number is known only after binding.
    const unsigned bound = acceptor.local_endpoint().port();
    std::fprintf(stderr, "[lumo-layout-viewer] kicad-service on http://%s:%u (kicad-cli %s)\n", bind.c_str(), bound,
                 cache.cli.version.c_str());
    while (true) {
        tcp::socket socket(context);
        acceptor.accept(socket, ec);
        if (ec) continue;
        // Only this loop raises the count, so it cannot pass the limit between this test and the
        // increment.
        if (open_connections >= kMaxConnections) continue;  // dropped: the socket closes here
        ++open_connections;
        std::thread(serve_connection, std::move(socket), std::ref(cache)).detach();
    }
}

}  // namespace lumo
