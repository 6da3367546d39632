#pragma once
// The cursor the board's readers share: the tokens of one piece of the board
// text, the file's format version, and the nets that piece meets.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sexpr/cursor.h"
#include "sexpr/fields.h"

namespace lumo {

// Format versions where the way something is written changed.
inline constexpr long kArcsByThreePoints = 20210925;  // arcs as start, mid and end, not centre, start and angle
inline constexpr long kFillsNeverStroked = 20250210;  // KiCad 10 no longer writes (filled_areas_thickness no)

// A net the piece met by name only, (net "GND") as KiCad 10 writes every
// net: a stand-in number (this bit and the name's index in `names`) until
// the pieces are joined and every name has its number.
inline constexpr std::uint32_t kNamedNet = 0x80000000u;

struct PieceNets {
    std::vector<std::pair<std::uint32_t, std::string>> declared;  // (net N "name") of the board, in order
    std::vector<std::string> names;                               // by stand-in index, in order met
    std::unordered_map<std::string, std::uint32_t> by_name;       // name -> stand-in
};

struct BoardIn : Cursor {
    BoardIn(std::string_view text, std::size_t from, long version) : Cursor(text, from), version(version) {}

    long version;
    PieceNets nets;
};

// Whether `layer` is one of KiCad's copper layers: F.Cu, B.Cu, In1.Cu to In30.Cu.
bool is_copper_layer(std::string_view layer);

// A net's number as written: a whole number an unsigned 32-bit number
// holds, else 0.
std::uint32_t net_number(double written);

// The net of a net field: (net 5), (net 5 "GND") and KiCad 5's (net 5 GND)
// by number, (net "GND") by name.
std::uint32_t take_net(BoardIn& in);

/* (net 5) */
template <auto Member>
void net_into(BoardIn& in, owner_of<Member>& item) {
    item.*Member = take_net(in);
}

}  // namespace lumo
