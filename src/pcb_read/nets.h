#pragma once
// Net names and numbers: the board's net table and the net of one item.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumo {

// Decodes KiCad's brace escapes ({slash}, {backslash}, {colon}, {dblquote},
// {lt}, {gt}, {tab}) by plain replacement, one escape after the other.
std::string unescape_net_name(std::string_view name);

struct NetTable {
    std::map<std::uint32_t, std::string> nets;                  // number -> decoded name
    std::unordered_map<std::string, std::uint32_t> by_name;    // nets referred to by name only
};

// Two passes over the whole text: numbered declarations (the first of a
// number wins), then names in order of first appearance, numbered 1, 2, ...
NetTable build_net_table(std::string_view text);

// The net of one item block: (net N), else (net N "name"), else (net "name")
// looked up in the table, else 0.
std::uint32_t resolve_net(std::string_view block, const NetTable& table);

}  // namespace lumo
