#pragma once
// The live server's run_server on a thread of the test, over lasting stores
// with the test settings, on a free loopback port, until the test ends.
#include <boost/asio.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "server/http_server.h"
#include "server/server_stores.h"
#include "server_process.h"
#include "test_settings.h"

namespace lumo::testing {

inline std::uint16_t free_port() {
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor probe(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

struct InProcessServer {
    ServerStores& stores = lasting_server_stores(test_settings());
    std::uint16_t port = free_port();
    std::thread thread;

    explicit InProcessServer(ServerLimits limits, bool token_required = false)
        : thread([this, limits, token_required] {
              run_server(stores, ServeSetup{.bind = "127.0.0.1", .port = port, .limits = limits, .token_required = token_required});
          }) {
        for (int i = 0; i < 100 && http("GET", url("/state")).status != 200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~InProcessServer() {
        http("POST", url("/shutdown"), "", {"Authorization: Bearer " + stores.access.token});
        thread.join();
    }
    std::string url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port) + target; }
};

}  // namespace lumo::testing
