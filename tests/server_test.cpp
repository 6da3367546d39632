// The live server over real HTTP on loopback.
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "common/assets.h"
#include "server/eval_relay.h"
#include "server/port_forward.h"
#include "server/routes.h"
#include "server_process.h"

namespace lumo {
namespace {

using lumo::testing::FakeAgent;
using lumo::testing::http;
using lumo::testing::ServerProcess;

std::string example_board() {
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ServerRoutes, TableOfRequestsAndAnswers) {
    ServerProcess server({"serve", "--port", "0"});
    ASSERT_GT(server.port(), 0) << server.err();
    const std::string json = "application/json", not_found = R"({"error":"not found"})";
    const struct {
        const char* method;
        const char* target;
        const char* body;
        long status;
        std::string type;
        std::string answer;
    } cases[] = {
        {"GET", "/state", "", 200, json, "{}"},
        {"GET", "/state?x=1?y", "", 200, json, "{}"},
        {"GET", "/state/", "", 404, json, not_found},
        {"GET", "/", "", 200, "text/html; charset=utf-8", std::string(app_page())},
        {"GET", "/index.html", "", 200, "text/html; charset=utf-8", std::string(app_page())},
        {"POST", "/index.html", "", 404, json, not_found},
        {"GET", "/viewer.js", "", 200, "application/javascript", std::string(viewer_script())},
        {"GET", "/favicon.svg", "", 200, "image/svg+xml", std::string(favicon_svg())},
        {"GET", "/load", "", 404, json, not_found},
        {"GET", "/shutdown", "", 404, json, not_found},
        {"GET", "/eval", "", 404, json, not_found},
        {"OPTIONS", "/state", "", 404, json, not_found},
        {"BREW", "/viewer.js", "", 404, json, not_found},
        {"GET", "/console", "", 200, json, R"({"lines":[]})"},
        {"GET", "/eval/pending", "", 200, json, "{}"},
        {"POST", "/eval/pending", "", 404, json, not_found},
        {"GET", "/eval/", "", 404, json, not_found},
        {"GET", "/eval/abc", "", 404, json, not_found},
        {"GET", "/eval/-1", "", 404, json, not_found},
        {"GET", "/eval/18446744073709551616", "", 404, json, not_found},
        {"GET", "/eval/18446744073709551615", "", 200, json, R"({"done":false})"},
        {"DELETE", "/eval/+7", "", 200, json, R"({"done":false})"},
        {"POST", "/eval/abc/result", "42", 200, json, R"({"ok":true})"},
        {"GET", "/eval/3/result", "", 404, json, not_found},
        {"GET", "/enrich", "", 200, json, "{}"},
        {"GET", "/enrich?mpn=&lcsc=C1", "", 200, json, "{}"},
        {"POST", "/enrich?mpn=x", "", 404, json, not_found},
    };
    for (const auto& c : cases) {
        const auto answer = http(c.method, server.url(c.target), c.body);
        const std::string label = std::string(c.method) + " " + c.target;
        EXPECT_EQ(answer.status, c.status) << label;
        EXPECT_EQ(answer.content_type, c.type) << label;
        EXPECT_EQ(answer.body, c.answer) << label;
    }
    EXPECT_EQ(http("HEAD", server.url("/")).status, 404);
    EXPECT_EQ(http("POST", server.url("/shutdown")).body, R"({"ok":true})");
    EXPECT_EQ(server.wait(), 0);
}

TEST(ServerEval, SnippetsResultsAndConsole) {
    ServerProcess server({"serve", "--port", "0"});
    const auto post = [&](const std::string& target, const std::string& body) { return http("POST", server.url(target), body).body; };
    const auto get = [&](const std::string& target) { return http("GET", server.url(target)).body; };
    EXPECT_EQ(post("/eval", R"({"code":"document.title"})"), R"({"id":"1"})");
    EXPECT_EQ(post("/eval", "not json"), R"({"id":"2"})");
    EXPECT_EQ(get("/eval/pending"), R"({"code":"document.title","id":"1"})");
    EXPECT_EQ(get("/eval/pending"), R"({"code":"","id":"2"})");
    EXPECT_EQ(get("/eval/pending"), "{}");
    EXPECT_EQ(get("/eval/1"), R"({"done":false})");
    EXPECT_EQ(post("/eval/1/result", "42"), R"({"ok":true})");
    EXPECT_EQ(get("/eval/1"), R"({"done":true,"result":42})");
    EXPECT_EQ(get("/eval/+1"), R"({"done":true,"result":42})");
    EXPECT_EQ(post("/eval/1/result", R"({"b":[1,"é"],"a":null})"), R"({"ok":true})");
    EXPECT_EQ(get("/eval/1"), R"({"done":true,"result":{"a":null,"b":[1,"é"]}})");
    EXPECT_EQ(post("/eval/1/result", "{broken"), R"({"ok":true})");
    EXPECT_EQ(get("/eval/1"), R"({"done":true,"result":{"a":null,"b":[1,"é"]}})");

    EXPECT_EQ(post("/console", R"({"msg":"hi"})"), R"({"ok":true})");
    EXPECT_EQ(post("/console", "nope"), R"({"ok":true})");
    EXPECT_EQ(post("/console", R"({"level":"warn","msg":"a\"b"})"), R"({"ok":true})");
    EXPECT_EQ(get("/console"), R"({"lines":["[log] hi","[warn] a\"b"]})");
    for (int i = 0; i < 500; ++i) post("/console", R"({"msg":")" + std::to_string(i) + "\"}");
    const auto lines = nlohmann::json::parse(get("/console"))["lines"];
    EXPECT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines.front(), "[log] 0");
    EXPECT_EQ(lines.back(), "[log] 499");
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

