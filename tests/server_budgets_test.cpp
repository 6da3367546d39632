// What clients can make the live server keep is bounded in bytes, by the
// budgets of the settings: snippets, results, console lines and the parts
// waiting for a lookup. The real program on loopback, with small budgets.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "fake_tools.h"
#include "server_process.h"

namespace lumo {
namespace {

using lumo::testing::FakeTools;
using lumo::testing::http;
using lumo::testing::ServerProcess;
using json = nlohmann::json;

TEST(ServerBudgets, SnippetsResultsAndConsoleLinesAreKeptWithinTheirBytes) {
    ServerProcess server({"serve", "--port", "0"}, {"LUMO_SNIPPETS_MIB=1", "LUMO_RESULTS_MIB=1", "LUMO_CONSOLE_MIB=1"});
    ASSERT_GT(server.port(), 0) << server.err();
    const auto post = [&](const std::string& path, const std::string& body) { return http("POST", server.url(path), body); };
    const auto get = [&](const std::string& path) { return json::parse(http("GET", server.url(path)).body); };

    // snippets: two of 400 kB fit in 1 MiB, a third waits for room
    const std::string snippet = json{{"code", std::string(400'000, 'x')}}.dump();
    EXPECT_EQ(post("/eval", snippet).body, R"({"id":"1"})");
    EXPECT_EQ(post("/eval", snippet).body, R"({"id":"2"})");
    EXPECT_EQ(post("/eval", snippet).status, 429);
    EXPECT_EQ(post("/eval", json{{"code", std::string(2'000'000, 'x')}}.dump()).status, 413);
    EXPECT_EQ(get("/eval/pending")["id"], "1");
    EXPECT_EQ(post("/eval", snippet).body, R"({"id":"3"})");

    // results: the oldest goes when the bytes run out; one larger than all the room is a note
    const std::string result = json(std::string(400'000, 'r')).dump();
    for (const char* id : {"1", "2", "3"}) EXPECT_EQ(post(std::string("/eval/") + id + "/result", result).status, 200);
    EXPECT_EQ(get("/eval/1"), json::parse(R"({"done":false})"));
    EXPECT_EQ(get("/eval/3")["result"], std::string(400'000, 'r'));
    post("/eval/9/result", json(std::string(2'000'000, 'r')).dump());
    EXPECT_EQ(get("/eval/9")["result"], json::parse(R"x({"error":"result of 2000002 bytes not kept (at most 1048576)"})x"));

    // console lines: as many of the newest as fit in 1 MiB
    for (int i = 0; i < 20; ++i) post("/console", json{{"msg", std::to_string(i) + std::string(60'000, 'c')}}.dump());
    const auto lines = get("/console")["lines"];
    std::size_t bytes = 0;
    for (const auto& line : lines) bytes += line.get<std::string>().size();
    EXPECT_LE(bytes, 1u << 20);
    EXPECT_GT(bytes, (1u << 20) - 70'000);
    EXPECT_TRUE(lines.back().get<std::string>().starts_with("[log] 19c")) << lines.back().get<std::string>().substr(0, 10);
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

// With the four lookup workers busy, at most three parts wait: the oldest
// waiting ones are dropped, never looked up, and pending again when asked.
TEST(ServerBudgets, PartsWaitingForALookupAreBounded) {
    FakeTools tools;
    tools.sleep_first("lumo-wiki", 1);
    tools.answer("lumo-parts-search", R"({"mouser":{"hits":[{"stock":5}]}})");
    ServerProcess server({"serve", "--port", "0"}, {"PATH=" + tools.path_with_tools(), "LUMO_PENDING_LOOKUPS=3"});
    ASSERT_GT(server.port(), 0) << server.err();
    const auto enrich = [&](const std::string& mpn) { return http("GET", server.url("/enrich?mpn=" + mpn)).body; };
    const auto settled = [&](const std::string& mpn) {
        std::string answer = enrich(mpn);
        for (int i = 0; i < 200 && answer == R"({"pending":true})"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            answer = enrich(mpn);
        }
        return answer;
    };
    for (int i = 0; i < 4; ++i) enrich("BUSY" + std::to_string(i));
    for (int i = 0; i < 200 && tools.call_count("lumo-wiki") < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(tools.call_count("lumo-wiki"), 4u);  // every worker taken
    for (const char* mpn : {"A", "B", "C", "D", "E"}) EXPECT_EQ(enrich(mpn), R"({"pending":true})") << mpn;
    for (const char* mpn : {"C", "D", "E"}) EXPECT_EQ(settled(mpn), R"({"stock":5})") << mpn;
    const std::string calls = tools.calls();
    for (const char* dropped : {"\nA\n", "\nB\n"}) EXPECT_EQ(calls.find(dropped), std::string::npos) << calls;
    EXPECT_EQ(settled("A"), R"({"stock":5})");  // asked again: queued again
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

}  // namespace
}  // namespace lumo
