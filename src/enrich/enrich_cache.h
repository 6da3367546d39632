#pragma once
// The server side of enrichment: answers kept per part, one request-driven
// lookup per part at a time, "pending" meanwhile, and a background refresh of
// a newly loaded board's parts.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/routes.h"

namespace lumo {

// GET /enrich?mpn=…[&lcsc=…]: the stored answer, {"pending":true}, or "{}"
// without an mpn.
Response enrich_reply(std::string_view query);

// Stores an answer (the cache first, then the key leaves the in-flight set).
void record_enrichment(const std::string& key, const std::string& answer);

// Looks up every part of the list in order, on the calling thread.
void warm_enrichment(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace lumo
