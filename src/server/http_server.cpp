#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "common/file_io.h"
#include "server/port_forward.h"
#include "server/routes.h"
#include "server/server_stores.h"

namespace lumo {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Board texts can be tens of megabytes; past this a request is refused with 413.
constexpr std::uint64_t kBodyLimit = 256ull * 1024 * 1024;

struct Server {
    ServerStores& stores;
    asio::io_context context{};  // run by the serving thread only
    tcp::acceptor acceptor{context};
    bool stopping = false;
};

struct Split {
    std::string_view path, query;
};

// Path before the first "?", query up to a second "?".
Split split_target(std::string_view target) {
    const std::size_t first = target.find('?');
    if (first == std::string_view::npos) return {target, {}};
    const std::string_view rest = target.substr(first + 1);
    return {target.substr(0, first), rest.substr(0, rest.find('?'))};
}

// One connection: reads requests one after another and answers each on the
// serving thread.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server& server) : stream_(std::move(socket)), server_(server) {}

    void start() { read_header(); }

private:
    beast::tcp_stream stream_;
    Server& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;

    void read_header() {
        parser_.emplace();
        parser_->body_limit(kBodyLimit);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
    }

    void on_header(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse_large_body();
        if (ec) return close();
        const auto& request = parser_->get();
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
            http::async_write(stream_, *proceed, [self = shared_from_this(), proceed](beast::error_code ec, std::size_t) {
                if (ec) return self->close();
                self->read_body();
            });
            return;
        }
        read_body();
    }

    void read_body() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_request(ec); });
    }

    void on_request(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse_large_body();
        if (ec) return close();
        const auto& request = parser_->get();
        const auto method_text = request.method_string();
        const auto target = request.target();
        const std::string_view method(method_text.data(), method_text.size());
        const Split url = split_target(std::string_view(target.data(), target.size()));
        const std::string& raw = request.body();
        const std::string_view body = find_invalid_utf8(raw) == std::string_view::npos ? std::string_view(raw) : "";
        const bool shutdown = method == "POST" && url.path == "/shutdown";
        Response reply = route_request(server_.stores, method, url.path, url.query, body);
        if (shutdown) server_.stopping = true;
        answer(std::move(reply), request.keep_alive() && !shutdown);
    }

    // The body is over the limit: say so rather than read it, then close.
    void refuse_large_body() { answer(Response{413, "application/json", R"({"error":"request body too large"})"}, false); }

    void answer(Response reply, bool keep_alive) {
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(reply.status));
        response_.set(http::field::content_type, reply.content_type);
        response_.body() = std::move(reply.body);
        response_.keep_alive(keep_alive);
        response_.prepare_payload();
        http::async_write(stream_, response_, [self = shared_from_this(), keep_alive](beast::error_code ec, std::size_t) {
            if (self->server_.stopping) {
                self->close();
                self->server_.context.stop();  // the reply to /shutdown is out: end the loop
                return;
            }
            if (ec || !keep_alive) return self->close();
            self->read_header();
        });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }
};

void accept_next(Server& server) {
    server.acceptor.async_accept([&server](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec != asio::error::operation_aborted) server.context.stop();  // the listener broke: stop serving
            return;
        }
        std::make_shared<Session>(std::move(socket), server)->start();
        accept_next(server);
    });
}

Status listen(Server& server, std::uint16_t port) {
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
    server.acceptor.open(endpoint.protocol(), ec);
    if (!ec) server.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) server.acceptor.bind(endpoint, ec);
    if (!ec) server.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return Error{"bind " + std::to_string(port) + ": " + ec.message(), {}};
    return std::nullopt;
}

}  // namespace

Status run_server(ServerStores& stores, std::uint16_t port) {
    Server server{stores};
    if (auto failed = listen(server, port)) return failed;
    const std::uint16_t bound = server.acceptor.local_endpoint().port();
    std::fprintf(stderr, "[lumo-layout-viewer] serving on http://127.0.0.1:%u (drawing: %s)\n",
                 static_cast<unsigned>(bound), describe_drawing_source(stores.drawing).c_str());
    const std::string& agent_host = stores.settings.port_forward_host;
    const std::uint16_t agent_port = stores.settings.port_forward_port;
    std::thread([agent_host, agent_port, bound] { send_port_forward(agent_host, agent_port, register_body(bound)); })
        .detach();
    accept_next(server);
    server.context.run();
    send_port_forward(agent_host, agent_port, unregister_body(bound));
    beast::error_code ignored;
    server.acceptor.close(ignored);
    return std::nullopt;
}

}  // namespace lumo
