// The live server's route table in-process: requests handed straight to
// route_request over a fresh set of stores.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "common/assets.h"
#include "server/access_token.h"
#include "server/eval_relay.h"
#include "server/json_depth.h"
#include "common/file_io.h"
#include "server/load_board.h"
#include "server/request_guard.h"
#include "server/routes.h"
#include "server/server_stores.h"
#include "test_settings.h"

namespace lumo {
namespace {

using lumo::testing::test_settings;

// A file that cannot be opened yields an empty string rather than a failure here, so a missing
// demo board first shows up where a test loads it. The counts and sizes asserted below (6
// components, 11 pads, 40 by 22 mm) belong to that file and change with it.
std::string example_board() {
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Requests with a body (POST) and without (GET), answered from `stores`.
struct Client {
    // Held by reference: the stores must outlive the client, and all that is remembered between
    // two calls lives in them.
    ServerStores& stores;
    // The status is dropped and the query is always empty, so a test that needs either calls
    // route_request itself.
    std::string post(std::string_view path, std::string_view body) {
        return body_of(route_request(stores, "POST", path, "", body));
    }
    std::string get(std::string_view path) { return body_of(route_request(stores, "GET", path, "", "")); }
};

// All rows run in order on one set of stores, so what one row changes is seen by the next. The
// rows expecting an empty state, console and queue hold only while no earlier row fills them.
TEST(RouteTable, RequestsAndAnswers) {
    ServerStores stores{.settings = test_settings()};
    const std::string json = "application/json", not_found = R"({"error":"not found"})";
    // The long ids sit on the edge of 64 unsigned bits: 18446744073709551615 is the largest that
    // fits and is answered as an id without a result, while one more is no id at all and gives
    // 404. An exact path counts too: "/state/" is not "/state".
    const struct {
        const char* method;
        const char* path;
        const char* query;
        const char* body;
        int status;
        std::string type;
        std::string answer;
    } cases[] = {
        {"GET", "/state", "", "", 200, json, "{}"},
        {"GET", "/state", "x=1", "", 200, json, "{}"},
        {"GET", "/state/", "", "", 404, json, not_found},
        {"GET", "/", "", "", 200, "text/html; charset=utf-8", std::string(app_page())},
        {"GET", "/index.html", "", "", 200, "text/html; charset=utf-8", std::string(app_page())},
        {"POST", "/index.html", "", "", 404, json, not_found},
        {"HEAD", "/", "", "", 404, json, not_found},
        {"GET", "/viewer.js", "", "", 200, "application/javascript", std::string(viewer_script())},
        {"GET", "/favicon.svg", "", "", 200, "image/svg+xml", std::string(favicon_svg())},
        {"GET", "/load", "", "", 404, json, not_found},
        {"GET", "/shutdown", "", "", 404, json, not_found},
        {"POST", "/shutdown", "", "", 200, json, R"({"ok":true})"},
        {"GET", "/eval", "", "", 404, json, not_found},
        {"OPTIONS", "/state", "", "", 404, json, not_found},
        {"BREW", "/viewer.js", "", "", 404, json, not_found},
        {"GET", "/console", "", "", 200, json, R"({"lines":[]})"},
        {"GET", "/eval/pending", "", "", 200, json, "{}"},
        {"POST", "/eval/pending", "", "", 404, json, not_found},
        {"GET", "/eval/", "", "", 404, json, not_found},
        {"GET", "/eval/abc", "", "", 404, json, not_found},
        {"GET", "/eval/-1", "", "", 404, json, not_found},
        {"GET", "/eval/18446744073709551616", "", "", 404, json, not_found},
        {"GET", "/eval/18446744073709551615", "", "", 200, json, R"({"done":false})"},
        {"DELETE", "/eval/+7", "", "", 200, json, R"({"done":false})"},
        {"POST", "/eval/abc/result", "", "42", 200, json, R"({"ok":true})"},
        {"GET", "/eval/3/result", "", "", 404, json, not_found},
        {"GET", "/enrich", "", "", 200, json, "{}"},
        {"GET", "/enrich", "mpn=&lcsc=C1", "", 200, json, "{}"},
        {"POST", "/enrich", "mpn=x", "", 404, json, not_found},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a wrong one, and the label tells
    // which row it was.
    for (const auto& c : cases) {
        const Response answer = route_request(stores, c.method, c.path, c.query, c.body);
        const std::string label = std::string(c.method) + " " + c.path + "?" + c.query;
        EXPECT_EQ(answer.status, c.status) << label;
        EXPECT_EQ(answer.content_type, c.type) << label;
        EXPECT_EQ(body_of(answer), c.answer) << label;
    }
}

// Follows a snippet through its whole way: queued by a post, handed out by /eval/pending, answered
// under /eval/<id>/result and read back from /eval/<id>. The steps build on each other, since ids
// count up from 1 and each poll takes one snippet off the queue.
TEST(EvalRelay, SnippetsResultsAndConsole) {
    ServerStores stores{.settings = test_settings()};
    Client client{stores};
    EXPECT_EQ(client.post("/eval", R"({"code":"document.title"})"), R"({"id":"1"})");
    // A body that is not JSON is still queued, with empty code, and uses up an id; the second poll
    // below hands it out as id 2.
    EXPECT_EQ(client.post("/eval", "not json"), R"({"id":"2"})");
    EXPECT_EQ(client.get("/eval/pending"), R"({"code":"document.title","id":"1"})");
    EXPECT_EQ(client.get("/eval/pending"), R"({"code":"","id":"2"})");
    EXPECT_EQ(client.get("/eval/pending"), "{}");
    // Handing a snippet out does not finish it; only a posted result turns done to true.
    EXPECT_EQ(client.get("/eval/1"), R"({"done":false})");
    EXPECT_EQ(client.post("/eval/1/result", "42"), R"({"ok":true})");
    EXPECT_EQ(client.get("/eval/1"), R"({"done":true,"result":42})");
    EXPECT_EQ(client.get("/eval/+1"), R"({"done":true,"result":42})");
    // A second result replaces the first. It comes back with its keys sorted, a before b, because
    // it is parsed and written again rather than kept as the posted text.
    EXPECT_EQ(client.post("/eval/1/result", R"({"b":[1,"é"],"a":null})"), R"({"ok":true})");
    EXPECT_EQ(client.get("/eval/1"), R"({"done":true,"result":{"a":null,"b":[1,"é"]}})");
    // An unreadable result is answered with ok but changes nothing, so the one stored before is
    // still there.
    EXPECT_EQ(client.post("/eval/1/result", "{broken"), R"({"ok":true})");
    EXPECT_EQ(client.get("/eval/1"), R"({"done":true,"result":{"a":null,"b":[1,"é"]}})");

    // A message without a level is logged as "log". The next post, which is not JSON, is answered
    // with ok yet adds no line, which is why three posts leave two lines.
    EXPECT_EQ(client.post("/console", R"({"msg":"hi"})"), R"({"ok":true})");
    EXPECT_EQ(client.post("/console", "nope"), R"({"ok":true})");
    EXPECT_EQ(client.post("/console", R"({"level":"warn","msg":"a\"b"})"), R"({"ok":true})");
    EXPECT_EQ(client.get("/console"), R"({"lines":["[log] hi","[warn] a\"b"]})");
    // With the two lines from above this makes 502. The log keeps 500 lines and drops from the
    // front, so exactly those two go and message 0 becomes the first.
    for (int i = 0; i < 500; ++i) client.post("/console", R"({"msg":")" + std::to_string(i) + "\"}");
    const auto lines = nlohmann::json::parse(client.get("/console"))["lines"];
    EXPECT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines.front(), "[log] 0");
    EXPECT_EQ(lines.back(), "[log] 499");
}

