#include "server/request_guard.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace lumo {
namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool is_port(std::string_view text) {
    return !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool parses_as(int family, std::string_view text) {
    unsigned char address[16];
    // The copy supplies the terminating zero inet_pton needs; sixteen bytes hold the longer of the
    // two address kinds.
    return inet_pton(family, std::string(text).c_str(), address) == 1;
}

// "[v6]" or "[v6]:port".
bool bracketed_v6(std::string_view host) {
    const std::size_t close = host.find(']');
    if (!host.starts_with('[') || close == std::string_view::npos) return false;
    const std::string_view rest = host.substr(close + 1);
    return parses_as(AF_INET6, host.substr(1, close - 1)) && (rest.empty() || (rest[0] == ':' && is_port(rest.substr(1))));
}

}  // namespace

bool host_allowed(std::string_view host, const std::vector<std::string>& allowed) {
    if (host.starts_with('[')) return bracketed_v6(host);
    const std::size_t colon = host.find(':');
    // A bare "::1" fails here, since ":1" after its first colon is no port; so does "localhost:"
    // with nothing after the colon.
    if (colon != std::string_view::npos && !is_port(host.substr(colon + 1))) return false;
    const std::string name = lower_case(host.substr(0, colon));
    return parses_as(AF_INET, name) || name == "localhost" || std::find(allowed.begin(), allowed.end(), name) != allowed.end();
}

std::optional<Response> refuse_foreign_request(std::string_view method, std::string_view path, std::string_view host,
                                               std::optional<std::string_view> origin,
                                               const std::vector<std::string>& allowed) {
    if (!host_allowed(host, allowed))
        return error_reply(403, "unknown Host: use an IP address, localhost or a name in LUMO_ALLOWED_HOSTS");
    const bool acts = method == "POST" || path == "/enrich";
    if (acts && origin && lower_case(*origin) != "http://" + lower_case(host))
        return error_reply(403, "cross-origin request refused");
    return std::nullopt;
}

}  // namespace lumo
