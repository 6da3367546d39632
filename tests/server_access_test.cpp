// Who may drive the live server's page: with the access token required (as
// it is when the server listens beyond loopback), the routes that drive the
// page answer only a client that sends it, as a bearer token or as the
// cookie the page gets when opened at the address with the token. The server
// runs in-process on loopback.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "in_process_server.h"
#include "server/access_token.h"

namespace lumo {
namespace {

using lumo::testing::http;
using lumo::testing::InProcessServer;

TEST(ServerAccess, TheRoutesThatDriveThePageNeedTheToken) {
    InProcessServer server({}, true);
    const std::string token = server.stores.access.token;
    const std::string bearer = "Authorization: Bearer " + token;
    const std::string snippet = R"({"code":"1"})";
    EXPECT_EQ(http("GET", server.url("/state")).status, 200);  // reading the board needs none
    EXPECT_EQ(http("GET", server.url("/")).status, 200);
    for (const char* path : {"/eval", "/console", "/load", "/shutdown", "/eval/1/result"})
        EXPECT_EQ(http("POST", server.url(path), snippet).status, 401) << path;
    for (const char* path : {"/eval/pending", "/console", "/eval/1"})
        EXPECT_EQ(http("GET", server.url(path)).status, 401) << path;
    EXPECT_EQ(http("POST", server.url("/eval"), snippet, {"Authorization: Bearer wrong"}).status, 401);
    EXPECT_EQ(http("POST", server.url("/eval"), snippet, {bearer}).body, R"({"id":"1"})");

    // the page opened at the address with the token gets a cookie that carries it
    const auto page = http("GET", server.url("/?token=" + token));
    EXPECT_NE(page.headers.find("Set-Cookie: lumo_token=" + token + "; Path=/; HttpOnly; SameSite=Strict\r\n"),
              std::string::npos) << page.headers;
    EXPECT_EQ(http("GET", server.url("/?token=wrong")).headers.find("Set-Cookie"), std::string::npos);
    const std::string cookie = "Cookie: lumo_token=" + token;
    EXPECT_EQ(http("GET", server.url("/eval/pending"), "", {cookie}).body, R"({"code":"1","id":"1"})");
    EXPECT_EQ(http("POST", server.url("/console"), R"({"msg":"hi"})", {cookie}).status, 200);
    EXPECT_EQ(http("GET", server.url("/console"), "", {bearer}).body, R"({"lines":["[log] hi"]})");
}

// On loopback only nobody else can connect: no token is needed there.
TEST(ServerAccess, OnLoopbackOnlyNoTokenIsNeeded) {
    InProcessServer server({});
    EXPECT_EQ(http("POST", server.url("/eval"), R"({"code":"1"})").body, R"({"id":"1"})");
    EXPECT_EQ(http("GET", server.url("/console")).status, 200);
    const struct {
        const char* bind;
        bool loopback;
    } cases[] = {{"127.0.0.1", true}, {"127.3.2.1", true}, {"::1", true},     {"::ffff:127.0.0.1", true},
                 {"0.0.0.0", false},  {"::", false},       {"10.0.0.2", false}, {"::ffff:10.0.0.2", false},
                 {"fe80::1", false},  {"localhost", false}};
    for (const auto& c : cases) EXPECT_EQ(loopback_only(c.bind), c.loopback) << c.bind;
}

}  // namespace
}  // namespace lumo
