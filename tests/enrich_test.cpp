// Part enrichment: the tool runner, the lookup rules (with fake tools on
// PATH) and the live server's cache and pending protocol, in-process.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "enrich/enrich_lookup.h"
#include "enrich/tool_runner.h"
#include "fake_tools.h"
#include "server/enrich_cache.h"
#include "server/recent_cache.h"
#include "server/routes.h"
#include "test_settings.h"

namespace lumo {
namespace {

using lumo::testing::FakeTools;
using lumo::testing::test_settings;

// The fake tools first on PATH for in-process lookups, restored afterwards.
struct ToolsOnPath {
    // Initialised before the constructor body changes PATH, so it holds the earlier value. An
    // unset PATH is restored as an empty one.
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH belongs to the whole process, so the guard must outlive every lookup that needs the
    // fake tools. Guards can be nested, since they are undone in reverse order.
    explicit ToolsOnPath(const FakeTools& tools) { setenv("PATH", tools.path_with_tools().c_str(), 1); }
    ~ToolsOnPath() { setenv("PATH", saved.c_str(), 1); }
};

// Text in front of the document is skipped, but text behind it or a document cut short gives
// nothing. Objects and arrays both count as documents.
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
    // The arguments hold quotes, a command substitution and a space. A shell on the way would
    // split or run them.
    EXPECT_EQ(run_tool("lumo-wiki", {"\"; rm -rf ~", "$(id)", "a b"}, 5), "out");
    // The log has the tool's name, then one argument per line, then "--" as the end of the call.
    EXPECT_EQ(tools.calls(), "lumo-wiki\n\"; rm -rf ~\n$(id)\na b\n--\n");
    // The tool still prints "out", but an exit code other than 0 makes its output worthless.
    tools.answer("lumo-wiki", "out", 3);
    EXPECT_FALSE(run_tool("lumo-wiki", {}, 5));
    // A tool that is not on PATH gives nothing, just like one that failed.
    EXPECT_FALSE(run_tool("lumo-no-such-tool", {}, 5));
}

// Compares whole command lines as /proc gives them, with a NUL behind each argument. Entries that
// are not processes do not match, nor does a process that has ended but is not yet reaped, as its
// command line reads empty.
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
    tools.sleep_first("lumo-wiki", 41);  // a duration no other test sleeps
    tools.answer("lumo-wiki", "late");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_tool("lumo-wiki", {}, 1));
    // The bound leaves room for a slow machine but is well below the 41 seconds of the sleep, so
    // waiting for the child would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // the killed sleep may take a moment to leave the process table
    const std::string sleeper("sleep\0" "41\0", 9);
    // Waits at most 100 times 20 ms, about two seconds.
    for (int i = 0; i < 100 && process_running(sleeper); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(process_running(sleeper));
}

TEST(RunTool, AToolPrintingWithoutEndIsStoppedAndGivesNothing) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    // With exec the tool itself becomes `yes`, which prints the line until it is stopped.
    tools.replace("lumo-wiki", "exec yes '{\"endless\":true}'");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // This is the peak of the process and does not fall again, so the difference taken later shows
    // only growth beyond what earlier tests had used.
    const long peak_before = usage.ru_maxrss;  // KiB
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_tool("lumo-wiki", {}, 5));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));  // stopped at 16 MiB, not at 5 s
    getrusage(RUSAGE_SELF, &usage);
    // Allows 100 MiB of growth, well above the output limit, but far less than keeping all that
    // `yes` can print in the time allowed.
    EXPECT_LT(usage.ru_maxrss - peak_before, 100 * 1024);
}

