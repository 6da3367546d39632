#pragma once
// The nets of a whole schematic. Within a sheet, wires join at shared end
// points; pins, labels, sheet pins and junctions join every wire end or
// wire they lie on, and one another at one point. Local labels of one name
// join within their sheet, global labels and power symbols of one name
// everywhere, and a hierarchical label joins the pin of that name on the
// sheet box that uses its sheet. Each net is named as KiCad names it: a
// global label or power name as it is, a local or hierarchical label with
// its sheet path ("/Power/VBAT"), else "Net-(R1-Pad2)" after one of its pins.
#include <cstdint>
#include <string>
#include <vector>

#include "sch/hierarchy.h"

namespace lumo {

struct NetPin {
    std::string reference, number, name;
    int sheet = 0;
};

struct SchematicNet {
    std::uint64_t id = 0;
    std::string name;
    std::vector<NetPin> pins;  // pins of components (power symbols left out), in sheet and file order
    std::vector<int> sheets;   // sheets it appears on, in sheet order
};

// Net ids per item of each sheet; 0 for an item on no net.
struct SheetNets {
    std::vector<std::uint64_t> wires, labels;
    std::vector<std::vector<std::uint64_t>> pins;        // per placed symbol, per pin
    std::vector<std::vector<std::uint64_t>> sheet_pins;  // per sheet box, per pin
};

struct Netlist {
    std::vector<SheetNets> sheets;  // as the design's sheets
    std::vector<SchematicNet> nets; // net id n is nets[n - 1]; ids run in order of each net's first wire
};

Netlist resolve_nets(const SchematicDesign& design);

}  // namespace lumo
