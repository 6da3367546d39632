#include "server/http_server.h"

#include <cstdio>
#include <thread>

#include "enrich/part_tools.h"
#include "server/board_loads.h"
#include "server/port_forward.h"
#include "server/request_answer.h"

namespace lumo {
namespace {

namespace asio = boost::asio;

// The address to reach the server at: loopback when it listens everywhere.
std::string url_host(const asio::ip::address& bound) {
    if (bound.is_unspecified()) return bound.is_v6() ? "[::1]" : "127.0.0.1";
    // A URL needs brackets around an IPv6 address, or its colons would be confused with the one
    // before the port.
    return bound.is_v6() ? "[" + bound.to_string() + "]" : bound.to_string();
}

// Every request is answered on the serving thread but a board load, which
// is drawn on the loading thread.
HttpService live_service(ServerStores& stores) {
    return {.check_head = [&stores](const RequestHead& head) { return refuse_request_head(stores, head); },
            .answer = [&stores](HttpRequest request, Reply reply) {
                if (auto load = load_job(request, reply)) return queue_load(stores, std::move(*load));
                reply(answer_request(stores, request));
            }};
}

}  // namespace

Status run_server(ServerStores& stores, const ServeSetup& setup) {
    stores.access.required = setup.token_required;
    adopt_part_tool_orphans();
    const std::string& agent_host = stores.settings.port_forward_host;
    const std::uint16_t agent_port = stores.settings.port_forward_port;
    std::uint16_t bound = 0;
    const HttpService service = live_service(stores);
    const auto served = serve_http({setup.bind, setup.port, setup.limits}, service, [&](const asio::ip::tcp::endpoint& local) {
        bound = local.port();
        std::fprintf(stderr, "[lumo-layout-viewer] serving on http://%s:%u/?token=%s (drawing: %s)\n",
                     url_host(local.address()).c_str(), static_cast<unsigned>(bound), stores.access.token.c_str(),
                     describe_drawing_source(stores.drawing).c_str());
        std::fprintf(stderr, "[lumo-layout-viewer] listening on %s port %u\n", local.address().to_string().c_str(),
                     static_cast<unsigned>(bound));
        std::thread([agent_host, agent_port, bound] { send_port_forward(agent_host, agent_port, register_body(bound)); })
            .detach();
    });
    if (served) return served;
    end_part_tools();
    send_port_forward(agent_host, agent_port, unregister_body(bound));
    return std::nullopt;
}

}  // namespace lumo
