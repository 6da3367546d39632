// The live server's limits on what one client may hold, with the limits
// shrunk to fractions of a second: the server runs in-process on a thread,
// on a loopback port, and stops by POST /shutdown.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>

#include <boost/asio.hpp>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "server/http_server.h"
#include "server/load_board.h"
#include "server/state_text.h"
#include "server/server_stores.h"
#include "in_process_server.h"
#include "server_process.h"

namespace lumo {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using lumo::testing::http;
using lumo::testing::InProcessServer;
using namespace std::chrono_literals;

struct Connection {
    asio::io_context context;
    tcp::socket socket{context};

    explicit Connection(std::uint16_t port) {
        boost::system::error_code ec;
        socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    }
    void send(const std::string& bytes) { asio::write(socket, asio::buffer(bytes)); }

    // Reads until the server closes the connection (true) or `wait` passes
    // without it closing (false); what arrived is appended to `received`.
    bool closed_within(std::chrono::milliseconds wait, std::string* received = nullptr) {
        const auto deadline = Clock::now() + wait;
        char buffer[65536];
        while (Clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd ready{socket.native_handle(), POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left) + 1) != 1) return false;
            boost::system::error_code ec;
            const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
            if (received) received->append(buffer, n);
            if (ec == asio::error::eof || ec == asio::error::connection_reset) return true;
            if (ec) return false;
        }
        return false;
    }
};

const std::string kHead = "GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// Sends `piece` every `every` until the server closes the connection (true)
// or `wait` passes (false).
bool closed_while_sending(Connection& client, const std::string& piece, std::chrono::milliseconds every,
                          std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    while (Clock::now() < deadline) {
        boost::system::error_code ec;
        asio::write(client.socket, asio::buffer(piece), ec);
        if (ec || client.closed_within(every)) return true;
    }
    return false;
}

TEST(ServerLimits, StalledAndTricklingClientsLoseTheirConnection) {
    InProcessServer server({.request_time = 300ms, .body_window = 300ms, .body_bytes_per_window = 1000});
    const std::string post = "POST /console HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\n";
    const struct {
        const char* label;
        std::string first, then;  // sent at once, then every 50 ms
    } cases[] = {
        {"head never finished", kHead, ""},
        {"head sent a byte at a time", "G", "E"},
        {"idle after an answer", kHead + "\r\n", ""},
        {"body below the rule", post + "{\"msg\":", "x"},
        // bytes sent early buy no idle time later
        {"body sent early, then nothing", post + std::string(200'000, 'x'), ""},
    };
    for (const auto& c : cases) {
        Connection client(server.port);
        client.send(c.first);
        const auto start = Clock::now();
        EXPECT_TRUE(closed_while_sending(client, c.then, 50ms, 3s)) << c.label;
        EXPECT_LT(Clock::now() - start, 2s) << c.label;
    }
    // a slow body that keeps the rule is read whole
    Connection steady(server.port);
    const std::string body = R"({"msg":")" + std::string(3000, 'x') + "\"}";
    steady.send("POST /console HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    for (std::size_t at = 0; at < body.size(); at += 200) {
        steady.send(body.substr(at, 200));
        std::this_thread::sleep_for(50ms);
    }
    std::string answer;
    steady.closed_within(1s, &answer);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
}

TEST(ServerLimits, AWriteWithoutProgressDropsTheConnection) {
    InProcessServer server({.write_stall = 300ms});
    const std::string svg(64 * 1024 * 1024, 'x');
    make_current(server.stores, board_state("big", svg, ""));
    Connection reader(server.port);
    const int small = 4096;
    setsockopt(reader.socket.native_handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    reader.send(kHead + "\r\n");
    std::this_thread::sleep_for(1500ms);  // not reading: the server's write stalls
    reader.send("GET");                   // a dropped connection answers this with a reset
    std::string received;
    EXPECT_TRUE(reader.closed_within(20s, &received)) << received.size();
    EXPECT_LT(received.size(), svg.size());
    EXPECT_EQ(http("GET", server.url("/console")).status, 200);  // still serving others
}

// Silent connections cannot keep a newcomer out: at the cap, overall and
// per address, the idlest connection is closed to make room.
TEST(ServerLimits, TheIdlestConnectionMakesRoomForANewOne) {
    const struct {
        const char* label;
        ServerLimits limits;
    } cases[] = {
        {"connections", {.max_connections = 3}},
        {"connections from one address", {.max_connections = 20, .per_address = 3}},
    };
    for (const auto& c : cases) {
        InProcessServer server(c.limits);
        std::vector<std::unique_ptr<Connection>> held;
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<Connection>(server.port));
            std::this_thread::sleep_for(50ms);  // the first is the idlest
        }
        Connection newcomer(server.port);
        newcomer.send(kHead + "Connection: close\r\n\r\n");
        std::string answer;
        EXPECT_TRUE(newcomer.closed_within(3s, &answer)) << c.label;
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << c.label << answer;
        EXPECT_TRUE(held.front()->closed_within(1s)) << c.label;
        EXPECT_FALSE(held.back()->closed_within(100ms)) << c.label;
    }
}

