// Any bytes as the texts the live server takes apart by hand: a request
// target, its query, an evaluation id, a Host header, and the Authorization
// and Cookie headers that may carry the access token.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "server/access_token.h"
#include "server/eval_relay.h"
#include "server/request_answer.h"
#include "server/request_guard.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const RequestTarget target = split_target(text);
    for (const auto& [key, value] : parse_query(target.query))
        fuzz::require(fuzz::is_utf8(value), "a decoded query value is UTF-8");
    if (const auto id = parse_eval_id(text)) {
        std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        fuzz::require(std::to_string(*id) == digits, "an id reads back as its digits");
    }
    host_allowed(text, {"lumo.test"});
    refuse_foreign_request("POST", "/console", "localhost:8784", text, {});
    for (const bool carried : {bearer_carries(text, "s3cret"), cookie_carries(text, "s3cret")})
        fuzz::require(!carried || text.find("s3cret") != std::string_view::npos, "only the token itself carries the token");
    return 0;
}