TEST(RunTool, WhatAToolLeavesRunningNeitherHoldsItsAnswerNorOutlivesIt) {
    // Each body starts a 42-second sleep in the background and then prints its answer and ends.
    // The cases differ in whether the sleep holds the output pipe and whether it stays in the
    // tool's session.
    const struct {
        const char* label;
        const char* body;
    } cases[] = {
        {"its child keeps the output open", "sleep 42 & echo '{\"a\":1}'"},
        {"its child closed the output", "sleep 42 >/dev/null 2>&1 & echo '{\"a\":1}'"},
        {"its child in a session of its own keeps the output open",
         "setsid sleep 42 & echo $! > \"$d/pid\"; echo '{\"a\":1}'"},
    };
    const std::string sleeper("sleep\0" "42\0", 9);
    for (const auto& c : cases) {
        FakeTools tools;
        ToolsOnPath on_path(tools);
        tools.replace("lumo-wiki", c.body);
        const auto start = std::chrono::steady_clock::now();
        // The answer must arrive whole, with the newline that echo adds.
        EXPECT_EQ(run_tool("lumo-wiki", {}, 20), "{\"a\":1}\n") << c.label;
        // Five seconds is below both the 20-second time-out and the 42-second sleep, so the runner
        // may wait for neither.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.label;
        // One in a session of its own is out of the tool's reach; the test ends it.
        if (std::ifstream pid_file{tools.dir() + "/pid"}; pid_file) {
            // Only the case with a session of its own writes the pid file. The pid stays 0 if
            // nothing can be read, and the test below for a positive number matters because kill
            // with 0 would hit the test's own process group.
            pid_t pid = 0;
            pid_file >> pid;
            if (pid > 0) kill(pid, SIGKILL);
        }
        for (int i = 0; i < 100 && process_running(sleeper); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(process_running(sleeper)) << c.label;
    }
}

TEST(EnrichLookup, RulesOfBothTools) {
    // The second result wins for "NE555" since titles match without regard to case, although the
    // first has the component type and more vouches. Its vouch count of 7 is used before its star
    // count of 12.5.
    const std::string wiki_two = R"({"data":{"results":[
        {"title":"X","type":"component","owner":"a","slug":"x","vouch_count":99},
        {"title":"ne555","owner":"o","slug":"s","vouch_count":7,"star_count":12.5}]}})";
    // In the price cases the stock is the largest over all sources while the price may come from
    // another one: $0.500 from one hit goes with a stock of 900 from the other. Prices have three
    // decimals, so 0.1234 gives $0.123. Negative or fractional stock counts as 0, and flags count
    // only as a list, so the plain string "Basic" sets no tier. A result without a slug has no
    // wiki_url.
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
        // Fresh tools for each case, so that no answer carries over from the one before.
        FakeTools tools;
        ToolsOnPath on_path(tools);
        // An empty answer stands for failure here, so it goes with exit code 1. The same holds for
        // the parts search.
        tools.answer("lumo-wiki", c.wiki, c.wiki.empty() ? 1 : 0);
        tools.answer("lumo-parts-search", c.parts, c.parts.empty() ? 1 : 0);
        EXPECT_EQ(enrich_lookup("NE555", test_settings()), c.expected) << c.label;
    }
}

TEST(EnrichLookup, ToolsGetTheirArgumentsAndMissingToolsAreSkipped) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    // Only the wiki tool is gone; the answer below still has what the parts search found.
    tools.remove("lumo-wiki");
    tools.answer("lumo-parts-search", R"({"mouser":{"hits":[{"stock":7}]}})");
    EXPECT_EQ(enrich_lookup("\"; rm -rf ~", test_settings()), R"({"stock":7})");
    // The part number arrives as one argument, and the removed tool leaves no entry in the log.
    EXPECT_EQ(tools.calls(), "lumo-parts-search\nsearch\n\"; rm -rf ~\n--limit\n3\n--\n");
    FakeTools both;
    // This set goes in front of the first one on PATH, so its tools are the ones found. At the end
    // the guards are undone in reverse order.
    ToolsOnPath both_on_path(both);
    // The answer does not matter here, only the calls in the log.
    enrich_lookup("NE555", test_settings());
    EXPECT_EQ(both.calls(), "lumo-wiki\ndiscover\nsearch\n--query\nNE555\n--limit\n5\n--json\n--\n"
                            "lumo-parts-search\nsearch\nNE555\n--limit\n3\n--\n");
}

