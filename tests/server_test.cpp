// The live server as a process over real HTTP on loopback: what needs sockets
// and the process's life (the route table itself is tested in routes_test).
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <thread>
#include <iterator>

#include "fake_export_service.h"
#include "fake_tools.h"
#include "server/port_forward.h"
#include "server_process.h"

namespace lumo {
namespace {

using lumo::testing::FakeAgent;
using lumo::testing::http;
using lumo::testing::ServerProcess;

// Starts the real program as a child on a port it picks itself (--port 0), talks to it over
// loopback and checks its answers, its standard error and its exit status. The ServerProcess
// constructor returns once it has read the start line, the program has ended or 30 seconds have
// passed, so a port() above 0 means the start line was seen. http() makes ordinary requests, while
// raw_exchange() sends exact bytes. After POST /shutdown, wait() collects the exit status and the
// rest of standard error, so checks on late output must follow it. The PortForward tests call the
// sending functions directly in this process.
TEST(ServerOverHttp, LoadsAtStartThenAnswersRequests) {
    const std::string file = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    ServerProcess server({"serve", "--file", file, "--port", "0"});
    ASSERT_GT(server.port(), 0) << server.err();
    EXPECT_NE(server.err().find("[lumo-layout-viewer] loaded " + file + "\n"), std::string::npos);
    const auto state = http("GET", server.url("/state"));
    EXPECT_EQ(state.status, 200);
    EXPECT_EQ(state.content_type, "application/json");
    EXPECT_EQ(nlohmann::json::parse(state.body)["name"], "demo");
    EXPECT_EQ(http("GET", server.url("/state?x=1?y")).body, state.body);
    EXPECT_EQ(http("GET", server.url("/enrich?mpn=?x")).body, "{}");  // the query ends at a second "?"

    // a body that is not UTF-8 reaches the route table empty
    EXPECT_EQ(http("POST", server.url("/console"), "{\"msg\":\"caf\xe9\"}").body, R"({"ok":true})");
    // The POST above was answered with ok but left no console line, since its message was lost
    // with the body.
    EXPECT_EQ(http("GET", server.url("/console")).body, R"({"lines":[]})");

    // a 20 MB board: many copies of one segment
    std::string big = "(kicad_pcb (net 0 \"\") (net 1 \"GND\")";
    // One copy is 83 bytes, so 20,000,000 bytes take about 240,960 copies, which is why the track
    // count below must exceed 200,000. JSON escapes the line break, the tab and four quotes, so
    // the request itself grows to about 21.4 MB.
    const std::string segment = "\n\t(segment (start 1 2) (end 3 4) (width 0.25) (layer \"F.Cu\") (net 1) (uuid \"0000\"))";
    while (big.size() < 20'000'000) big += segment;
    big += ")";
    const nlohmann::json large = {{"kicadPcb", big}, {"name", "large"}};
    EXPECT_EQ(http("POST", server.url("/load"), large.dump()).body, R"({"ok":true})");
    const auto s = nlohmann::json::parse(http("GET", server.url("/state")).body);
    EXPECT_EQ(s["name"], "large");
    EXPECT_GT(s["meta"]["track_count"].get<std::size_t>(), 200'000u);
    EXPECT_EQ(http("POST", server.url("/shutdown")).body, R"({"ok":true})");
    EXPECT_EQ(server.wait(), 0);
}

// Raw request bytes; returns what the server sent back before closing (or
// before `timeout_ms` passed).
std::string raw_exchange(int port, const std::string& request, bool read_answer, int timeout_ms = 3000) {
    namespace asio = boost::asio;
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    // connect and write use the throwing overloads, so a server that is not there fails the test
    // with an exception instead of an empty answer.
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    asio::write(socket, asio::buffer(request));
    std::string answer;
    // Returning here destroys the socket, so the client is gone without having read a byte of its
    // answer.
    if (!read_answer) return answer;
    const timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[4096];
    boost::system::error_code ec;
    while (true) {
        const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
        // The server closing the connection also arrives as an error (end of file), so this is the
        // normal way out, with the answer complete.
        if (ec) break;
        answer.append(buffer, n);
        // After an interim 100 the server is still owed the request body, which the caller has not
        // sent, so no final answer would follow.
        if (answer.find("\r\n\r\n") != std::string::npos && answer.starts_with("HTTP/1.1 100")) break;
    }
    return answer;
}

TEST(ServerConnections, RudeClientsOversizedBodiesAndContinue) {
    ServerProcess server({"serve", "--file", std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb", "--port", "0"});
    for (int i = 0; i < 5; ++i) raw_exchange(server.port(), "GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false);
    EXPECT_EQ(http("GET", server.url("/console")).status, 200);  // still serving

    // The header declares 300,000,000 bytes but only "{" is sent, so the 413 has to come from the
    // declared length, not from counting what arrives.
    const std::string too_large = raw_exchange(
        server.port(), "POST /load HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 300000000\r\n\r\n{", true);
    EXPECT_TRUE(too_large.starts_with("HTTP/1.1 413")) << too_large;

    // http() removes curl's Expect header, so the handshake needs raw bytes. The two promised body
    // bytes are never sent; the exchange ends at the interim answer.
    const std::string proceed = raw_exchange(
        server.port(), "POST /console HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n", true);
    EXPECT_TRUE(proceed.starts_with("HTTP/1.1 100 Continue\r\n")) << proceed;
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

TEST(ServerConnections, ForeignHostsAndOriginsAreRefusedOnTheBoundAddress) {
    ServerProcess server({"serve", "--port", "0", "--bind", "127.0.0.1"}, {"LUMO_ALLOWED_HOSTS=pcb.lan"});
    ASSERT_GT(server.port(), 0) << server.err();
    const std::string port = std::to_string(server.port());
    const std::string body = R"({"msg":"x"})", length = "Content-Length: 11\r\nConnection: close\r\n\r\n";
    const struct {
        std::string head;
        const char* status_line;
    } cases[] = {
        {"GET /state HTTP/1.1\r\nHost: evil.example:" + port + "\r\n", "HTTP/1.1 403"},
        {"GET /state HTTP/1.1\r\nHost: pcb.lan:" + port + "\r\n", "HTTP/1.1 200"},
        {"POST /console HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nOrigin: http://evil.example\r\n", "HTTP/1.1 403"},
        {"POST /console HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nOrigin: http://127.0.0.1:" + port + "\r\n",
         "HTTP/1.1 200"},
        {"POST /console HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n", "HTTP/1.1 200"},
        // a look-up starts work: another site's page may not start it
        {"GET /enrich?mpn=X HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nOrigin: http://evil.example\r\n", "HTTP/1.1 403"},
    };
    for (const auto& c : cases) {
        const std::string answer = raw_exchange(server.port(), c.head + length + body, true);
        EXPECT_TRUE(answer.starts_with(c.status_line)) << c.head << answer;
    }
    EXPECT_EQ(http("GET", server.url("/console")).body, R"({"lines":["[log] x","[log] x"]})");
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
    EXPECT_NE(server.err().find("listening on 127.0.0.1 port " + port + "\n"), std::string::npos) << server.err();
}

// A client that asks for the state and does not read its answer holds the
// connection, not a copy of the state: every answer of one board sends the
// one text made for it.
TEST(ServerMemory, TheAnswersOfOneBoardShareOneText) {
    ServerProcess server({"serve", "--port", "0"});
    ASSERT_GT(server.port(), 0) << server.err();
    const std::string svg = "<svg>" + std::string(40 << 20, 'x') + "</svg>";
    ASSERT_EQ(http("POST", server.url("/load"), nlohmann::json{{"svg", svg}, {"name", "big"}}.dump()).status, 200);
    const std::size_t before = server.resident_bytes();
    namespace asio = boost::asio;
    asio::io_context context;
    std::vector<asio::ip::tcp::socket> readers;
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back(context);
        readers.back().connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())});
        const int small = 4096;
        setsockopt(readers.back().native_handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        asio::write(readers.back(), asio::buffer(std::string("GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")));
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(http("GET", server.url("/state/version")).status, 200);  // the eight were taken in
    const std::size_t grown = server.resident_bytes() - std::min(before, server.resident_bytes());
    EXPECT_LT(grown, svg.size()) << "grew by " << grown << " bytes with eight answers of " << svg.size() << " unread";
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

// A board text whose drawing would pass its bound (64 times the text): each
// of its pads repeats its footprint's 10 kB reference.
TEST(ServerLoads, ABoardThatWouldDrawPastItsBoundIsRefusedAndTheBoardStays) {
    ServerProcess server({"serve", "--file", std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb", "--port", "0"});
    ASSERT_GT(server.port(), 0) << server.err();
    std::string board = "(kicad_pcb (version 20240108) (generator x) (net 0 \"\")\n"
                        "(footprint \"R\" (layer \"F.Cu\") (at 10 10) (property \"Reference\" \"" +
                        std::string(10'000, 'R') + "\")\n";
    for (int i = 0; i < 2000; ++i)
        board += "(pad \"" + std::to_string(i) + "\" smd rect (at " + std::to_string(i % 50) + " 0) (size 1 1) (layers \"F.Cu\"))\n";
    board += "))\n";
    const auto refused = http("POST", server.url("/load?name=huge"), board);
    EXPECT_EQ(refused.status, 422);
    const std::string limit = std::to_string(board.size() * 64);
    EXPECT_EQ(nlohmann::json::parse(refused.body)["error"],
              "the drawing would be larger than " + limit + " bytes, the most a board text of " +
                  std::to_string(board.size()) + " bytes may draw (64 times its size, at most 1024 MiB)");
    EXPECT_EQ(nlohmann::json::parse(http("GET", server.url("/state")).body)["name"], "demo");
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

// A board is drawn beside the serving: while one waits for an export service
// that does not answer, the state, the console and the rest are answered
// from the current board; a load posted meanwhile waits, a newer one takes
// its place (it is answered 409), and the newest becomes current.
TEST(ServerLoads, OtherRequestsAreAnsweredWhileABoardIsDrawn) {
    lumo::testing::FakeExportService silent({}, lumo::testing::Answer::silent);
    ServerProcess server({"serve", "--port", "0"},
                         {"KICAD_SERVICE_API=" + silent.base_url(), "LUMO_SERVICE_TIMEOUT_SECONDS=3"});
    ASSERT_GT(server.port(), 0) << server.err();
    http("POST", server.url("/load"), R"({"name":"first","svg":"<svg/>"})");
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb");
    const std::string board((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto first = std::async(std::launch::async, [&] { return http("POST", server.url("/load?name=a"), board); });
    for (int i = 0; i < 500 && silent.requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(silent.requests().empty());  // board a is being drawn
    EXPECT_EQ(nlohmann::json::parse(http("GET", server.url("/state")).body)["name"], "first");
    EXPECT_EQ(http("GET", server.url("/console")).body, R"({"lines":[]})");
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);  // still drawing
    // b is taken in (whole) before a round trip on another connection ends, and waits for a
    namespace asio = boost::asio;
    asio::io_context context;
    asio::ip::tcp::socket second(context);
    second.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())});
    asio::write(second, asio::buffer("POST /load?name=b HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                     "Content-Length: " + std::to_string(board.size()) + "\r\n\r\n" + board));
    EXPECT_EQ(http("GET", server.url("/state/version")).status, 200);
    auto third = std::async(std::launch::async, [&] { return http("POST", server.url("/load?name=c"), board); });
    std::string replaced;
    boost::system::error_code ec;
    asio::read(second, asio::dynamic_buffer(replaced), ec);
    EXPECT_TRUE(replaced.starts_with("HTTP/1.1 409")) << replaced;
    EXPECT_EQ(first.get().status, 200);
    EXPECT_EQ(third.get().status, 200);
    EXPECT_EQ(nlohmann::json::parse(http("GET", server.url("/state")).body)["name"], "c");
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

TEST(ServerLifecycle, AnnouncesAndWithdrawsItsPort) {
    FakeAgent agent;
    std::vector<std::string> env = agent.env();
    env.push_back("LUMO_TOKEN=t0k3n");
    ServerProcess server({"serve", "--port", "0"}, env);
    const auto registered = agent.messages(1);
    ASSERT_EQ(registered.size(), 1u);
    const std::string body = register_body(static_cast<std::uint16_t>(server.port()));
    EXPECT_EQ(registered[0], "POST /port-forward HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(http("POST", server.url("/shutdown")).body, R"({"ok":true})");
    EXPECT_EQ(server.wait(), 0);
    const auto all = agent.messages(2);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[1].ends_with("\r\n\r\n{\"port\":" + std::to_string(server.port()) + ",\"action\":\"unregister\"}"));
    // the start line gives the page's address with the access token and names the drawing source (the
    // closed service the test process names), then the address bound: loopback unless told otherwise
    const std::string port = std::to_string(server.port());
    EXPECT_EQ(server.err(), "[lumo-layout-viewer] serving on http://127.0.0.1:" + port +
                                "/?token=t0k3n (drawing: KiCad export service at http://127.0.0.1:1)\n"
                                "[lumo-layout-viewer] listening on 127.0.0.1 port " + port + "\n");
}

// Without LUMO_TOKEN the server makes a token of its own for each start.
TEST(ServerLifecycle, ATokenOfItsOwnIsMadeAtStart) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 2; ++i) {
        ServerProcess server({"serve", "--port", "0"});
        const std::size_t at = server.err().find("/?token=");
        ASSERT_NE(at, std::string::npos) << server.err();
        tokens.push_back(server.err().substr(at + 8, server.err().find(' ', at) - at - 8));
        EXPECT_EQ(tokens.back().size(), 32u) << tokens.back();
        http("POST", server.url("/shutdown"));
        EXPECT_EQ(server.wait(), 0);
    }
    EXPECT_NE(tokens[0], tokens[1]);
}

// Whether `pid` has ended: gone, or a zombie waiting to be reaped.
bool has_ended(pid_t pid) {
    char buffer[4096];
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY);
    const ssize_t n = fd < 0 ? 0 : ::read(fd, buffer, sizeof buffer);  // fails once it has gone
    if (fd >= 0) ::close(fd);
    const std::string text(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

// The process ids a fake tool wrote to `file`, one a line, once there are `count`.
std::vector<pid_t> recorded_pids(const std::string& file, std::size_t count) {
    std::vector<pid_t> pids;
    for (int i = 0; i < 500 && pids.size() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pids.clear();
        std::ifstream in(file);
        for (pid_t pid; in >> pid;) pids.push_back(pid);
    }
    return pids;
}

// A part tool that starts a process in its group, one in a session of its
// own and one more there that its parent leaves at once, then waits.
const char* kLingeringTool =
    "echo $$ >> \"$d/pids\"\n"
    "sleep 60 & echo $! >> \"$d/pids\"\n"
    "setsid sh -c 'echo $$ >> \"$0/pids\"; exec sleep 60' \"$d\" &\n"
    "(setsid sh -c 'echo $$ >> \"$0/pids\"; exec sleep 60' \"$d\" &)\n"
    "sleep 60";

TEST(ServerLifecycle, PartToolsEndWithTheServerWhateverStopsIt) {
    const struct {
        const char* label;
        int signal;  // 0: POST /shutdown
    } cases[] = {{"shutdown", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto& c : cases) {
        lumo::testing::FakeTools tools;
        tools.replace("lumo-wiki", kLingeringTool);
        ServerProcess server({"serve", "--port", "0"}, {"PATH=" + tools.path_with_tools()});
        ASSERT_GT(server.port(), 0) << server.err();
        for (const char* mpn : {"A", "B"}) EXPECT_EQ(http("GET", server.url(std::string("/enrich?mpn=") + mpn)).body, R"({"pending":true})");
        const auto pids = recorded_pids(tools.dir() + "/pids", 8);
        ASSERT_EQ(pids.size(), 8u) << c.label;
        if (c.signal) server.signal(c.signal);
        else http("POST", server.url("/shutdown"));
        EXPECT_EQ(server.wait(), 0) << c.label;
        for (const pid_t pid : pids) EXPECT_TRUE(has_ended(pid)) << c.label << " " << pid;
    }
}

// What a tool leaves running when it ends, in its group or out of it, ends
// with it: the server goes on.
TEST(ServerLifecycle, WhatAPartToolLeavesRunningEndsWithIt) {
    lumo::testing::FakeTools tools;
    tools.replace("lumo-wiki", std::string(kLingeringTool).substr(0, std::string(kLingeringTool).rfind("sleep 60")) + "exit 0");
    ServerProcess server({"serve", "--port", "0"}, {"PATH=" + tools.path_with_tools()});
    ASSERT_GT(server.port(), 0) << server.err();
    EXPECT_EQ(http("GET", server.url("/enrich?mpn=A")).body, R"({"pending":true})");
    const auto pids = recorded_pids(tools.dir() + "/pids", 4);
    ASSERT_EQ(pids.size(), 4u);
    std::string answer = R"({"pending":true})";
    for (int i = 0; i < 200 && answer == R"({"pending":true})"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        answer = http("GET", server.url("/enrich?mpn=A")).body;
    }
    EXPECT_EQ(answer, R"({"error":"no data"})");
    for (const pid_t pid : pids) EXPECT_TRUE(has_ended(pid)) << pid;
    EXPECT_EQ(http("GET", server.url("/state")).status, 200);
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

TEST(ServerLifecycle, PortInUseFailsBeforeAnyAnnouncement) {
    FakeAgent agent;
    boost::asio::io_context context;
    // This acceptor stays open to the end of the test and holds the port on all addresses, so the
    // server's own bind must fail.
    boost::asio::ip::tcp::acceptor taken(context, {boost::asio::ip::address_v4::any(), 0});
    const int port = taken.local_endpoint().port();
    ServerProcess server({"serve", "--port", std::to_string(port)}, agent.env());
    EXPECT_EQ(server.wait(), 1);
    EXPECT_EQ(server.err(), "Error: bind " + std::to_string(port) + ": Address already in use\n");
    // Nothing is expected, so this waits its full second; a shorter wait could miss a late
    // announcement.
    EXPECT_TRUE(agent.messages(1, 1).empty());
}

TEST(ServerLifecycle, AnAddressThatIsNotOneFailsAtStart) {
    ServerProcess server({"serve", "--port", "0", "--bind", "localhost"});
    EXPECT_EQ(server.wait(), 1);
    // Only the start of the message is compared; the reason after the colon is left open.
    EXPECT_TRUE(server.err().starts_with("Error: bind address localhost: ")) << server.err();
}

TEST(PortForward, SendsToTheGivenHostAndPort) {
    FakeAgent agent;
    send_port_forward("127.0.0.1", agent.port(), unregister_body(9));
    send_port_forward("127.0.0.1", 1, register_body(9));  // nobody listens there: dropped silently
    // Asks for two messages although one is due: the wait then runs its full second, and a stray
    // second message would show in the size.
    const auto received = agent.messages(2, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], port_forward_request("127.0.0.1", unregister_body(9)));
}

TEST(PortForward, FixedBodiesAndLengths) {
    EXPECT_EQ(register_body(8784),
              R"x({"port":8784,"action":"register","name":"lumo-layout-viewer","reason":"Interactive PCB layout view (AI-drivable)","expose":"internal"})x");
    // The sizes hold for a four-digit port; a port such as 47084 makes each body one byte longer.
    EXPECT_EQ(register_body(8784).size(), 134u);
    EXPECT_EQ(unregister_body(8784), R"({"port":8784,"action":"unregister"})");
    EXPECT_EQ(unregister_body(8784).size(), 35u);
}

}  // namespace
}  // namespace lumo
