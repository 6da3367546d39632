/*
 * Runs two command-line tools for one part, one after the other, and merges what they print into a
 * single small JSON object. Each output is parsed leniently: a missing member, a wrong type or a
 * failed tool only leaves fields out, so one tool's answer stands without the other's. The helpers
 * at the top turn absent or mistyped JSON into null, 0 or an empty string, which lets lookups be
 * chained without checks.
 */
#include "enrich/enrich_lookup.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/ascii.h"
#include "common/number_format.h"
#include "enrich/tool_runner.h"

namespace lumo {
namespace {

using json = nlohmann::json;

// Member `name` of an object, or null.
const json& member(const json& value, const char* name) {
    // Static because the function returns a reference; this shared null must outlive the call. A
    // null is not an object, so a nested lookup on it gives null again.
    static const json none;
    if (!value.is_object()) return none;
    const auto found = value.find(name);
    return found == value.end() ? none : *found;
}

// A JSON integer that fits 64 signed bits; 0 otherwise (fractions count as missing).
std::int64_t whole_number(const json& value) {
    // is_number_integer is also true for unsigned values, so these are left to the next test,
    // which checks their range before the cast.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    return 0;
}

std::string text_or_empty(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// Picks by falling preference: a title equal to the part number apart from case, then the first
// entry of type "component", then simply the first. The pointer refers into `results`, which must
// outlive it.
const json* choose_result(const json& results, const std::string& mpn) {
    if (results.empty()) return nullptr;
    for (const auto& r : results)
        if (member(r, "title").is_string() && equals_ignoring_ascii_case(member(r, "title").get<std::string>(), mpn))
            return &r;
    for (const auto& r : results)
        if (member(r, "type") == "component") return &r;
    return &results.front();
}

// Wiki link and popularity from the wiki tool's output.
void add_wiki_fields(const std::string& output, const std::string& mpn, const std::string& wiki_base, json& answer) {
    const auto value = extract_json(output);
    if (!value) return;
    const json& results = member(member(*value, "data"), "results");
    if (!results.is_array()) return;
    const json* chosen = choose_result(results, mpn);
    if (!chosen) return;
    const std::string slug = text_or_empty(member(*chosen, "slug"));
    if (!slug.empty()) answer["wiki_url"] = wiki_base + text_or_empty(member(*chosen, "owner")) + "/" + slug;
    // The largest of the three counts, not their sum: 3 vouches, 12 stars and no install count
    // give 12.
    answer["popularity"] = std::max({whole_number(member(*chosen, "vouch_count")), whole_number(member(*chosen, "star_count")),
                                     whole_number(member(*chosen, "installs_30d"))});
}

// Stock, price and assembly tier from the parts tool's output.
void add_parts_fields(const std::string& output, json& answer) {
    const auto value = extract_json(output);
    if (!value) return;
    std::int64_t stock = 0;
    std::optional<std::string> price, tier;
    // The order matters for the price, which is taken from the first hit that has one. Stock is
    // the highest of any single hit: 500 at one vendor and 1200 at another give 1200.
    for (const char* vendor : {"mouser", "digikey", "jlcpcb"}) {
        const json& hits = member(member(*value, vendor), "hits");
        if (!hits.is_array()) continue;
        for (const auto& hit : hits) {
            stock = std::max(stock, whole_number(member(hit, "stock")));
            if (!price) {
                const json& unit = member(hit, "unit_price");
                const json& hundred = member(hit, "price_100");
                // The unit price wins over the price at 100 whenever it is a number; a hit with
                // neither leaves the search open for the next.
                const json& found = unit.is_number() ? unit : hundred;
                if (found.is_number()) price = "$" + fixed(found.get<double>(), 3);
            }
            if (std::string_view(vendor) == "jlcpcb" && !tier && member(hit, "flags").is_array()) {
                // There is no break, so the last matching flag of a hit counts; once a tier is
                // set, later hits are not examined.
                for (const auto& flag : member(hit, "flags"))
                    if (flag == "Basic" || flag == "Preferred" || flag == "Extended") tier = flag.get<std::string>();
            }
        }
    }
    // Written even when 0, so parts output that parses but holds no hits still gives a stock of 0
    // rather than the "no data" answer.
    answer["stock"] = stock;
    if (price) answer["price"] = *price;
    if (tier) answer["tier"] = *tier;
}

}  // namespace

// A cap can only shorten: for a standard 12 seconds, a cap of 5 gives 5, a cap of 60 gives 12 and
// a cap of 0 gives 12.
int tool_timeout(int standard_seconds, int cap_seconds) {
    return cap_seconds > 0 ? std::min(cap_seconds, standard_seconds) : standard_seconds;
}

std::string condense_tool_outputs(const std::string& mpn, const std::optional<std::string>& wiki_output,
                                  const std::optional<std::string>& parts_output, const std::string& wiki_base) {
    json answer = json::object();
    if (wiki_output) add_wiki_fields(*wiki_output, mpn, wiki_base, answer);
    if (parts_output) add_parts_fields(*parts_output, answer);
    return answer.empty() ? R"({"error":"no data"})" : answer.dump();
}

std::string enrich_lookup(const std::string& mpn, const Settings& settings) {
    // a leading "-" would reach the tools as an option, not a part number
    if (mpn.starts_with('-')) return R"({"error":"no data"})";
    // The tools run in sequence, so with no cap a lookup may hold its thread for about 12 + 40 =
    // 52 seconds.
    const auto wiki = run_tool("lumo-wiki", {"discover", "search", "--query", mpn, "--limit", "5", "--json"},
                               tool_timeout(12, settings.tool_timeout_cap_seconds));
    const auto parts =
        run_tool("lumo-parts-search", {"search", mpn, "--limit", "3"}, tool_timeout(40, settings.tool_timeout_cap_seconds));
    return condense_tool_outputs(mpn, wiki, parts, settings.wiki_base);
}

}  // namespace lumo
