#pragma once
// Stock, price, assembly tier, popularity and wiki link of one part, from the
// wiki tool and the parts-search tool, condensed into the enrichment answer.
#include <optional>
#include <string>

#include "common/settings.h"

namespace lumo {

// Seconds a tool may take: its standard time (12 for the wiki, 40 for the
// parts search), lowered to `cap_seconds` when that is above 0 (for tests).
int tool_timeout(int standard_seconds, int cap_seconds);

// The answer text from the wiki tool's and the parts tool's output (nothing
// for a tool that failed): wiki link and popularity from the first, stock,
// price and tier from the second; {"error":"no data"} when neither holds any.
std::string condense_tool_outputs(const std::string& mpn, const std::optional<std::string>& wiki_output,
                                  const std::optional<std::string>& parts_output, const std::string& wiki_base);

// The answer text ({"error":"no data"} when nothing is known, and at once,
// without running a tool, for a part number starting with "-"). Wiki links
// start with settings.wiki_base; the tools' time-outs are capped by
// settings.tool_timeout_cap_seconds.
std::string enrich_lookup(const std::string& mpn, const Settings& settings);

}  // namespace lumo
