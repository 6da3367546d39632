#pragma once
// Who may talk to the live server: a page of another site must not reach it
// through a name it controls (DNS rebinding) nor make it change its state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/routes.h"

namespace lumo {

// True for a Host header naming an IP literal (v4, or v6 in brackets),
// localhost or one of `allowed` (lower case), with or without a port.
bool host_allowed(std::string_view host, const std::vector<std::string>& allowed);

// A 403 answer for a request whose Host is not allowed, or whose Origin, on a
// request that changes state (any POST) or starts work (GET /enrich), is
// present and not "http://" + Host; nothing for a request that may go on.
std::optional<Response> refuse_foreign_request(std::string_view method, std::string_view path, std::string_view host,
                                               std::optional<std::string_view> origin,
                                               const std::vector<std::string>& allowed);

}  // namespace lumo