// Two sets of stores in one process share nothing: both hand out id 1, and each sees only its own
// queue and console. A counter or log kept in a global would break this.
TEST(EvalRelay, StoresAreTheirOwn) {
    ServerStores first{.settings = test_settings()}, second{.settings = test_settings()};
    Client a{first}, b{second};
    EXPECT_EQ(a.post("/eval", R"({"code":"1"})"), R"({"id":"1"})");
    EXPECT_EQ(b.post("/eval", R"({"code":"2"})"), R"({"id":"1"})");
    a.post("/console", R"({"msg":"only in the first"})");
    EXPECT_EQ(b.get("/console"), R"({"lines":[]})");
    EXPECT_EQ(b.get("/eval/pending"), R"({"code":"2","id":"1"})");
}

TEST(LoadRoute, BoardsAndClientDrawings) {
    // loading a board with part numbers starts a warm-up thread that keeps using the stores;
    // the drawing comes from the test settings' (closed) service, as `serve` would choose it
    ServerStores& stores = lasting_server_stores(test_settings(), choose_drawing_source(test_settings()));
    Client client{stores};
    ::testing::internal::CaptureStderr();
    // A return that tests false means the board was taken. ASSERT stops the test here because the
    // checks that follow read this board's state.
    ASSERT_FALSE(load_board(stores, "demo", example_board()));
    // Fetches and parses the state anew at each call, so a check made after a post sees what that
    // post left behind.
    const auto state = [&] { return nlohmann::json::parse(client.get("/state")); };
    auto s = state();
    EXPECT_EQ(s["name"], "demo");
    EXPECT_TRUE(s["svg"].get<std::string>().starts_with("<svg xmlns="));
    EXPECT_EQ(s["meta"]["components"].size(), 6u);
    // Compared as raw text because parsing would hide what matters here: nlohmann::json sorts its
    // keys, so the order name, svg, meta could no longer be seen.
    const std::string raw = client.get("/state");
    EXPECT_TRUE(raw.starts_with(R"({"name":"demo","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\")"));
    EXPECT_NE(raw.find(R"(,"meta":{"width_mm":40.0,"height_mm":22.0,)"), std::string::npos);  // stored text, not re-encoded

    // neither JSON nor a board: refused with the reason, and the board stays
    for (const char* body : {"not json", "", "[1]", "42", "\"(kicad_pcb)\""}) {
        // Three of these bodies are valid JSON but not objects. The last has a board's text inside
        // a JSON string, so it begins with a quote and counts as neither form.
        const Response answer = route_request(stores, "POST", "/load", "", body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_EQ(answer.body, R"({"error":"expected a JSON object or a .kicad_pcb board text","ok":false})") << body;
        EXPECT_EQ(state()["name"], "demo") << body;
    }

    // A client may post a finished drawing of its own, which is stored without any board being
    // read. Its meta is written again with sorted keys, so b, a comes back as a, b.
    EXPECT_EQ(client.post("/load", R"({"name":"x","svg":"<svg/>","meta":{"b":1,"a":2}})"), R"({"ok":true})");
    EXPECT_EQ(client.get("/state"), R"({"name":"x","svg":"<svg/>","meta":{"a":2,"b":1}})");
    // Fields left out do not keep their old values: an empty object replaces the whole state with
    // an empty name, an empty drawing and {} as meta. An explicit null, as in the next post, is
    // kept as null.
    EXPECT_EQ(client.post("/load", "{}"), R"({"ok":true})");
    EXPECT_EQ(client.get("/state"), R"({"name":"","svg":"","meta":{}})");
    EXPECT_EQ(client.post("/load", R"({"meta":null})"), R"({"ok":true})");
    EXPECT_EQ(client.get("/state"), R"({"name":"","svg":"","meta":null})");

    // A board posted without a name is called "board".
    EXPECT_EQ(client.post("/load", nlohmann::json{{"kicadPcb", example_board()}}.dump()), R"({"ok":true})");
    s = state();
    EXPECT_EQ(s["name"], "board");
    EXPECT_EQ(s["meta"]["pad_count"], 11);
    // A board with nothing in it is still a board. The raw string needs the delimiter x because
    // the text itself contains a parenthesis followed by a quote, which would end a plain raw
    // string early.
    EXPECT_EQ(client.post("/load", R"x({"kicadPcb":"(kicad_pcb)","name":"empty"})x"), R"({"ok":true})");
    EXPECT_EQ(state()["name"], "empty");
    // a file that is not a KiCad board is refused with the reason, and the current board stays
    Response refused = route_request(stores, "POST", "/load", "", R"x({"kicadPcb":"(kicad_sch (version 20231120))"})x");
    // 422 stands for a well-formed request whose text is not a board, whereas the bodies above
    // that could not be understood at all got 400.
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(nlohmann::json::parse(refused.body)["error"], "not a KiCad board: it is a KiCad schematic (draw it with render-sch)");
    EXPECT_EQ(state()["name"], "empty");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("service-kicad unavailable"), std::string::npos) << err;  // rendered with the stores' service
}

