#pragma once
// The server side of enrichment: answers kept per part for the server's life,
// at most one request-driven lookup per part at a time ("pending" meanwhile)
// on a few workers, and a refresh of a newly loaded board's parts on the
// same workers.
#include <string>
#include <string_view>
#include <vector>

#include "server/routes.h"
#include "server/server_stores.h"

namespace lumo {

// mpn, "|", LCSC code: the key of an answer in the cache and in the viewer.
std::string enrich_key(const std::string& mpn, const std::string& lcsc);

// GET /enrich?mpn=…[&lcsc=…]: the stored answer; else {"pending":true}, with a
// lookup queued for a worker unless one is under way; "{}" without an mpn.
Response enrich_reply(ServerStores& stores, std::string_view query);

// Queues a lookup of every part of the list, in order, for the workers; a
// part already queued or under way (a repeat in the list too) is not queued
// again, so each distinct part runs the tools once.
void warm_enrichment(ServerStores& stores, const std::vector<PartNumbers>& parts);

}  // namespace lumo
