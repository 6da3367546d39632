#pragma once
// The evaluation relay and console channel between an automation agent and
// the open page: the server only stores and hands over texts.
#include <cstdint>
#include <optional>
#include <string_view>

#include "server/routes.h"
#include "server/server_stores.h"

namespace lumo {

// An id in a path: ASCII digits, optionally after one "+", below 2^64.
std::optional<std::uint64_t> parse_eval_id(std::string_view text);

Response queue_snippet(ServerStores& stores, std::string_view body);                          // POST /eval
Response take_pending_snippet(ServerStores& stores);                                          // GET /eval/pending
Response store_result(ServerStores& stores, std::string_view id_text, std::string_view body); // POST /eval/{id}/result
Response poll_result(ServerStores& stores, std::string_view id_text);                         // any /eval/{id}
Response add_console_line(ServerStores& stores, std::string_view body);                       // POST /console
Response console_reply(ServerStores& stores);                                                 // GET /console

}  // namespace lumo
