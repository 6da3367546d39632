// Any bytes as what one client sends on a connection: requests parsed by
// Boost.Beast one after another, each head guarded and each whole request
// answered by the route table, as a session does, but in memory.
#include <cstdint>
#include <limits>
#include <mutex>

#include <boost/beast/http.hpp>

#include "fuzz/fuzz_support.h"
#include "server/request_answer.h"
#include "server/server_stores.h"

using namespace lumo;
namespace http = boost::beast::http;

namespace {

// One store for the whole run. Its lookup workers count as all started, so
// no part tool ever runs; the parts queued for them are forgotten after each
// input (see forget_lookups), which keeps the store's size bounded.
ServerStores& shared_stores() {
    static ServerStores& stores = []() -> ServerStores& {
        Settings settings;
        settings.allowed_hosts = {"lumo.test"};
        ServerStores& made = lasting_server_stores(settings);
        made.lookups.workers = std::numeric_limits<std::size_t>::max();
        return made;
    }();
    return stores;
}

void forget_lookups(ServerStores& stores) {
    {
        std::lock_guard guard(stores.lookups.lock);
        stores.lookups.parts.clear();
    }
    std::lock_guard guard(stores.enrich_in_flight.lock);
    stores.enrich_in_flight.value.clear();
}

// Parses and answers the request at the front of `bytes`. The bytes it took
// when the connection would go on to another request; 0 when it ends there
// (an incomplete or bad request, a refused head, no keep-alive, an answer that stops the server).
std::size_t serve_one(ServerStores& stores, std::string_view bytes) {
    http::request_parser<http::string_body> parser;
    parser.eager(true);
    parser.body_limit(kRequestBodyLimit);
    std::size_t used = 0;
    while (!parser.is_done() && used < bytes.size()) {
        boost::beast::error_code ec;
        const std::size_t n = parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
        used += n;
        if (ec == http::error::need_more && n > 0) continue;
        if (ec || n == 0) break;
    }
    if (!parser.is_header_done() || refuse_request_head(stores, parser.get()) || !parser.is_done()) return 0;
    const Response reply = answer_request(stores, parser.get());
    fuzz::require(reply.status >= 200 && reply.status < 600, "an answer has a final status");
    fuzz::require(fuzz::is_utf8(reply.body), "every answer is UTF-8");
    return parser.get().keep_alive() && !reply.stop_after ? used : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ServerStores& stores = shared_stores();
    std::string_view rest = fuzz::as_text(data, size);
    while (!rest.empty()) {
        const std::size_t used = serve_one(stores, rest);
        if (used == 0) break;
        rest.remove_prefix(used);
    }
    forget_lookups(stores);
    return 0;
}
