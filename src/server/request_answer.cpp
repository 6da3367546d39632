#include "server/request_answer.h"

#include "common/file_io.h"
#include "server/request_guard.h"

namespace lumo {
namespace {

namespace http = boost::beast::http;

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

RequestTarget split_target(std::string_view target) {
    const std::size_t first = target.find('?');
    if (first == std::string_view::npos) return {target, {}};
    const std::string_view rest = target.substr(first + 1);
    // "/a?x=1?y" gives path "/a" and query "x=1"; without a second "?" the whole rest is the
    // query.
    return {target.substr(0, first), rest.substr(0, rest.find('?'))};
}

std::optional<Response> refuse_request_head(const ServerStores& stores, const http::request_header<>& head) {
    const auto field = [&head](http::field name) -> std::optional<std::string_view> {
        const auto found = head.find(name);
        return found == head.end() ? std::nullopt : std::optional<std::string_view>(view(found->value()));
    };
    const std::string_view path = split_target(view(head.target())).path;
    if (auto refused = refuse_foreign_request(view(head.method_string()), path, view(head[http::field::host]),
                                              field(http::field::origin), stores.settings.allowed_hosts))
        return refused;
    return refuse_without_token(path, field(http::field::authorization), field(http::field::cookie), stores.access);
}

namespace {

bool is_utf8(const std::string& text) { return find_invalid_utf8(text) == std::string_view::npos; }

}  // namespace

Response answer_request(ServerStores& stores, const HttpRequest& request) {
    const RequestTarget url = split_target(view(request.target()));
    const std::string& raw = request.body();
    const std::string_view body = is_utf8(raw) ? std::string_view(raw) : "";
    return route_request(stores, view(request.method_string()), url.path, url.query, body);
}

std::optional<LoadJob> load_job(HttpRequest& request, const Reply& reply) {
    const RequestTarget url = split_target(view(request.target()));
    if (request.method_string() != "POST" || url.path != "/load") return std::nullopt;
    std::string& raw = request.body();
    return LoadJob{std::string(url.query), is_utf8(raw) ? std::move(raw) : std::string(), reply};
}

}  // namespace lumo
