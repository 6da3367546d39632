#pragma once
// Stock, price, assembly tier, popularity and wiki link of one part, from the
// wiki tool and the parts-search tool, condensed into the enrichment answer.
#include <string>

namespace lumo {

// mpn, "|", LCSC code: the key of the answer in the server and in the viewer.
std::string enrich_key(const std::string& mpn, const std::string& lcsc);

// The wiki's base address: LUMO_WIKI_BASE, else the built-in default.
std::string wiki_base();

// Seconds each tool may take: 12 for the wiki, 40 for the parts search, both
// lowered to LUMO_TOOL_TIMEOUT_SECONDS when that is set (for tests).
int tool_timeout(int standard_seconds);

// The answer text ({"error":"no data"} when nothing is known). It is recorded
// in the server's cache before it is returned.
std::string enrich_lookup(const std::string& mpn, const std::string& lcsc);

}  // namespace lumo