// A file that cannot be read gives an empty string, so the failure appears in the check that uses
// the sheet.
std::string fixture_sheet(const std::string& name) {
    const auto text = read_utf8_file(std::string(LUMO_SOURCE_DIR) + "/tests/fixtures/hierarchy/" + name);
    return text.ok() ? text.value() : std::string();
}

// The order of the three posts matters: the first sets board and schematic together, the second
// replaces only the schematic, and the third shows that a new board clears it.
TEST(LoadRoute, SchematicsBesideTheBoard) {
    ServerStores& stores = lasting_server_stores(test_settings(), choose_drawing_source(test_settings()));
    Client client{stores};
    ::testing::internal::CaptureStderr();
    const auto state = [&] { return nlohmann::json::parse(client.get("/state")); };

    // board and schematic in one post: sub-sheets by the names their boxes give, one missing
    const nlohmann::json both = {{"kicadPcb", example_board()}, {"kicadSch", fixture_sheet("root.kicad_sch")},
                                 {"sheets", {{"a.kicad_sch", fixture_sheet("a.kicad_sch")}, {"x.kicad_sch", 5}}},
                                 {"name", "pair"}};
    // Both sides are parsed so that key order and spacing do not count. There is exactly one
    // warning: b.kicad_sch is used by a box but was not posted, while the entry x.kicad_sch, a
    // number instead of a text, brings no warning of its own.
    EXPECT_EQ(nlohmann::json::parse(client.post("/load", both.dump())),
              nlohmann::json::parse(R"({"ok":true,"warnings":["sub-sheet /beta/ (b.kicad_sch) is drawn empty: not among the posted sheets"]})"));
    auto s = state();
    EXPECT_EQ(s["name"], "pair");
    EXPECT_EQ(s["meta"]["components"].size(), 6u);
    EXPECT_TRUE(s["sch"]["svg"].get<std::string>().starts_with("<svg xmlns="));
    // Only two usable sheet texts were posted, yet three sheets are listed, because the one that
    // was not posted keeps its entry, marked as missing.
    EXPECT_EQ(s["sch"]["meta"]["sheets"].size(), 3u);
    EXPECT_TRUE(s["sch"]["meta"]["sheets"][2]["missing"].get<bool>());
    // Only the names are collected, so the test does not depend on which id a net is given.
    std::set<std::string> names;
    for (const auto& [id, name] : s["sch"]["meta"]["net_names"].items()) names.insert(name.get<std::string>());
    EXPECT_TRUE(names.contains("/SIG") && names.contains("CLK") && names.contains("GND")) << s["sch"]["meta"]["net_names"];

    // a schematic alone goes beside the board that is there
    const nlohmann::json alone = {{"kicadSch", fixture_sheet("b.kicad_sch")}};
    EXPECT_EQ(client.post("/load", alone.dump()), R"({"ok":true})");
    s = state();
    // The post carried no name, so the pair keeps its own, and the single sheet replaces the three
    // from before.
    EXPECT_EQ(s["name"], "pair");
    EXPECT_EQ(s["sch"]["meta"]["sheets"].size(), 1u);
    // a new board alone drops the schematic
    EXPECT_EQ(client.post("/load", nlohmann::json{{"kicadPcb", example_board()}}.dump()), R"({"ok":true})");
    // The key is gone altogether, not left behind as null.
    EXPECT_FALSE(state().contains("sch"));
    ::testing::internal::GetCapturedStderr();
}

