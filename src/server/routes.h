#pragma once
// The live server's HTTP interface: one response per request, decided by the
// route table.
#include <map>
#include <string>
#include <string_view>

#include "http/response.h"

namespace lumo {

struct ServerStores;

Response json_reply(std::string body);
Response not_found_reply();
// {"error":reason,"ok":false} with `status`.
Response error_reply(int status, std::string reason);

// Key -> form-decoded value; later keys replace earlier ones.
std::map<std::string, std::string> parse_query(std::string_view query);

// POST /load: the board, schematic or drawing of the body made current (see
// the route table). It draws the board, which can take long.
Response answer_load(ServerStores& stores, std::string_view query, std::string_view body);

// The answer to one request (the body already checked to be UTF-8, else
// empty), reading and updating `stores`.
Response route_request(ServerStores& stores, std::string_view method, std::string_view path, std::string_view query,
                       std::string_view body);

}  // namespace lumo
