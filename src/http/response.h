#pragma once
// What an HTTP server of the program sends back for one request.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

struct Response {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // Sent instead of `body` when set: one text that many answers share, so
    // that none of them copies it.
    std::shared_ptr<const std::string> shared_body{};
    std::vector<std::pair<std::string, std::string>> headers{};  // beside Content-Type, such as Set-Cookie
    bool stop_after = false;  // the server stops once this answer is out
};

// The bytes `response` sends as its body.
inline const std::string& body_of(const Response& response) {
    return response.shared_body ? *response.shared_body : response.body;
}

}  // namespace lumo
