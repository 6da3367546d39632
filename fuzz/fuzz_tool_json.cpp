// Any bytes as the output of both part tools: the JSON document is found in
// it and condensed into the enrichment answer, which must be a JSON object.
#include <nlohmann/json.hpp>

#include "enrich/enrich_lookup.h"
#include "enrich/tool_runner.h"
#include "fuzz/fuzz_support.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string output(fuzz::as_text(data, size));
    extract_json(output);
    const std::string answer = condense_tool_outputs("NE555", output, output, "https://wiki.lumo.invalid/");
    fuzz::require(nlohmann::json::parse(answer, nullptr, false).is_object(), "the answer is a JSON object");
    return 0;
}
