#include "server/http_session.h"

#include <boost/beast.hpp>

#include <chrono>
#include <memory>
#include <optional>

#include "server/request_answer.h"

namespace lumo {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// One connection: reads requests one after another and answers each on the
// serving thread. Every wait has a deadline from the server's limits, so a
// client that stalls loses its connection rather than holding it.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, ServerCore& server) : stream_(std::move(socket)), server_(server) {
        ++server_.open_connections;
    }
    ~Session() {
        --server_.open_connections;
        if (!server_.stopping && server_.connection_closed) server_.connection_closed(server_);
    }

    void start() { read_header(); }

private:
    beast::tcp_stream stream_;
    ServerCore& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::optional<http::response_serializer<http::string_body>> serializer_;
    Clock::time_point body_start_;
    std::uint64_t body_received_ = 0;
    bool keep_alive_ = false;

    const ServerLimits& limits() const { return server_.limits; }

    // Between requests of a kept-alive connection: the next one must start
    // within the idle time, then its head comes within the head time.
    void await_next_request() {
        if (buffer_.size() > 0) return read_header();
        stream_.expires_after(limits().idle_time);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return self->close();
            self->buffer_.commit(n);
            self->read_header();
        });
    }

    void read_header() {
        parser_.emplace();
        parser_->body_limit(kRequestBodyLimit);
        stream_.expires_after(limits().head_time);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
    }

    void on_header(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse_large_body();
        if (ec) return close();
        const auto& request = parser_->get();
        if (auto refused = refuse_request_head(server_.stores, request)) return answer(std::move(*refused), false);
        body_start_ = Clock::now();
        body_received_ = 0;
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
            stream_.expires_after(limits().write_stall);
            http::async_write(stream_, *proceed, [self = shared_from_this(), proceed](beast::error_code ec, std::size_t) {
                if (ec) return self->close();
                self->read_body();
            });
            return;
        }
        read_body();
    }

    // The body must keep up the minimum rate once the grace period is over:
    // each read has until the time by which the bytes so far were due.
    void read_body() {
        if (parser_->is_done()) return on_request();
        const std::size_t rate = limits().body_bytes_per_second;
        if (rate == 0) stream_.expires_never();
        else stream_.expires_at(body_start_ + limits().body_grace +
                                std::chrono::milliseconds(body_received_ * 1000 / rate));
        http::async_read_some(stream_, buffer_, *parser_,
                              [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                  if (ec == http::error::body_limit) return self->refuse_large_body();
                                  if (ec) return self->close();
                                  self->body_received_ += n;
                                  self->read_body();
                              });
    }

    void on_request() {
        const auto& request = parser_->get();
        const bool shutdown = asks_shutdown(request);
        Response reply = answer_request(server_.stores, request);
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
        keep_alive_ = keep_alive;
        serializer_.emplace(response_);
        write_some();
    }

    // Writes in pieces, each given the stall time: a slow reader keeps its
    // connection as long as bytes move.
    void write_some() {
        stream_.expires_after(limits().write_stall);
        http::async_write_some(stream_, *serializer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec && !self->serializer_->is_done()) return self->write_some();
            self->on_written(ec);
        });
    }

    void on_written(beast::error_code ec) {
        if (server_.stopping) {
            close();
            server_.context.stop();  // the reply to /shutdown is out: end the loop
            return;
        }
        if (ec || !keep_alive_) return close();
        await_next_request();
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }
};

}  // namespace

void start_session(ServerCore& server, tcp::socket socket) {
    std::make_shared<Session>(std::move(socket), server)->start();
}

}  // namespace lumo
