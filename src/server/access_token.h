#pragma once
// The token that lets a client drive the open page (queue snippets, read the
// console, load boards, stop the server). It is made at start unless the
// settings name one, and needed from every client unless the server listens
// on loopback only: a client sends it as "Authorization: Bearer TOKEN", or
// the page sends the cookie the server set when it was opened at an address
// with ?token=TOKEN.
#include <optional>
#include <string>
#include <string_view>

#include "http/response.h"

namespace lumo {

struct Access {
    std::string token;
    bool required = false;
};

inline constexpr std::string_view kTokenCookie = "lumo_token";

// Whether `bind` is an address of this machine's loopback only (127.0.0.0/8,
// ::1, or 127.x.y.z written as an IPv6 address): nobody else can connect.
bool loopback_only(std::string_view bind);

// 32 hexadecimal digits from the system's random source.
std::string make_access_token();

// The routes that drive the page: /eval, /eval/..., /console, /load, /shutdown.
bool drives_the_page(std::string_view path);

// Whether an Authorization or Cookie header value carries `token`.
bool bearer_carries(std::optional<std::string_view> authorization, std::string_view token);
bool cookie_carries(std::optional<std::string_view> cookie, std::string_view token);

// A 401 answer for a request that drives the page without the token while
// one is required; nothing for a request that may go on.
std::optional<Response> refuse_without_token(std::string_view path, std::optional<std::string_view> authorization,
                                             std::optional<std::string_view> cookie, const Access& access);

// The Set-Cookie header that lets the page opened with `query` send the
// token; nothing when the query does not carry it.
std::optional<std::pair<std::string, std::string>> token_cookie(std::string_view query, const Access& access);

}  // namespace lumo
