/*
 * Decides whether a request that drives the page carries the access token. refuse_without_token
 * lets a request pass when no token is needed or the path is not a driving one, and otherwise
 * looks in the Authorization header, then in the cookie. token_cookie prepares the second way: a
 * page opened with the token in its query gets the cookie that cookie_carries later finds. The
 * token comparisons go through same_secret.
 */
#include "server/access_token.h"

#include <sys/random.h>

#include <boost/asio/ip/address.hpp>

#include <cctype>
#include <cstdint>

#include "server/routes.h"

namespace lumo {
namespace {

// Equal texts, compared in a time that does not tell how much of them matched.
bool same_secret(std::string_view a, std::string_view b) {
    // Two empty texts do not count as equal, so an empty token is matched by nothing.
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char differs = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differs |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differs == 0;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A blank text has no first character to cut from, and substr would throw at npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool loopback_only(std::string_view bind) {
    boost::system::error_code ec;
    // Only a written address parses; a host name such as localhost gives an error and so false.
    const auto address = boost::asio::ip::make_address(std::string(bind), ec);
    if (ec) return false;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()).is_loopback();
    return address.is_loopback();
}

std::string make_access_token() {
    std::uint8_t bytes[16] = {};
    for (std::size_t got = 0; got < sizeof bytes;) {
        // getrandom may give fewer bytes than asked, or -1 when interrupted; the loop asks again
        // for what is still lacking.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const std::uint8_t byte : bytes) {
        // High half first: 0xAF becomes "af", and 16 bytes make 32 digits.
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

bool drives_the_page(std::string_view path) {
    return path == "/eval" || path.starts_with("/eval/") || path == "/console" || path == "/load" ||
           path == "/shutdown";
}

bool bearer_carries(std::optional<std::string_view> authorization, std::string_view token) {
    if (!authorization) return false;
    const std::string_view value = trimmed(*authorization);
    // The scheme ends at the first space and is compared without regard to case, while the token
    // must match exactly. "BEARER  abc" thus carries "abc".
    const std::size_t space = value.find(' ');
    if (space == std::string_view::npos) return false;
    std::string scheme(value.substr(0, space));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "bearer" && same_secret(trimmed(value.substr(space + 1)), token);
}

bool cookie_carries(std::optional<std::string_view> cookie, std::string_view token) {
    std::string_view rest = cookie.value_or("");
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view pair = trimmed(rest.substr(0, end));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == kTokenCookie &&
            same_secret(pair.substr(equals + 1), token))
            return true;
        // Goes on behind the semicolon: after "a=1" in "a=1; lumo_token=x" the rest is "
        // lumo_token=x", whose leading space trimmed removes.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

std::optional<Response> refuse_without_token(std::string_view path, std::optional<std::string_view> authorization,
                                             std::optional<std::string_view> cookie, const Access& access) {
    if (!access.required || !drives_the_page(path)) return std::nullopt;
    if (bearer_carries(authorization, access.token) || cookie_carries(cookie, access.token)) return std::nullopt;
    Response refused = error_reply(401, "this needs the server's access token (Authorization: Bearer TOKEN), "
                                        "which it printed with its address at start");
    refused.headers.emplace_back("WWW-Authenticate", "Bearer");
    return refused;
}

std::optional<std::pair<std::string, std::string>> token_cookie(std::string_view query, const Access& access) {
    const auto values = parse_query(query);
    const auto given = values.find("token");
    if (given == values.end() || !same_secret(given->second, access.token)) return std::nullopt;
    return std::pair<std::string, std::string>{
        "Set-Cookie", std::string(kTokenCookie) + "=" + access.token + "; Path=/; HttpOnly; SameSite=Strict"};
}

}  // namespace lumo
