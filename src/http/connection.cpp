#include "http/connection.h"

namespace lumo {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

Response too_large() { return Response{413, "application/json", R"({"error":"request body too large"})"}; }

Response too_busy() {
    return Response{503, "application/json", R"({"error":"too many request bodies are being read; try again later"})"};
}

}  // namespace

ServingState::ServingState(const HttpService& served, const ServerLimits& bounds)
    : service(served), limits(bounds), budget(std::make_shared<BodyBudget>(bounds.bodies_in_flight)),
      line(std::make_shared<AnswerLine>()) {
    line->context = &context;
}

void ServingState::forget(Connection& connection) {
    const auto found = open.find(&connection);
    if (found == open.end()) return;
    const auto count = per_address.find(connection.from());
    if (count != per_address.end() && --count->second == 0) per_address.erase(count);
    open.erase(found);
}

Connection::Connection(ServingState& state, tcp::socket socket, asio::ip::address from)
    : state_(state), stream_(std::move(socket)), from_(std::move(from)) {}

void Connection::close() {
    if (closed_) return;
    const auto self = shared_from_this();  // forget() may drop the last other owner
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
    state_.forget(*this);
}

// The whole head must come within the request time of the connection's
// opening or of its last answer, however it trickles in.
void Connection::await_request() {
    parser_.emplace();
    parser_->body_limit(state_.limits.body_limit);
    stream_.expires_after(state_.limits.request_time);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_head(ec); });
}

void Connection::on_head(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse(too_large());
    if (ec || closed_) return close();
    last_activity_ = Clock::now();
    if (state_.service.check_head)
        if (auto refused = state_.service.check_head(parser_->get())) return refuse(std::move(*refused));
    share_.emplace(state_.budget);
    if (!share_->grow_to(parser_->content_length().value_or(0))) return refuse(too_busy());
    rate_.emplace(last_activity_, state_.limits.body_window, state_.limits.body_bytes_per_window);
    if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return read_body();
    auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, parser_->get().version());
    stream_.expires_after(state_.limits.write_stall);
    http::async_write(stream_, *proceed, [self = shared_from_this(), proceed](beast::error_code ec, std::size_t) {
        if (ec || self->closed_) return self->close();
        self->read_body();
    });
}

// Each read may wait until the body would break its rule.
void Connection::read_body() {
    if (parser_->is_done()) return hand_over();
    const auto deadline = rate_->deadline();
    if (deadline == Clock::time_point::max()) stream_.expires_never();
    else stream_.expires_at(deadline);
    http::async_read_some(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (!ec) self->rate_->add(Clock::now(), n);
        self->on_body(ec);
    });
}

void Connection::on_body(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse(too_large());
    if (ec || closed_) return close();
    last_activity_ = Clock::now();
    if (!share_->grow_to(parser_->get().body().size())) return refuse(too_busy());  // a body without a length
    read_body();
}

void Connection::hand_over() {
    awaiting_ = true;
    keep_alive_ = parser_->get().keep_alive();
    stream_.expires_never();  // no read is under way while the answer is made
    HttpRequest request = parser_->release();
    parser_.reset();
    state_.service.answer(std::move(request), reply_here());
}

// The answer goes to the serving thread, to this connection if it is still
// open then; the body's share of the budget is given back once the request
// and this reply are gone.
Reply Connection::reply_here() {
    auto line = state_.line;
    std::weak_ptr<Connection> to = weak_from_this();
    auto share = std::make_shared<BodyShare>(std::move(*share_));
    share_.reset();
    return [line, to, share](Response reply) {
        std::lock_guard guard(line->lock);
        if (!line->context) return;
        asio::post(*line->context, [to, reply = std::move(reply)]() mutable {
            if (const auto connection = to.lock()) connection->answer(std::move(reply));
        });
    };
}

// An answer to a request that is not read on: the connection closes after it.
void Connection::refuse(Response reply) {
    keep_alive_ = false;
    answer(std::move(reply));
}

void Connection::answer(Response reply) {
    if (closed_) return;
    awaiting_ = false;
    response_body_ = reply.shared_body ? std::move(reply.shared_body)
                                       : std::make_shared<const std::string>(std::move(reply.body));
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(reply.status));
    response_.set(http::field::content_type, reply.content_type);
    for (const auto& [name, value] : reply.headers) response_.insert(name, value);
    response_.body() = Body::value_type(response_body_->data(), response_body_->size());
    stop_after_ = reply.stop_after;
    keep_alive_ = keep_alive_ && !stop_after_;
    response_.keep_alive(keep_alive_);
    response_.prepare_payload();
    serializer_.emplace(response_);
    write_some();
}

// Written in pieces, each given the stall time: a slow reader keeps its
// connection as long as bytes move.
void Connection::write_some() {
    stream_.expires_after(state_.limits.write_stall);
    http::async_write_some(stream_, *serializer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec || self->closed_) return self->on_written(ec ? ec : asio::error::operation_aborted);
        self->last_activity_ = Clock::now();
        if (!self->serializer_->is_done()) return self->write_some();
        self->on_written(ec);
    });
}

void Connection::on_written(beast::error_code ec) {
    serializer_.reset();
    response_body_.reset();  // a shared text is not held past its answer
    if (stop_after_) {
        close();
        state_.stop();
        return;
    }
    if (ec || !keep_alive_) return close();
    await_request();
}

}  // namespace lumo