TEST(ServerLoad, BoardsAndClientDrawings) {
    ServerProcess server({"serve", "--file", std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb", "--port", "0"});
    EXPECT_NE(server.err().find("[lumo-layout-viewer] loaded " + std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb\n"),
              std::string::npos);
    const auto state = [&] { return nlohmann::json::parse(http("GET", server.url("/state")).body); };
    auto s = state();
    EXPECT_EQ(s["name"], "demo");
    EXPECT_TRUE(s["svg"].get<std::string>().starts_with("<svg xmlns="));
    EXPECT_EQ(s["meta"]["components"].size(), 6u);
    const std::string raw = http("GET", server.url("/state")).body;
    EXPECT_TRUE(raw.starts_with(R"({"name":"demo","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\")"));
    EXPECT_NE(raw.find(R"(,"meta":{"width_mm":40.0,"height_mm":22.0,)"), std::string::npos);  // stored text, not re-encoded

    EXPECT_EQ(http("POST", server.url("/load"), "not json").body, R"({"ok":true})");
    EXPECT_EQ(state()["name"], "demo");

    EXPECT_EQ(http("POST", server.url("/load"), R"({"name":"x","svg":"<svg/>","meta":{"b":1,"a":2}})").body, R"({"ok":true})");
    EXPECT_EQ(http("GET", server.url("/state")).body, R"({"name":"x","svg":"<svg/>","meta":{"a":2,"b":1}})");
    EXPECT_EQ(http("POST", server.url("/load"), "{}").body, R"({"ok":true})");
    EXPECT_EQ(http("GET", server.url("/state")).body, R"({"name":"","svg":"","meta":{}})");
    EXPECT_EQ(http("POST", server.url("/load"), R"({"meta":null})").body, R"({"ok":true})");
    EXPECT_EQ(http("GET", server.url("/state")).body, R"({"name":"","svg":"","meta":null})");

    const nlohmann::json board = {{"kicadPcb", example_board()}};
    EXPECT_EQ(http("POST", server.url("/load"), board.dump()).body, R"({"ok":true})");
    s = state();
    EXPECT_EQ(s["name"], "board");
    EXPECT_EQ(s["meta"]["pad_count"], 11);

    // a 20 MB board: many copies of one segment
    std::string big = "(kicad_pcb (net 0 \"\") (net 1 \"GND\")";
    const std::string segment = "\n\t(segment (start 1 2) (end 3 4) (width 0.25) (layer \"F.Cu\") (net 1) (uuid \"0000\"))";
    while (big.size() < 20'000'000) big += segment;
    big += ")";
    const nlohmann::json large = {{"kicadPcb", big}, {"name", "large"}};
    EXPECT_EQ(http("POST", server.url("/load"), large.dump()).body, R"({"ok":true})");
    s = state();
    EXPECT_EQ(s["name"], "large");
    EXPECT_GT(s["meta"]["track_count"].get<std::size_t>(), 200'000u);
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

// Raw request bytes; returns what the server sent back before closing (or
// before `timeout_ms` passed).
std::string raw_exchange(int port, const std::string& request, bool read_answer, int timeout_ms = 3000) {
    namespace asio = boost::asio;
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    asio::write(socket, asio::buffer(request));
    std::string answer;
    if (!read_answer) return answer;
    const timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[4096];
    boost::system::error_code ec;
    while (true) {
        const std::size_t n = socket.read_some(asio::buffer(buffer), ec);
        if (ec) break;
        answer.append(buffer, n);
        if (answer.find("\r\n\r\n") != std::string::npos && answer.starts_with("HTTP/1.1 100")) break;
    }
    return answer;
}

TEST(ServerConnections, RudeClientsOversizedBodiesAndContinue) {
    ServerProcess server({"serve", "--file", std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb", "--port", "0"});
    for (int i = 0; i < 5; ++i) raw_exchange(server.port(), "GET /state HTTP/1.1\r\nHost: x\r\n\r\n", false);
    EXPECT_EQ(http("GET", server.url("/console")).status, 200);  // still serving

    const std::string too_large = raw_exchange(
        server.port(), "POST /load HTTP/1.1\r\nHost: x\r\nContent-Length: 300000000\r\n\r\n{", true);
    EXPECT_TRUE(too_large.starts_with("HTTP/1.1 413")) << too_large;

    const std::string proceed = raw_exchange(
        server.port(), "POST /console HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n", true);
    EXPECT_TRUE(proceed.starts_with("HTTP/1.1 100 Continue\r\n")) << proceed;
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

TEST(ServerLifecycle, AnnouncesAndWithdrawsItsPort) {
    FakeAgent agent;
    ServerProcess server({"serve", "--port", "0"});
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
    EXPECT_EQ(server.err(), "[lumo-layout-viewer] serving on http://127.0.0.1:" + std::to_string(server.port()) + "\n");
}

TEST(ServerLifecycle, PortInUseFailsBeforeAnyAnnouncement) {
    FakeAgent agent;
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor taken(context, {boost::asio::ip::address_v4::any(), 0});
    const int port = taken.local_endpoint().port();
    ServerProcess server({"serve", "--port", std::to_string(port)});
    EXPECT_EQ(server.wait(), 1);
    EXPECT_EQ(server.err(), "Error: bind " + std::to_string(port) + ": Address already in use\n");
    EXPECT_TRUE(agent.messages(1, 1).empty());
}

TEST(PortForward, FixedBodiesAndLengths) {
    EXPECT_EQ(register_body(8784),
              R"x({"port":8784,"action":"register","name":"lumo-layout-viewer","reason":"Interactive PCB layout view (AI-drivable)","expose":"internal"})x");
    EXPECT_EQ(register_body(8784).size(), 134u);
    EXPECT_EQ(unregister_body(8784), R"({"port":8784,"action":"unregister"})");
    EXPECT_EQ(unregister_body(8784).size(), 35u);
}

TEST(ParseQuery, SplittingAndFormDecoding) {
    const auto q = parse_query("a=a%2Bb+c&b=%zz&c=%C3%A9&d=%&e&f=x=y&a2=&&g=%4&h=%c3%28");
    EXPECT_EQ(q.at("a"), "a+b c");
    EXPECT_EQ(q.at("b"), "%zz");
    EXPECT_EQ(q.at("c"), "é");
    EXPECT_EQ(q.at("d"), "%");
    EXPECT_EQ(q.at("e"), "");
    EXPECT_EQ(q.at("f"), "x=y");
    EXPECT_EQ(q.at("g"), "%4");
    EXPECT_EQ(q.at("h"), "\xEF\xBF\xBD(");
    EXPECT_TRUE(q.contains(""));  // the empty piece between && counts
    EXPECT_EQ(parse_query("k=1&k=2").at("k"), "2");
}

TEST(EvalIds, DigitsWithOptionalPlus) {
    EXPECT_EQ(parse_eval_id("42"), 42u);
    EXPECT_EQ(parse_eval_id("+3"), 3u);
    EXPECT_EQ(parse_eval_id("18446744073709551615"), 18446744073709551615u);
    for (const char* bad : {"", "+", "-1", " 1", "1a", "++1", "18446744073709551616"}) EXPECT_FALSE(parse_eval_id(bad)) << bad;
}

}  // namespace
}  // namespace lumo
