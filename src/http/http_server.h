#pragma once
// The HTTP/1.1 server both of the program's services run on (the live
// server and kicad-service): one serving thread, deadlines on every wait,
// bounds on connections and on the request bodies held, answers given now or
// later from any thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include "common/error.h"
#include "common/http_limits.h"
#include "http/response.h"

namespace lumo {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using RequestHead = boost::beast::http::request_header<>;

// What one client may take from the server. A connection must bring a whole
// request head within `request_time` of opening or of its last answer; a body
// must bring `body_bytes_per_window` in every `body_window` after its first;
// a write must make progress within `write_stall`. At `max_connections` (or
// `per_address` from one address) the idlest connection makes room for a new
// one. Bodies over `body_limit` get 413; past `bodies_in_flight` bytes of
// bodies held at once, a new one gets 503. An accept that fails is tried
// again after `accept_retry`.
struct ServerLimits {
    std::chrono::milliseconds request_time{10'000};
    std::chrono::milliseconds body_window{10'000};
    std::uint64_t body_bytes_per_window = 64 * 1024;
    std::chrono::milliseconds write_stall{30'000};
    std::size_t max_connections = 64;
    std::size_t per_address = 16;
    std::uint64_t body_limit = kRequestBodyLimit;
    std::uint64_t bodies_in_flight = std::uint64_t{1} << 30;
    std::chrono::milliseconds accept_retry{250};
};

// Takes a request's answer once, on any thread, now or later; a connection
// whose answer never comes is closed with the server.
using Reply = std::function<void(Response)>;

struct HttpService {
    // An answer that refuses a request on its head alone (its body is then
    // never read); nothing to go on. Runs on the serving thread.
    std::function<std::optional<Response>(const RequestHead&)> check_head = {};
    // Answers a whole request through `reply`. Runs on the serving thread,
    // so work that takes long belongs on a thread of its own.
    std::function<void(HttpRequest request, Reply reply)> answer;
};

struct ListenSetup {
    std::string bind;
    std::uint16_t port = 0;  // 0: the system picks one
    ServerLimits limits{};
};

// Listens on setup.bind and setup.port ("bind address {text}: {reason}" for
// an address it cannot read, "bind {port}: {reason}" when it cannot listen),
// calls `listening` with the address bound, and serves until an answer with
// stop_after has been sent or the process is sent SIGTERM or SIGINT. Raises
// the soft limit of open files to the hard one first: every connection is one.
Status serve_http(const ListenSetup& setup, const HttpService& service,
                  const std::function<void(const boost::asio::ip::tcp::endpoint&)>& listening);

}  // namespace lumo
