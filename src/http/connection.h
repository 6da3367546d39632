#pragma once
// One client connection of the HTTP server, and the serving state all of a
// server's connections share; both live on the serving thread.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>  // std::exchange, which boost/asio uses without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>

#include "http/body_budget.h"
#include "http/body_rate.h"
#include "http/http_server.h"

namespace lumo {

class Connection;

// How answers given on other threads reach the serving thread: its context,
// or none once the server has stopped (answers then go nowhere).
struct AnswerLine {
    std::mutex lock;
    boost::asio::io_context* context = nullptr;
};

// The context comes first, so that it goes last: connections that still have
// work pending in it end when it does, after everything else here.
struct ServingState {
    boost::asio::io_context context{};
    const HttpService& service;
    const ServerLimits limits;
    std::shared_ptr<BodyBudget> budget;
    std::shared_ptr<AnswerLine> line;
    std::unordered_map<Connection*, std::shared_ptr<Connection>> open{};
    std::map<boost::asio::ip::address, std::size_t> per_address{};
    boost::asio::ip::tcp::acceptor acceptor{context};
    boost::asio::steady_timer accept_pause{context};
    boost::asio::signal_set signals{context};

    ServingState(const HttpService& served, const ServerLimits& bounds);
    void forget(Connection& connection);
    void stop() { context.stop(); }
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Clock = std::chrono::steady_clock;

    Connection(ServingState& state, boost::asio::ip::tcp::socket socket, boost::asio::ip::address from);

    void start() { await_request(); }
    // Ends the connection at once; pending reads and writes then end too.
    void close();
    // Sends the answer to the request handed over (nothing once closed).
    void answer(Response reply);

    bool awaiting_answer() const { return awaiting_; }
    Clock::time_point last_activity() const { return last_activity_; }
    const boost::asio::ip::address& from() const { return from_; }

private:
    using Body = boost::beast::http::span_body<const char>;

    ServingState& state_;
    boost::beast::tcp_stream stream_;
    boost::asio::ip::address from_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<BodyRate> rate_;
    std::optional<BodyShare> share_;
    boost::beast::http::response<Body> response_;
    std::shared_ptr<const std::string> response_body_;
    std::optional<boost::beast::http::response_serializer<Body>> serializer_;
    Clock::time_point last_activity_ = Clock::now();
    bool keep_alive_ = false;
    bool awaiting_ = false;
    bool closed_ = false;
    bool stop_after_ = false;

    void await_request();
    void on_head(boost::beast::error_code ec);
    void read_body();
    void on_body(boost::beast::error_code ec);
    void hand_over();
    Reply reply_here();
    void refuse(Response reply);
    void write_some();
    void on_written(boost::beast::error_code ec);
};

}  // namespace lumo
