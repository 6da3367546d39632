// The program's settings read from a table of environments.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/settings.h"

namespace lumo {
namespace {

// Sets environment variables for real in the test process, reads them back through
// settings_from_environment and compares the result with expected values. A table lists pairs of
// assignments and the settings they must give, with each expectation built by changing a copy of
// the defaults, so a row also shows that the other compared fields stay put. Two further tests
// feed malformed numbers and expect the defaults. The environment is shared by the whole process,
// so each case clears the names in this array before and after itself; a setting whose variable is
// absent here could be swayed by the shell that starts the tests.
constexpr const char* kVariables[] = {"KICAD_SERVICE_API",         "LUMO_PORT_FORWARD_HOST",
                                      "LUMO_PORT_FORWARD_PORT",    "LUMO_WIKI_BASE",
                                      "LUMO_TOOL_TIMEOUT_SECONDS", "KICAD_CLI",
                                      "LUMO_KICAD_CLI_TIMEOUT_SECONDS", "LUMO_SERVICE_TIMEOUT_SECONDS",
                                      "LUMO_ALLOWED_HOSTS", "LUMO_TOKEN", "LUMO_REQUEST_BODIES_MIB",
                                      "LUMO_DRAWING_FACTOR", "LUMO_DRAWING_MIB", "LUMO_SNIPPETS_MIB",
                                      "LUMO_RESULTS_MIB", "LUMO_CONSOLE_MIB", "LUMO_PENDING_LOOKUPS"};

using Assignments = std::vector<std::pair<const char*, std::string>>;

// Of the variables (PATH aside), exactly `assignments` are set while it lives.
struct Environment {
    // Clearing comes first, so a value inherited from the shell cannot reach a case that leaves
    // that variable out. setenv copies the text, so the assignments need not outlive the
    // constructor.
    explicit Environment(const Assignments& assignments) {
        for (const char* name : kVariables) unsetenv(name);
        for (const auto& [name, value] : assignments) setenv(name, value.c_str(), 1);
    }
    // Unsets the variables instead of restoring what they held before. A name that is assigned but
    // absent from kVariables would stay set for later cases.
    ~Environment() {
        for (const char* name : kVariables) unsetenv(name);
    }
};

// The tuple holds references, so the Settings must outlive it; a temporary passed inside one
// EXPECT_EQ lasts until the comparison is done. A field left out here is never compared by the
// table.
auto fields(const Settings& s) {
    return std::tie(s.service_url, s.port_forward_host, s.port_forward_port, s.wiki_base, s.tool_timeout_cap_seconds,
                    s.kicad_cli, s.search_path, s.kicad_cli_timeout_seconds, s.service_timeout_seconds, s.allowed_hosts,
                    s.access_token, s.request_body_bytes, s.drawing_factor, s.drawing_bytes, s.snippet_bytes,
                    s.result_bytes, s.console_bytes, s.pending_lookups);
}

// The defaults this build was configured with (see the root CMakeLists.txt).
Settings built_in() {
    // Fields not assigned below keep the initial values Settings gives them, so the table follows
    // a change to those defaults without noticing it.
    Settings s;
    s.service_url = BUILT_IN_SERVICE_URL;
    s.port_forward_host = BUILT_IN_PORT_FORWARD_HOST;
    // The port test further down expects this same number, so the two change together.
    s.port_forward_port = 47084;
    s.wiki_base = BUILT_IN_WIKI_BASE;
    s.tool_timeout_cap_seconds = 0;
    // Environment leaves PATH alone, so this matches what the settings read later. The null check
    // is needed because a std::string cannot be assigned from a null pointer.
    s.search_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    return s;
}

template <class Change>
Settings built_in_but(Change change) {
    // Each call starts from a fresh copy, so one row's change cannot leak into another.
    Settings s = built_in();
    change(s);
    return s;
}

// Rules differ by variable, and the rows pin this down. An empty service URL replaces the default,
// while an empty agent host, wiki base or kicad-cli falls back to it. The tool time-out cap takes
// a leading number (" 7s" gives 7) and clamps a huge one to INT_MAX, where the other numeric
// settings ignore such text.
TEST(SettingsFromEnvironment, EachVariableOverItsDefault) {
    const struct {
        const char* label;
        Assignments environment;
        Settings expected;
    } cases[] = {
        {"nothing set", {}, built_in()},
        {"service url", {{"KICAD_SERVICE_API", "http://127.0.0.1:9"}},
         built_in_but([](Settings& s) { s.service_url = "http://127.0.0.1:9"; })},
        {"service url, trailing slashes go", {{"KICAD_SERVICE_API", "https://export.test/api///"}},
         built_in_but([](Settings& s) { s.service_url = "https://export.test/api"; })},
        {"service url set but empty", {{"KICAD_SERVICE_API", ""}}, built_in_but([](Settings& s) { s.service_url = ""; })},
        {"service url of slashes only", {{"KICAD_SERVICE_API", "//"}}, built_in_but([](Settings& s) { s.service_url = ""; })},
        {"service url not UTF-8", {{"KICAD_SERVICE_API", "http://bad\xff"}}, built_in()},
        {"agent host", {{"LUMO_PORT_FORWARD_HOST", "agent.test"}},
         built_in_but([](Settings& s) { s.port_forward_host = "agent.test"; })},
        {"agent host empty", {{"LUMO_PORT_FORWARD_HOST", ""}}, built_in()},
        {"agent port", {{"LUMO_PORT_FORWARD_PORT", "5000"}}, built_in_but([](Settings& s) { s.port_forward_port = 5000; })},
        {"agent port, lowest", {{"LUMO_PORT_FORWARD_PORT", "1"}}, built_in_but([](Settings& s) { s.port_forward_port = 1; })},
        {"agent port, highest", {{"LUMO_PORT_FORWARD_PORT", "65535"}},
         built_in_but([](Settings& s) { s.port_forward_port = 65535; })},
        {"wiki base", {{"LUMO_WIKI_BASE", "https://wiki.test/"}},
         built_in_but([](Settings& s) { s.wiki_base = "https://wiki.test/"; })},
        {"wiki base empty", {{"LUMO_WIKI_BASE", ""}}, built_in()},
        {"tool time-out cap", {{"LUMO_TOOL_TIMEOUT_SECONDS", "3"}},
         built_in_but([](Settings& s) { s.tool_timeout_cap_seconds = 3; })},
        {"tool time-out cap, leading number only", {{"LUMO_TOOL_TIMEOUT_SECONDS", " 7s"}},
         built_in_but([](Settings& s) { s.tool_timeout_cap_seconds = 7; })},
        {"tool time-out cap, huge", {{"LUMO_TOOL_TIMEOUT_SECONDS", "99999999999"}},
         built_in_but([](Settings& s) { s.tool_timeout_cap_seconds = INT_MAX; })},
        {"tool time-out cap, negative", {{"LUMO_TOOL_TIMEOUT_SECONDS", "-2"}}, built_in()},
        {"tool time-out cap, no number", {{"LUMO_TOOL_TIMEOUT_SECONDS", "soon"}}, built_in()},
        {"kicad-cli", {{"KICAD_CLI", "/opt/kicad/bin/kicad-cli"}},
         built_in_but([](Settings& s) { s.kicad_cli = "/opt/kicad/bin/kicad-cli"; })},
        {"kicad-cli empty", {{"KICAD_CLI", ""}}, built_in()},
        {"kicad-cli time-out", {{"LUMO_KICAD_CLI_TIMEOUT_SECONDS", "5"}},
         built_in_but([](Settings& s) { s.kicad_cli_timeout_seconds = 5; })},
        {"kicad-cli time-out, a day", {{"LUMO_KICAD_CLI_TIMEOUT_SECONDS", "86400"}},
         built_in_but([](Settings& s) { s.kicad_cli_timeout_seconds = 86400; })},
        {"service time-out", {{"LUMO_SERVICE_TIMEOUT_SECONDS", "7"}},
         built_in_but([](Settings& s) { s.service_timeout_seconds = 7; })},
        {"allowed hosts", {{"LUMO_ALLOWED_HOSTS", "pcb.lan, Box.Example ,,"}},
         built_in_but([](Settings& s) { s.allowed_hosts = {"pcb.lan", "box.example"}; })},
        {"allowed hosts empty", {{"LUMO_ALLOWED_HOSTS", " , "}}, built_in()},
        {"token", {{"LUMO_TOKEN", "Abc-1.2_3~x"}}, built_in_but([](Settings& s) { s.access_token = "Abc-1.2_3~x"; })},
        {"token that an address would change", {{"LUMO_TOKEN", "a b&c"}}, built_in()},
        {"budgets in mebibytes",
         {{"LUMO_REQUEST_BODIES_MIB", "3"}, {"LUMO_DRAWING_MIB", "5"}, {"LUMO_SNIPPETS_MIB", "1"},
          {"LUMO_RESULTS_MIB", "2"}, {"LUMO_CONSOLE_MIB", "1048576"}},
         built_in_but([](Settings& s) {
             // Budgets are given in mebibytes and stored in bytes: 3 becomes 3 * 1048576 =
             // 3145728.
             s.request_body_bytes = 3u << 20;
             s.drawing_bytes = 5u << 20;
             s.snippet_bytes = 1u << 20;
             s.result_bytes = 2u << 20;
             // The largest accepted value: 1048576 MiB is 2^20 * 2^20 = 2^40 bytes. The shift
             // starts from a std::size_t because 2^40 does not fit a 32-bit unsigned. One more,
             // 1048577, is refused in the next row.
             s.console_bytes = std::size_t{1} << 40;
         })},
        {"budgets past their range or not whole", {{"LUMO_REQUEST_BODIES_MIB", "0"}, {"LUMO_CONSOLE_MIB", "1048577"},
                                                   {"LUMO_SNIPPETS_MIB", "2M"}}, built_in()},
        {"drawing factor and pending lookups", {{"LUMO_DRAWING_FACTOR", "2"}, {"LUMO_PENDING_LOOKUPS", "10"}},
         built_in_but([](Settings& s) {
             // Unlike the budgets, these two are plain counts and are not scaled.
             s.drawing_factor = 2;
             s.pending_lookups = 10;
         })},
        {"all at once",
         {{"KICAD_SERVICE_API", "http://s/"}, {"LUMO_PORT_FORWARD_HOST", "h"}, {"LUMO_PORT_FORWARD_PORT", "2"},
          {"LUMO_WIKI_BASE", "w/"}, {"LUMO_TOOL_TIMEOUT_SECONDS", "1"}},
         built_in_but([](Settings& s) {
             // The service URL loses its trailing slash, while the wiki base below keeps its own.
             s.service_url = "http://s";
             s.port_forward_host = "h";
             s.port_forward_port = 2;
             s.wiki_base = "w/";
             s.tool_timeout_cap_seconds = 1;
         })},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so its destructor clears the variables before the next
        // row sets its own.
        Environment environment(c.environment);
        EXPECT_EQ(fields(settings_from_environment()), fields(c.expected)) << c.label;
    }
}

TEST(SettingsFromEnvironment, AnAgentPortOtherThanPlainDigitsFrom1To65535IsIgnored) {
    // 65536 is one past the range and 99999999999 overflows an int. A sign, a space on either
    // side, trailing letters and a hex prefix each make the whole value invalid; no leading part
    // such as the 80 of "80x" is used.
    for (const char* port : {"", "0", "65536", "99999999999", "-1", "+80", " 80", "80 ", "80x", "0x50", "port"}) {
        Environment environment(Assignments{{"LUMO_PORT_FORWARD_PORT", port}});
        EXPECT_EQ(settings_from_environment().port_forward_port, 47084) << '"' << port << '"';
    }
}

TEST(SettingsFromEnvironment, TimeOutsOtherThanPlainDigitsFrom1To86400AreIgnored) {
    // 86401 is one past the limit; the table above shows 86400 accepted for kicad-cli. " 5" and
    // "5s" are refused here, though the tool time-out cap would read such text as 5.
    for (const char* seconds : {"", "0", "86401", "-3", " 5", "5s", "soon", "99999999999"}) {
        Environment environment(Assignments{{"LUMO_KICAD_CLI_TIMEOUT_SECONDS", seconds},
                                            {"LUMO_SERVICE_TIMEOUT_SECONDS", seconds}});
        const Settings settings = settings_from_environment();
        // Written as numbers and not taken from built_in(), so a changed default in Settings fails
        // here even though the table would follow it.
        EXPECT_EQ(settings.kicad_cli_timeout_seconds, 120) << '"' << seconds << '"';
        EXPECT_EQ(settings.service_timeout_seconds, 60) << '"' << seconds << '"';
    }
}

}  // namespace
}  // namespace lumo