// All bodies being read at once share one budget: past it a new body is
// refused with 503 and its connection closed, and its room comes back when
// a body's request has been answered.
TEST(ServerLimits, RequestBodiesShareOneBudget) {
    InProcessServer server({.bodies_in_flight = 1'000'000});
    const std::string body = R"({"msg":")" + std::string(600'000, 'x') + "\"}";
    const std::string head = "POST /console HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    Connection first(server.port);
    first.send(head + body.substr(0, 1000));
    std::this_thread::sleep_for(100ms);
    Connection second(server.port);
    second.send(head);
    std::string refused;
    EXPECT_TRUE(second.closed_within(3s, &refused));
    EXPECT_TRUE(refused.starts_with("HTTP/1.1 503")) << refused;
    first.send(body.substr(1000));
    std::string answer;
    first.closed_within(500ms, &answer);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
    EXPECT_EQ(http("POST", server.url("/console"), body).status, 200);  // room again once the first is answered
}

// The highest file descriptor the process has open.
int highest_open_fd() {
    int highest = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (const dirent* entry = readdir(dir)) highest = std::max(highest, std::atoi(entry->d_name));
    closedir(dir);
    return highest;
}

TEST(ServerLimits, RunningOutOfFilesIsLoggedAndOutlived) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit start_limit{limit.rlim_max / 2, limit.rlim_max};
    setrlimit(RLIMIT_NOFILE, &start_limit);
    ::testing::internal::CaptureStderr();
    {
        InProcessServer server({.request_time = 300ms, .accept_retry = 50ms});
        rlimit raised{};
        getrlimit(RLIMIT_NOFILE, &raised);
        EXPECT_EQ(raised.rlim_cur, limit.rlim_max);  // the soft limit went up to the hard one
        // The sessions of the start-up probes end first (the head time is 300 ms):
        // one that timed out while the table is full would meet UBSan's vptr
        // check, which reads memory through a pipe and, with no descriptor free,
        // reports a valid object as invalid.
        std::this_thread::sleep_for(1s);

        asio::io_context context;
        std::vector<tcp::socket> unconnected;
        for (int i = 0; i < 40; ++i) unconnected.emplace_back(context, tcp::v4());
        const rlimit tight{static_cast<rlim_t>(highest_open_fd() + 1), limit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &tight);
        std::vector<int> fillers;  // every free descriptor below the limit, taken
        for (int fd = dup(0); fd >= 0; fd = dup(0)) fillers.push_back(fd);
        for (auto& socket : unconnected) {
            boost::system::error_code ec;
            socket.connect({asio::ip::make_address("127.0.0.1"), server.port}, ec);
        }
        std::this_thread::sleep_for(500ms);
        for (auto& socket : unconnected) socket.close();
        for (const int fd : fillers) close(fd);
        setrlimit(RLIMIT_NOFILE, &limit);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(http("GET", server.url("/console")).status, 200);  // still serving
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("accept failed: Too many open files; retrying\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace lumo