// Builds JSON of an exact depth: nested(3) is "[[[1]]]".
std::string nested(std::size_t depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// The depth is counted over the plain text without parsing it, so it also has an answer for text
// that is not JSON. That lets a body be measured before a parser has to follow its nesting.
TEST(JsonDepth, BracketsOutsideStringsCount) {
    const struct {
        std::string text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"42", 0},
        {"[]", 1},
        {R"({"a":[{"b":[]}]})", 4},
        {R"(["[[[[", "]]"])", 1},
        {R"(["\"[[[[", 2])", 1},
        {R"(["\\", [[]]])", 3},
        {"]]]][[", 2},
        {nested(256), 256},
        {nested(100'000), 257},  // counting stops past the limit
    };
    // The label is cut to 40 characters because one of the texts is 200,001 long.
    for (const auto& c : cases) EXPECT_EQ(json_depth(c.text), c.depth) << c.text.substr(0, 40);
}

TEST(JsonDepth, EveryPostedJsonIsRefusedPastTheLimit) {
    ServerStores stores{.settings = test_settings()};
    const std::string refusal = R"({"error":"JSON nested deeper than 256 levels","ok":false})";
    // One text far past the limit and one a single level past it, so that both a huge body and an
    // off-by-one would be noticed.
    const std::string deep = nested(100'000), just_over = nested(257);
    // The outer object is a level of its own, so this text is 100,001 deep. In the same way the
    // just_over text inside a console message reaches 258.
    const std::string svg_deep = R"({"svg":"","meta":)" + nested(100'000) + "}";
    const struct {
        const char* path;
        std::string body;
    } cases[] = {
        {"/eval/5/result", deep},        {"/eval/5/result", just_over}, {"/load", svg_deep},
        {"/load", just_over},            {"/eval", R"({"code":)" + deep + "}"},
        {"/console", R"({"msg":)" + just_over + "}"},
    };
    for (const auto& c : cases) {
        const Response answer = route_request(stores, "POST", c.path, "", c.body);
        EXPECT_EQ(answer.status, 400) << c.path;
        EXPECT_EQ(answer.body, refusal) << c.path;
    }
    // nothing was stored, and the polls that would have walked the value answer
    EXPECT_EQ(route_request(stores, "GET", "/eval/5", "", "").body, R"({"done":false})");
    EXPECT_EQ(body_of(route_request(stores, "GET", "/state", "", "")), "{}");
    EXPECT_EQ(route_request(stores, "GET", "/eval/pending", "", "").body, "{}");

    // at the limit, and brackets inside strings, are fine
    EXPECT_EQ(route_request(stores, "POST", "/eval/5/result", "", nested(256)).body, R"({"ok":true})");
    // The limit itself is allowed: 256 levels are stored and come back unchanged.
    EXPECT_EQ(route_request(stores, "GET", "/eval/5", "", "").body, R"({"done":true,"result":)" + nested(256) + "}");
    const std::string code = R"({"code":")" + std::string(1000, '[') + R"("})";
    // The thousand brackets are inside a string, so the depth is only 1, that of the object.
    EXPECT_EQ(route_request(stores, "POST", "/eval", "", code).status, 200);
}

// The rows form one sequence, not separate cases: each starts from the board the row before left.
// An accepted post raises the version by one, and a refused one leaves both name and version
// alone, so a row added in the middle shifts the numbers after it.
TEST(LoadRoute, BareBoardTextsVersionsAndRefusals) {
    ServerStores& stores = lasting_server_stores(test_settings());
    Client client{stores};
    ::testing::internal::CaptureStderr();
    const auto version = [&] { return nlohmann::json::parse(client.get("/state/version"))["version"].get<int>(); };
    const auto name = [&] { return nlohmann::json::parse(client.get("/state"))["name"]; };
    EXPECT_EQ(client.get("/state/version"), R"({"version":0})");
    // The name of a bare board text comes from the query and is decoded, so demo%20two becomes
    // "demo two"; an empty name falls back to "board". White space before the text does not
    // matter. A schematic sent as kicadPcb, or a board sent as kicadSch, is refused with 422.
    const struct {
        const char* query;
        std::string body;
        int status;
        const char* name;  // the board's name afterwards
        int version;       // the version afterwards
    } cases[] = {
        {"", example_board(), 200, "board", 1},
        {"name=demo%20two", " \n\t" + example_board(), 200, "demo two", 2},
        {"name=", example_board(), 200, "board", 3},
        {"name=old", "(kicad_pcb (version 20171130) (module R (layer F.Cu) (at 1 2)))", 200, "old", 4},
        {"name=junk", "(kicad_pc", 400, "old", 4},
        {"", R"({"name":"mine","svg":"<svg/>"})", 200, "mine", 5},
        {"", "{broken", 400, "mine", 5},
        {"", R"x({"kicadPcb":"(kicad_sch (version 20231120))","name":"s"})x", 422, "mine", 5},
        {"", R"x({"kicadSch":"(kicad_pcb (version 20241229))","name":"b"})x", 422, "mine", 5},
        {"", R"x({"kicadPcb":"(kicad_pcb)","name":"j"})x", 200, "j", 6},
    };
    for (const auto& c : cases) {
        const Response answer = route_request(stores, "POST", "/load", c.query, c.body);
        EXPECT_EQ(answer.status, c.status) << c.query << " " << c.body.substr(0, 20);
        EXPECT_EQ(name(), c.name) << c.query << " " << c.body.substr(0, 20);
        EXPECT_EQ(version(), c.version) << c.query << " " << c.body.substr(0, 20);
        if (c.status != 200) {
            EXPECT_EQ(nlohmann::json::parse(answer.body)["ok"], false);
        }
    }
    ::testing::internal::GetCapturedStderr();
}

TEST(EvalRelay, QueuesResultsAndConsoleAreBounded) {
    ServerStores stores{.settings = test_settings()};
    Client client{stores};
    // ASSERT, because one wrong id would make the rest of the loop and the checks after it fail as
    // well.
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(client.post("/eval", R"({"code":"1"})"), R"({"id":")" + std::to_string(i) + "\"}");
    const Response full = route_request(stores, "POST", "/eval", "", R"({"code":"1"})");
    EXPECT_EQ(full.status, 429);
    EXPECT_EQ(nlohmann::json::parse(full.body)["ok"], false);
    // Taking one snippet frees one place. The refused post used up no id, so the next accepted one
    // gets 1001 and not 1002.
    client.get("/eval/pending");
    EXPECT_EQ(client.post("/eval", R"({"code":"1"})"), R"({"id":"1001"})");

    // results: the 1000 stored last are kept; storing one again keeps its place
    for (int i = 1; i <= 1000; ++i) client.post("/eval/" + std::to_string(i) + "/result", std::to_string(i));
    // Id 1 is stored again but remains the oldest, so when 5000 arrives as the 1001st different
    // id, 1 is dropped and 2 stays. If storing again moved an entry to the end, 2 would be lost
    // instead.
    client.post("/eval/1/result", "\"again\"");
    client.post("/eval/5000/result", "5000");
    EXPECT_EQ(client.get("/eval/1"), R"({"done":false})");
    EXPECT_EQ(client.get("/eval/2"), R"({"done":true,"result":2})");
    EXPECT_EQ(client.get("/eval/5000"), R"({"done":true,"result":5000})");

    // one message is cut to 64 KiB, never inside a character
    const auto lines = [&] { return nlohmann::json::parse(client.get("/console"))["lines"]; };
    // The limit covers the whole line with its prefix: "[log] " takes 6 of the 65536 bytes, which
    // leaves 65530 letters.
    client.post("/console", nlohmann::json{{"msg", std::string(100'000, 'a')}}.dump());
    EXPECT_EQ(lines().back().get<std::string>(), "[log] " + std::string(65536 - 6, 'a'));
    std::string accents;
    // Each é is two bytes in UTF-8, so this message is 80,000 bytes long and has to be cut.
    for (int i = 0; i < 40'000; ++i) accents += "é";
    client.post("/console", nlohmann::json{{"level", "xy"}, {"msg", accents}}.dump());
    // The prefix "[xy] " takes 5 bytes and leaves 65531, an odd number. The cut goes back to
    // 65530, which is 32765 whole letters, and the line ends at 65535 bytes.
    EXPECT_EQ(lines().back().get<std::string>(), "[xy] " + accents.substr(0, 65530));  // 65536 would split an é

    // the log keeps its newest 8 MiB
    for (int i = 0; i < 200; ++i)
        client.post("/console", nlohmann::json{{"msg", std::to_string(i) + std::string(60'000, '.')}}.dump());
    const auto kept = lines();
    // The 200 messages come to about 12 MB, more than the log may hold, though far fewer than its
    // 500 lines, so here the size decides what is dropped.
    std::size_t bytes = 0;
    for (const auto& line : kept) bytes += line.get<std::string>().size();
    EXPECT_LE(bytes, 8u * 1024 * 1024);
    // The lower bound shows that no more is dropped than needed: a line here is just over 60,000
    // bytes, so the rest must lie within one line of the limit.
    EXPECT_GT(bytes, 8u * 1024 * 1024 - 61'000);
    EXPECT_TRUE(kept.back().get<std::string>().starts_with("[log] 199."));
}

TEST(RequestGuard, HostsAndOrigins) {
    // Listed without a port and in lower case, yet it matches with any valid port and in any case,
    // as the rows "pcb.lan:8784" and "PCB.lan" show.
    const std::vector<std::string> allowed = {"pcb.lan"};
    // Stands for a request without an Origin header, which is not the same as an empty one: a POST
    // without the header goes on, one with an empty value is refused.
    const std::optional<std::string_view> none;
    const struct {
        const char* method;
        const char* host;
        const char* path;
        std::optional<std::string_view> origin;
        int status;  // 0: the request goes on
    } cases[] = {
        {"GET", "127.0.0.1:8784", "/state", none, 0},
        {"GET", "127.0.0.1", "/state", none, 0},
        {"GET", "10.1.2.3:80", "/state", none, 0},
        {"GET", "localhost:8784", "/state", none, 0},
        {"GET", "LocalHost", "/state", none, 0},
        {"GET", "[::1]:8784", "/state", none, 0},
        {"GET", "[fe80::1]", "/state", none, 0},
        {"GET", "pcb.lan:8784", "/state", none, 0},
        {"GET", "PCB.lan", "/state", none, 0},
        {"GET", "evil.example:8784", "/state", none, 403},
        {"GET", "attacker.test", "/state", "http://attacker.test", 403},
        {"GET", "", "/state", none, 403},
        {"GET", "127.0.0.1.evil.example", "/state", none, 403},
        {"GET", "1.2.3", "/state", none, 403},
        {"GET", "localhost.", "/state", none, 403},
        {"GET", "[::1", "/state", none, 403},
        {"GET", "[::1]x", "/state", none, 403},
        {"GET", "[nope]:80", "/state", none, 403},
        {"GET", "127.0.0.1:80x", "/state", none, 403},
        {"GET", "127.0.0.1:", "/state", none, 403},
        {"GET", "pcb.lan.evil", "/state", none, 403},
        {"GET", "127.0.0.1:8784", "/state", "http://evil.example", 0},  // reading is not changing
        {"POST", "127.0.0.1:8784", "/console", none, 0},
        {"POST", "127.0.0.1:8784", "/console", "http://127.0.0.1:8784", 0},
        {"POST", "localhost:8784", "/console", "http://LOCALHOST:8784", 0},
        {"POST", "127.0.0.1:8784", "/console", "http://evil.example", 403},
        {"POST", "127.0.0.1:8784", "/console", "http://127.0.0.1:9999", 403},
        {"POST", "127.0.0.1:8784", "/console", "https://127.0.0.1:8784", 403},
        {"POST", "127.0.0.1:8784", "/console", "null", 403},
        {"POST", "127.0.0.1:8784", "/console", "", 403},
        {"POST", "pcb.lan", "/console", "http://pcb.lan", 0},
        {"GET", "127.0.0.1:8784", "/enrich", "http://evil.example", 403},  // it starts lookups
        {"GET", "127.0.0.1:8784", "/enrich", "http://127.0.0.1:8784", 0},
        {"GET", "127.0.0.1:8784", "/enrich", none, 0},
    };
    for (const auto& c : cases) {
        const auto refused = refuse_foreign_request(c.method, c.path, c.host, c.origin, allowed);
        // An absent origin is printed as a dash, so it can be told from an empty one.
        const std::string label = std::string(c.method) + " " + c.path + " " + c.host + " " + std::string(c.origin.value_or("-"));
        // No refusal means the request goes on, which the table writes as status 0.
        EXPECT_EQ(refused ? refused->status : 0, c.status) << label;
        if (refused) {
            EXPECT_EQ(nlohmann::json::parse(refused->body)["ok"], false) << label;
        }
    }
}

// The routes that drive the page need the token when it is required: as a
// bearer token or as the page's cookie; reading the board never does.
TEST(RequestGuard, TheAccessToken) {
    // Both hold the same token and differ only in whether it is demanded, so the last row of the
    // table passes without any.
    const Access required{"s3cret", true}, loopback{"s3cret", false};
    const std::optional<std::string_view> none;
    // The token must match in full, neither shorter nor longer. The scheme word may be in any case
    // with spaces around the token, but Basic or no scheme is refused. The cookie is found among
    // others by its whole name, so xlumo_token does not count. "/evaluate" is open although it
    // begins like "/eval": only the route itself and paths below it are guarded.
    const struct {
        const char* path;
        std::optional<std::string_view> authorization, cookie;
        // A reference, so the two Access objects have to be declared before the table and live as
        // long as it does.
        const Access& access;
        int status;  // 0: the request goes on
    } cases[] = {
        {"/eval", none, none, required, 401},
        {"/eval/pending", none, none, required, 401},
        {"/eval/3", none, none, required, 401},
        {"/console", none, none, required, 401},
        {"/load", none, none, required, 401},
        {"/shutdown", none, none, required, 401},
        {"/eval", "Bearer s3cret", none, required, 0},
        {"/eval", "bearer  s3cret ", none, required, 0},
        {"/eval", "Bearer s3cre", none, required, 401},
        {"/eval", "Bearer s3cretx", none, required, 401},
        {"/eval", "Basic s3cret", none, required, 401},
        {"/eval", "s3cret", none, required, 401},
        {"/eval", none, "a=1; lumo_token=s3cret; b=2", required, 0},
        {"/eval", none, "lumo_token=other", required, 401},
        {"/eval", none, "xlumo_token=s3cret", required, 401},
        {"/state", none, none, required, 0},
        {"/enrich", none, none, required, 0},
        {"/", none, none, required, 0},
        {"/evaluate", none, none, required, 0},
        {"/eval", none, none, loopback, 0},
    };
    for (const auto& c : cases) {
        const auto refused = refuse_without_token(c.path, c.authorization, c.cookie, c.access);
        const std::string label = std::string(c.path) + " " + std::string(c.authorization.value_or("-")) + " " +
                                  std::string(c.cookie.value_or("-"));
        EXPECT_EQ(refused ? refused->status : 0, c.status) << label;
    }
    // A right token in the query is turned into the cookie that later requests carry. HttpOnly
    // keeps it from the page's scripts, and SameSite=Strict keeps browsers from sending it with
    // requests that other sites start.
    EXPECT_EQ(token_cookie("token=s3cret", required)->second, "lumo_token=s3cret; Path=/; HttpOnly; SameSite=Strict");
    EXPECT_FALSE(token_cookie("token=s3cre", required));
    EXPECT_FALSE(token_cookie("", required));
    // An empty token never matches, not even an empty one, so a server without a token hands out
    // no cookie.
    EXPECT_FALSE(token_cookie("token=", Access{"", false}));
    const std::string made = make_access_token();
    // 32 hexadecimal digits carry 128 bits.
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(made, make_access_token());
}

TEST(ParseQuery, SplittingAndFormDecoding) {
    // A plus becomes a space but %2B a real plus, so the two must not be decoded one after the
    // other in the wrong order: "a%2Bb+c" would then end as "a b c". Escapes that are cut short or
    // not hexadecimal stay as written. A piece is split at its first equals sign only, so f keeps
    // "x=y".
    const auto q = parse_query("a=a%2Bb+c&b=%zz&c=%C3%A9&d=%&e&f=x=y&a2=&&g=%4&h=%c3%28");
    EXPECT_EQ(q.at("a"), "a+b c");
    EXPECT_EQ(q.at("b"), "%zz");
    EXPECT_EQ(q.at("c"), "é");
    EXPECT_EQ(q.at("d"), "%");
    EXPECT_EQ(q.at("e"), "");
    EXPECT_EQ(q.at("f"), "x=y");
    EXPECT_EQ(q.at("g"), "%4");
    // The byte C3 opens a two-byte character that "(" cannot complete, so it alone is replaced by
    // U+FFFD and the parenthesis stays.
    EXPECT_EQ(q.at("h"), "\xEF\xBF\xBD(");
    EXPECT_TRUE(q.contains(""));  // the empty piece between && counts
    // When a key is repeated, the last value wins.
    EXPECT_EQ(parse_query("k=1&k=2").at("k"), "2");
}

TEST(EvalIds, DigitsWithOptionalPlus) {
    EXPECT_EQ(parse_eval_id("42"), 42u);
    EXPECT_EQ(parse_eval_id("+3"), 3u);
    EXPECT_EQ(parse_eval_id("18446744073709551615"), 18446744073709551615u);
    // A number too large for 64 bits gives no id instead of wrapping round to another one. Leading
    // spaces and minus signs, which strtoull would accept, are refused as well.
    for (const char* bad : {"", "+", "-1", " 1", "1a", "++1", "18446744073709551616"}) EXPECT_FALSE(parse_eval_id(bad)) << bad;
}

}  // namespace
}  // namespace lumo