TEST(EnrichLookup, WikiBaseAndTimeOutCapComeFromTheSettings) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.answer("lumo-wiki", R"({"data":{"results":[{"owner":"o","slug":"s"}]}})");
    // Four seconds is longer than the cap of one second set below, so this tool cannot finish.
    tools.sleep_first("lumo-parts-search", 4);
    Settings settings = test_settings();
    settings.wiki_base = "https://elsewhere.test/w/";
    settings.tool_timeout_cap_seconds = 1;
    const auto start = std::chrono::steady_clock::now();
    // A tool that runs out of time costs only its own fields; what the wiki gave is kept. The base
    // already ends in a slash, so owner and slug follow it directly.
    EXPECT_EQ(enrich_lookup("NE555", settings), R"({"popularity":0,"wiki_url":"https://elsewhere.test/w/o/s"})");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // the parts search was cut off
}

TEST(ToolTimeout, CappedOnlyByAPositiveCap) {
    const struct {
        // A cap of zero or less means no cap. A positive cap can only lower the standard time: 40
        // with a cap of 5 gives 5, but 12 with a cap of 40 stays 12.
        int standard, cap, expected;
    } cases[] = {{12, 0, 12}, {40, -3, 40}, {12, 5, 5}, {40, 5, 5}, {12, 40, 12}, {12, 12, 12}};
    for (const auto& c : cases) EXPECT_EQ(tool_timeout(c.standard, c.cap), c.expected) << c.standard << " " << c.cap;
}

// Lookup workers and warm-ups are detached and keep using the stores, so each
// test's stores live on to the end of the test program, as in the server.
ServerStores& server_stores() { return lasting_server_stores(test_settings()); }

// Goes through the server's routing without a socket, so the tests see the same bodies a client
// would.
std::string enrich(ServerStores& stores, std::string_view query) {
    return route_request(stores, "GET", "/enrich", query, "").body;
}

// Asks (bounded) until the answer is not pending.
std::string settled(ServerStores& stores, std::string_view query) {
    std::string body;
    // Gives up after about ten seconds. The pending answer is then returned, which makes the
    // caller's comparison fail instead of hanging the test.
    for (int i = 0; i < 200; ++i) {
        body = enrich(stores, query);
        if (body != R"({"pending":true})") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return body;
}

TEST(EnrichRoute, PendingSingleFlightThenCachedAnswers) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.answer("lumo-wiki", R"({"data":{"results":[{"title":"NE555","owner":"ti","slug":"ne555","star_count":5}]}})");
    tools.answer("lumo-parts-search", R"({"jlcpcb":{"hits":[{"stock":100,"unit_price":0.05,"flags":["Basic"]}]}})");
    // Keeps the first lookup running for a second, so that the second request arrives while it is
    // still under way.
    tools.sleep_first("lumo-wiki", 1);
    ServerStores& stores = server_stores();
    const std::string expected = R"({"popularity":5,"price":"$0.050","stock":100,"tier":"Basic","wiki_url":"https://wiki.test/ti/ne555"})";
    EXPECT_EQ(enrich(stores, "mpn=NE555"), R"({"pending":true})");
    EXPECT_EQ(enrich(stores, "mpn=NE555"), R"({"pending":true})");
    EXPECT_EQ(settled(stores, "mpn=NE555"), expected);
    // Both early requests and all the polling led to a single run: a request for a key already
    // being looked up joins it.
    EXPECT_EQ(tools.call_count("lumo-wiki"), 1u);
    // A parameter the route does not know changes neither the key nor the answer.
    EXPECT_EQ(enrich(stores, "mpn=NE555&x=1"), expected);
    // The key is the part number, a bar and the LCSC code. The bar stays when the code is missing.
    EXPECT_EQ(enrich_key("NE555", ""), "NE555|");

    // with an LCSC code: another key, another lookup
    EXPECT_EQ(settled(stores, "lcsc=C7593&mpn=NE555"), expected);
    EXPECT_EQ(tools.call_count("lumo-wiki"), 2u);

    // both tools failing: no data, kept and answered again without asking them
    tools.answer("lumo-wiki", "", 1);
    tools.answer("lumo-parts-search", "", 1);
    EXPECT_EQ(settled(stores, "mpn=GONE"), R"({"error":"no data"})");
    // Taken after the failed lookup has settled, so a repeated lookup for the same part would
    // raise the count.
    const std::size_t calls = tools.call_count("lumo-parts-search");
    EXPECT_EQ(enrich(stores, "mpn=GONE"), R"({"error":"no data"})");
    EXPECT_EQ(tools.call_count("lumo-parts-search"), calls);
}

