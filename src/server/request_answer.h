#pragma once
// What the live server answers to one request as Boost.Beast parsed it, apart
// from any connection: the guard on its head, then the route for the whole
// request. The sessions use it, and so can anything that parses requests
// from memory.
#include <cstdint>
#include <optional>
#include <string_view>

#include "http/http_server.h"
#include "server/routes.h"
#include "server/server_stores.h"

namespace lumo {

struct RequestTarget {
    std::string_view path, query;
};

// Path before the first "?", query up to a second "?".
RequestTarget split_target(std::string_view target);

// The 403 for a head whose Host or Origin refuse_foreign_request turns away,
// the 401 for one that drives the page without the access token it needs
// (its body is then never read); nothing for a request that may go on.
std::optional<Response> refuse_request_head(const ServerStores& stores,
                                            const boost::beast::http::request_header<>& head);

// The route table's answer, with a body that is not UTF-8 taken as empty.
Response answer_request(ServerStores& stores, const HttpRequest& request);

// For a POST /load, the job of drawing it (its body moved out of `request`,
// as answer_request would read it); nothing for any other request.
std::optional<LoadJob> load_job(HttpRequest& request, const Reply& reply);

}  // namespace lumo
