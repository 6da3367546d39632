#pragma once
// Net names and numbers: the board's net table and the net of one item.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/field_walk.h"

namespace lumo {

// Decodes KiCad's brace escapes ({slash}, {backslash}, {colon}, {dblquote},
// {lt}, {gt}, {tab}) by plain replacement, one escape after the other.
std::string unescape_net_name(std::string_view name);

struct NetTable {
    std::map<std::uint32_t, std::string> nets;                  // number -> decoded name
    std::unordered_map<std::string, std::uint32_t> by_name;    // nets referred to by name only
};

// The net groups of the whole text: numbered declarations (the first of a
// number wins), then names in order of first appearance, numbered 1, 2, ...
NetTable build_net_table(std::string_view text);

// A net table being built from the "(net" groups of one text, visited in
// text order: each kind of match (declaration, name) is taken where the last
// match of its kind ended or later, as a search for every match would find them.
struct NetTableBuilder {
    NetTable table;
    std::vector<std::pair<std::uint32_t, std::string>> named;  // names in order of first appearance
    std::size_t declarations_from = 0;
    std::size_t names_from = 0;
    QuoteMemo name_quotes;
};

// Reads the group at `at`, where "(net" stands.
void add_net_group(NetTableBuilder& builder, std::string_view text, std::size_t at);

// Adds what `later` read from a text that follows the one `builder` read, as
// if `builder` had read it: declarations of numbers it knows are dropped,
// names it has not seen are numbered after its own.
void append_net_groups(NetTableBuilder& builder, NetTableBuilder&& later);

// The table, once every group has been added: the nets known by name only
// take their numbers where no declaration took them.
NetTable finish_net_table(NetTableBuilder& builder);

// The number of the net written `name` (brace escapes and all), 0 when the
// table has none.
std::uint32_t net_by_name(const NetTable& table, std::string_view name);

// The net of one item block: (net N), else (net N "name"), else (net "name")
// looked up in the table, else 0.
std::uint32_t resolve_net(std::string_view block, const NetTable& table);

}  // namespace lumo
