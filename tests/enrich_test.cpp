// Part enrichment: the tool runner, the lookup rules (with fake tools on
// PATH) and the live server's cache and pending protocol.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "enrich/enrich_lookup.h"
#include "enrich/tool_runner.h"
#include "fake_tools.h"
#include "server_process.h"

namespace lumo {
namespace {

using lumo::testing::FakeTools;
using lumo::testing::http;
using lumo::testing::ServerProcess;

// PATH (and the time-out cap) for in-process lookups, restored afterwards.
struct ToolsOnPath {
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    explicit ToolsOnPath(const FakeTools& tools) {
        setenv("PATH", tools.path_with_tools().c_str(), 1);
        setenv("LUMO_WIKI_BASE", "https://wiki.test/", 1);
    }
    ~ToolsOnPath() {
        setenv("PATH", saved.c_str(), 1);
        unsetenv("LUMO_WIKI_BASE");
        unsetenv("LUMO_TOOL_TIMEOUT_SECONDS");
    }
};

TEST(ExtractJson, FirstDocumentWithOnlyWhiteSpaceAfter) {
    EXPECT_EQ(extract_json("{\"a\":1}"), nlohmann::json({{"a", 1}}));
    EXPECT_EQ(extract_json("searching... done\n[1,2]\n  "), nlohmann::json({1, 2}));
    EXPECT_FALSE(extract_json("{\"a\":1}\nbye"));
    EXPECT_FALSE(extract_json("no json here"));
    EXPECT_FALSE(extract_json("progress (1/2) {\"a\":"));
    EXPECT_FALSE(extract_json(""));
}

TEST(RunTool, ArgumentsArriveLiterallyAndFailuresGiveNothing) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.answer("lumo-wiki", "out");
    EXPECT_EQ(run_tool("lumo-wiki", {"\"; rm -rf ~", "$(id)", "a b"}, 5), "out");
    EXPECT_EQ(tools.calls(), "lumo-wiki\n\"; rm -rf ~\n$(id)\na b\n--\n");
    tools.answer("lumo-wiki", "out", 3);
    EXPECT_FALSE(run_tool("lumo-wiki", {}, 5));
    EXPECT_FALSE(run_tool("lumo-no-such-tool", {}, 5));
}

bool process_running(const std::string& cmdline) {
    DIR* proc = opendir("/proc");
    bool found = false;
    while (dirent* entry = readdir(proc)) {
        std::ifstream in(std::string("/proc/") + entry->d_name + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text == cmdline) found = true;
    }
    closedir(proc);
    return found;
}

TEST(RunTool, AToolPastItsTimeOutIsKilledWithItsChildren) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.sleep_first("lumo-wiki", 37);
    tools.answer("lumo-wiki", "late");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_tool("lumo-wiki", {}, 1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(process_running(std::string("sleep\0" "37\0", 9)));
}

TEST(EnrichLookup, RulesOfBothTools) {
    const std::string wiki_two = R"({"data":{"results":[
        {"title":"X","type":"component","owner":"a","slug":"x","vouch_count":99},
        {"title":"ne555","owner":"o","slug":"s","vouch_count":7,"star_count":12.5}]}})";
    const struct {
        const char* label;
        std::string wiki;  // empty: the tool fails
        std::string parts;
        std::string expected;
    } cases[] = {
        {"both fail", "", "", R"({"error":"no data"})"},
        {"empty parts object", "", "{}", R"({"stock":0})"},
        {"empty parts array", "", "[]", R"({"stock":0})"},
        {"title match beats type", wiki_two, "", R"({"popularity":7,"wiki_url":"https://wiki.test/o/s"})"},
        {"component type, then first", R"({"data":{"results":[{"title":"Y","slug":"y"},{"type":"component","star_count":3}]}})",
         "", R"({"popularity":3})"},
        {"first when nothing matches", R"({"data":{"results":[{"slug":"y","installs_30d":4},{"slug":"z"}]}})", "",
         R"({"popularity":4,"wiki_url":"https://wiki.test//y"})"},
        {"no results", R"({"data":{"results":[]}})", "", R"({"error":"no data"})"},
        {"progress line first", "step 1 of 2\n{\"data\":{\"results\":[{\"slug\":\"q\"}]}}", "",
         R"({"popularity":0,"wiki_url":"https://wiki.test//q"})"},
        {"text after the document", "{\"data\":{\"results\":[{\"slug\":\"q\"}]}}\ndone", "", R"({"error":"no data"})"},
        {"price from the first priced hit", "",
         R"({"mouser":{"hits":[{"stock":5,"price_100":0.5}]},"digikey":{"hits":[{"stock":900,"unit_price":0.2}]}})",
         R"({"price":"$0.500","stock":900})"},
        {"price rounding and tier", "",
         R"({"digikey":{"hits":[{"stock":-3,"unit_price":0.1234}]},"jlcpcb":{"hits":[{"stock":2.5,"flags":["Extended","Basic","x"]},{"flags":["Preferred"]}]}})",
         R"({"price":"$0.123","stock":0,"tier":"Basic"})"},
        {"whole price", "", R"({"jlcpcb":{"hits":[{"stock":1,"unit_price":12,"flags":"Basic"}]}})",
         R"({"price":"$12.000","stock":1})"},
    };
    for (const auto& c : cases) {
        FakeTools tools;
        ToolsOnPath on_path(tools);
        tools.answer("lumo-wiki", c.wiki, c.wiki.empty() ? 1 : 0);
        tools.answer("lumo-parts-search", c.parts, c.parts.empty() ? 1 : 0);
        EXPECT_EQ(enrich_lookup("NE555", ""), c.expected) << c.label;
    }
}

TEST(EnrichLookup, ToolsGetTheirArgumentsAndMissingToolsAreSkipped) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.remove("lumo-wiki");
    tools.answer("lumo-parts-search", R"({"mouser":{"hits":[{"stock":7}]}})");
    EXPECT_EQ(enrich_lookup("\"; rm -rf ~", "C1"), R"({"stock":7})");
    EXPECT_EQ(tools.calls(), "lumo-parts-search\nsearch\n\"; rm -rf ~\n--limit\n3\n--\n");
    FakeTools both;
    ToolsOnPath both_on_path(both);
    enrich_lookup("NE555", "");
    EXPECT_EQ(both.calls(), "lumo-wiki\ndiscover\nsearch\n--query\nNE555\n--limit\n5\n--json\n--\n"
                            "lumo-parts-search\nsearch\nNE555\n--limit\n3\n--\n");
    EXPECT_EQ(enrich_key("NE555", ""), "NE555|");
}

// Polls GET `target` (bounded) until the answer is not pending.
std::string settled(const ServerProcess& server, const std::string& target) {
    std::string body;
    for (int i = 0; i < 200; ++i) {
        body = http("GET", server.url(target)).body;
        if (body != R"({"pending":true})") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return body;
}

std::vector<std::string> tools_env(const FakeTools& tools) {
    return {"PATH=" + tools.path_with_tools(), "LUMO_WIKI_BASE=https://wiki.test/", "LUMO_TOOL_TIMEOUT_SECONDS=5"};
}

TEST(EnrichRoute, PendingSingleFlightThenCachedAnswers) {
    FakeTools tools;
    tools.answer("lumo-wiki", R"({"data":{"results":[{"title":"NE555","owner":"ti","slug":"ne555","star_count":5}]}})");
    tools.answer("lumo-parts-search", R"({"jlcpcb":{"hits":[{"stock":100,"unit_price":0.05,"flags":["Basic"]}]}})");
    tools.sleep_first("lumo-wiki", 1);
    ServerProcess server({"serve", "--port", "0"}, tools_env(tools));
    const std::string expected = R"({"popularity":5,"price":"$0.050","stock":100,"tier":"Basic","wiki_url":"https://wiki.test/ti/ne555"})";
    EXPECT_EQ(http("GET", server.url("/enrich?mpn=NE555")).body, R"({"pending":true})");
    EXPECT_EQ(http("GET", server.url("/enrich?mpn=NE555")).body, R"({"pending":true})");
    EXPECT_EQ(settled(server, "/enrich?mpn=NE555"), expected);
    EXPECT_EQ(tools.call_count("lumo-wiki"), 1u);
    EXPECT_EQ(http("GET", server.url("/enrich?mpn=NE555&x=1")).body, expected);

    // with an LCSC code: another key, another lookup
    EXPECT_EQ(settled(server, "/enrich?lcsc=C7593&mpn=NE555"), expected);
    EXPECT_EQ(tools.call_count("lumo-wiki"), 2u);

    // both tools failing: no data, kept and answered again without asking them
    tools.answer("lumo-wiki", "", 1);
    tools.answer("lumo-parts-search", "", 1);
    EXPECT_EQ(settled(server, "/enrich?mpn=GONE"), R"({"error":"no data"})");
    const std::size_t calls = tools.call_count("lumo-parts-search");
    EXPECT_EQ(http("GET", server.url("/enrich?mpn=GONE")).body, R"({"error":"no data"})");
    EXPECT_EQ(tools.call_count("lumo-parts-search"), calls);
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

TEST(EnrichRoute, AtMostFourLookupsRunAtOnce) {
    FakeTools tools;
    tools.sleep_first("lumo-wiki", 2);
    tools.answer("lumo-parts-search", R"({})");
    ServerProcess server({"serve", "--port", "0"}, tools_env(tools));
    for (int i = 0; i < 8; ++i) http("GET", server.url("/enrich?mpn=P" + std::to_string(i)));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(tools.call_count("lumo-wiki"), 4u);  // the other four wait for a free worker
    for (int i = 0; i < 8; ++i) EXPECT_EQ(settled(server, "/enrich?mpn=P" + std::to_string(i)), R"({"stock":0})");
    EXPECT_EQ(tools.call_count("lumo-wiki"), 8u);
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

TEST(EnrichRoute, LoadingABoardRefreshesItsPartsInOrder) {
    FakeTools tools;
    tools.answer("lumo-parts-search", R"({"mouser":{"hits":[{"stock":3}]}})");
    ServerProcess server({"serve", "--port", "0"}, tools_env(tools));
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb");
    const std::string board((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(http("POST", server.url("/load"), nlohmann::json{{"kicadPcb", board}}.dump()).body, R"({"ok":true})");
    // R1 (with an LCSC code) and D1 carry part numbers; the others have none
    std::string answer;
    for (int i = 0; i < 200 && answer.empty(); ++i) {
        if (tools.call_count("lumo-parts-search") >= 2) answer = http("GET", server.url("/enrich?mpn=LTST-C170KGKT")).body;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(answer, R"({"stock":3})");
    EXPECT_EQ(http("GET", server.url("/enrich?mpn=RC0805FR-07330RL&lcsc=C17630")).body, R"({"stock":3})");
    const std::string calls = tools.calls();
    EXPECT_LT(calls.find("RC0805FR-07330RL"), calls.find("LTST-C170KGKT"));
    EXPECT_EQ(tools.call_count("lumo-parts-search"), 2u);
    http("POST", server.url("/shutdown"));
    EXPECT_EQ(server.wait(), 0);
}

}  // namespace
}  // namespace lumo
