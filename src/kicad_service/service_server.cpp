/*
 * Joins the HTTP server to the plot cache: each request moves into a detached thread that calls
 * reply once answer_export returns, so the serving thread never waits for a plot.
 */
#include "kicad_service/service_server.h"

#include <cstdio>
#include <thread>

#include "kicad_service/export_route.h"

namespace lumo {

HttpService export_service(PlotCache& cache) {
    return {.answer = [&cache](HttpRequest request, Reply reply) {
        // The thread owns the request, so the views taken of it stay valid; the cache is only
        // referenced and must outlive the thread.
        std::thread([&cache, request = std::move(request), reply = std::move(reply)] {
            const auto method = request.method_string();
            const auto target = request.target();
            reply(answer_export(cache, std::string_view(method.data(), method.size()),
                                std::string_view(target.data(), target.size()), request.body()));
        }).detach();
    }};
}

Status run_kicad_service(PlotCache& cache, const ListenSetup& setup) {
    const HttpService service = export_service(cache);
    return serve_http(setup, service, [&](const boost::asio::ip::tcp::endpoint& local) {
        std::fprintf(stderr, "[lumo-layout-viewer] kicad-service on http://%s:%u (kicad-cli %s)\n",
                     local.address().to_string().c_str(), static_cast<unsigned>(local.port()), cache.cli.version.c_str());
    });
}

}  // namespace lumo