TEST(EnrichRoute, AtMostFourLookupsRunAtOnce) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    // Every lookup stays in its wiki call for two seconds. The look at the log after one second
    // therefore finds the first ones still busy and none finished.
    tools.sleep_first("lumo-wiki", 2);
    tools.answer("lumo-parts-search", R"({})");
    ServerStores& stores = server_stores();
    // Eight different part numbers give eight keys, so no request can join another's lookup.
    for (int i = 0; i < 8; ++i) enrich(stores, "mpn=P" + std::to_string(i));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(tools.call_count("lumo-wiki"), 4u);  // the other four wait for a free worker
    for (int i = 0; i < 8; ++i) EXPECT_EQ(settled(stores, "mpn=P" + std::to_string(i)), R"({"stock":0})");
    // The waiting lookups ran once each when workers came free, and asking repeatedly started no
    // further ones.
    EXPECT_EQ(tools.call_count("lumo-wiki"), 8u);
}

TEST(EnrichRoute, LoadingABoardRefreshesItsPartsInOrder) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.answer("lumo-parts-search", R"({"mouser":{"hits":[{"stock":3}]}})");
    // Holds the four workers for a second. Loading the board and reading the queue below must fit
    // into that time, or the board's parts would already have been taken out.
    tools.sleep_first("lumo-wiki", 1);
    ServerStores& stores = server_stores();
    for (int i = 0; i < 4; ++i) enrich(stores, "mpn=BUSY" + std::to_string(i));  // every worker taken
    // The workers take parts from this queue on other threads, so it is read only under its lock.
    const auto queue_empty = [&] {
        std::lock_guard guard(stores.lookups.lock);
        return stores.lookups.parts.empty();
    };
    // Waits at most two seconds. An empty queue means each busy part has been taken by a worker,
    // so what is queued afterwards comes from the board alone.
    for (int i = 0; i < 200 && !queue_empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(queue_empty());  // the four workers have started on them
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb");
    const std::string board((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::testing::internal::CaptureStderr();
    // The load is answered while the parts it queued are still waiting, so it does not wait for
    // their lookups.
    EXPECT_EQ(route_request(stores, "POST", "/load", "", nlohmann::json{{"kicadPcb", board}}.dump()).body, R"({"ok":true})");
    ::testing::internal::GetCapturedStderr();
    // R1 (with an LCSC code) and D1 carry part numbers: they wait for the same
    // four workers, in the board's order
    std::vector<std::string> queued;
    {
        std::lock_guard guard(stores.lookups.lock);
        // Copied into keys under the lock and compared after it is released, so the workers are
        // held up only briefly.
        for (const PartNumbers& part : stores.lookups.parts) queued.push_back(enrich_key(part.mpn, part.lcsc));
    }
    EXPECT_EQ(queued, (std::vector<std::string>{"RC0805FR-07330RL|C17630", "LTST-C170KGKT|"}));
    EXPECT_EQ(settled(stores, "mpn=LTST-C170KGKT"), R"({"stock":3})");
    EXPECT_EQ(settled(stores, "mpn=RC0805FR-07330RL&lcsc=C17630"), R"({"stock":3})");
    // Four lookups for the busy parts and one for each of the board's two. The requests made while
    // settling added none.
    EXPECT_EQ(tools.call_count("lumo-parts-search"), 6u);
}

TEST(EnrichLookup, APartNumberLikeAnOptionRunsNoTool) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.answer("lumo-parts-search", R"({"mouser":{"hits":[{"stock":3}]}})");
    // A leading dash could be read as an option by the tools, so such a part number gives "no
    // data" without a call.
    for (const char* mpn : {"-h", "--help", "-"}) EXPECT_EQ(enrich_lookup(mpn, test_settings()), R"({"error":"no data"})") << mpn;
    EXPECT_EQ(tools.calls(), "");
    EXPECT_EQ(enrich_lookup("a-b", test_settings()), R"({"stock":3})");  // a dash later is a part number's own
    ServerStores& stores = server_stores();
    // The same rule holds through the route, where the answer comes from a worker. The count below
    // stays at 1, from the "a-b" lookup above.
    EXPECT_EQ(settled(stores, "mpn=--version"), R"({"error":"no data"})");
    EXPECT_EQ(tools.call_count("lumo-parts-search"), 1u);
}

TEST(RecentCache, KeepsTheMostRecentlyUsedKeys) {
    // A capacity of 3 makes each drop easy to follow. From oldest to newest the keys are a b c,
    // then b c a after the recall, c a d after adding d, a d c after replacing c, and d c e at the
    // end.
    RecentCache cache{.capacity = 3};
    remember(cache, "a", "1");
    remember(cache, "b", "2");
    remember(cache, "c", "3");
    EXPECT_EQ(recall(cache, "a"), "1");  // now the most recent
    remember(cache, "d", "4");           // drops b
    remember(cache, "c", "33");          // replaced, most recent again
    remember(cache, "e", "5");           // drops a
    const struct {
        const char* key;
        std::optional<std::string> answer;
    } cases[] = {{"a", std::nullopt}, {"b", std::nullopt}, {"c", "33"}, {"d", "4"}, {"e", "5"}};
    // These recalls change the order of the keys but drop none, so the sizes checked below still
    // hold.
    for (const auto& c : cases) EXPECT_EQ(recall(cache, c.key), c.answer) << c.key;
    EXPECT_EQ(cache.entries.size(), 3u);
    // Replacing or recalling a key must move its place in the order, not add a second one.
    // Otherwise the order would grow beyond the entries.
    EXPECT_EQ(cache.order.size(), 3u);
}

TEST(EnrichRoute, TheCacheKeepsTenThousandKeys) {
    // These stores may be local to the test because no lookup is started here that could go on
    // using them.
    ServerStores stores{.settings = test_settings()};
    std::lock_guard guard(stores.enrich_cache.lock);
    RecentCache& cache = stores.enrich_cache.value;
    // The loop includes 10,000, so it stores 10,001 keys, one more than fit. Only the oldest, P0,
    // has to go.
    for (int i = 0; i <= 10'000; ++i) remember(cache, enrich_key("P" + std::to_string(i), ""), "{}");
    EXPECT_EQ(cache.entries.size(), 10'000u);
    EXPECT_FALSE(recall(cache, "P0|"));
    // P1 is the next oldest; finding it shows that no more than one key was dropped.
    EXPECT_TRUE(recall(cache, "P1|"));
}

TEST(EnrichRoute, AWarmUpLooksUpEachDistinctPartOnce) {
    FakeTools tools;
    ToolsOnPath on_path(tools);
    tools.answer("lumo-parts-search", R"({"mouser":{"hits":[{"stock":7}]}})");
    ServerStores& stores = server_stores();
    std::vector<PartNumbers> parts;
    // Fifteen entries, but only three distinct pairs. R100 with a code and R100 without one have
    // different keys and so count as two.
    for (int i = 0; i < 5; ++i) parts.insert(parts.end(), {{"R100", "C1"}, {"R100", ""}, {"C22", "C9"}});
    warm_enrichment(stores, parts);
    for (const char* query : {"mpn=R100&lcsc=C1", "mpn=R100", "mpn=C22&lcsc=C9"})
        EXPECT_EQ(settled(stores, query), R"({"stock":7})") << query;
    // One lookup for each distinct pair. The requests above found an answer already kept or joined
    // a lookup under way, and started none of their own.
    EXPECT_EQ(tools.call_count("lumo-parts-search"), 3u);
}

}  // namespace
}  // namespace lumo
