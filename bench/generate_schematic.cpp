// Writes a large synthetic .kicad_sch in KiCad 8's layout: a small library,
// a grid of resistors and capacitors (some rotated or mirrored) joined by
// chains of wires, labels on some wires, junctions and power symbols.
//
//   generate_schematic [symbols] > big.kicad_sch
#include <cstdio>
#include <cstdlib>

// Prints the sheet in one pass: first the library entries, which the placed symbols refer to by
// lib_id, then for each index a part with its wires and whatever label, junction or ground symbol
// falls on it. Everything follows from the index, so equal counts give equal text. Ground symbols
// come on top of the requested count: the default 12000 adds 300.
int main(int argc, char** argv) {
    const long symbols = argc > 1 ? std::atol(argv[1]) : 12000;
    std::printf("(kicad_sch\n\t(version 20231120)\n\t(generator \"eeschema\")\n\t(paper \"A0\")\n\t(lib_symbols\n");
    // The order matters: even indexes take the resistor here and the letter R below, odd ones the
    // capacitor and C. Numbers run on across both, as in R1, C2, R3.
    const char* parts[] = {"Device:R", "Device:C"};
    for (const char* part : parts)
        std::printf("\t\t(symbol \"%s\"\n\t\t\t(pin_numbers hide)\n\t\t\t(symbol \"X_0_1\"\n\t\t\t\t(rectangle\n"
                    "\t\t\t\t\t(start -1.016 -2.54)\n\t\t\t\t\t(end 1.016 2.54)\n\t\t\t\t\t(stroke\n\t\t\t\t\t\t(width 0.254)\n"
                    "\t\t\t\t\t)\n\t\t\t\t)\n\t\t\t)\n\t\t\t(symbol \"X_1_1\"\n"
                    "\t\t\t\t(pin passive line\n\t\t\t\t\t(at 0 3.81 270)\n\t\t\t\t\t(length 1.27)\n\t\t\t\t)\n"
                    "\t\t\t\t(pin passive line\n\t\t\t\t\t(at 0 -3.81 90)\n\t\t\t\t\t(length 1.27)\n\t\t\t\t)\n\t\t\t)\n\t\t)\n",
                    part);
    std::printf("\t\t(symbol \"power:GND\"\n\t\t\t(power)\n\t\t\t(symbol \"GND_0_1\"\n\t\t\t\t(polyline\n\t\t\t\t\t(pts\n"
                "\t\t\t\t\t\t(xy 0 0) (xy 0 -1.27) (xy 1.27 -1.27) (xy 0 -2.54) (xy -1.27 -1.27) (xy 0 -1.27)\n"
                "\t\t\t\t\t)\n\t\t\t\t)\n\t\t\t)\n\t\t)\n\t)\n");
    const long columns = 120;
    for (long i = 0; i < symbols; ++i) {
        // Index 121 falls in column 1 of row 1, at (30.16, 32.7).
        const double x = 20 + (i % columns) * 10.16, y = 20 + (i / columns) * 12.7;
        std::printf("\t(symbol\n\t\t(lib_id \"%s\")\n\t\t(at %.2f %.2f %d)\n%s\t\t(unit 1)\n"
                    "\t\t(uuid \"00000000-0000-4000-8000-%012lx\")\n"
                    "\t\t(property \"Reference\" \"%c%ld\"\n\t\t\t(at %.2f %.2f 0)\n\t\t)\n"
                    "\t\t(property \"Value\" \"%ldk\"\n\t\t\t(at %.2f %.2f 0)\n\t\t)\n"
                    "\t\t(property \"MPN\" \"PART-%ld\"\n\t\t\t(at 0 0 0)\n\t\t\t(hide yes)\n\t\t)\n\t)\n",
                    parts[i % 2], x, y, i % 7 == 0 ? 90 : 0, i % 11 == 0 ? "\t\t(mirror x)\n" : "", i,
                    i % 2 ? 'C' : 'R', i + 1, x + 2, y, i % 100, x + 2, y + 2, i % 500);
        // a wire from this part's lower pin down to the next row, and a label on every 25th
        std::printf("\t(wire\n\t\t(pts\n\t\t\t(xy %.2f %.2f) (xy %.2f %.2f)\n\t\t)\n\t\t(stroke\n\t\t\t(width 0)\n"
                    "\t\t\t(type default)\n\t\t)\n\t\t(uuid \"00000000-0000-4000-9000-%012lx\")\n\t)\n",
                    x, y + 3.81, x, y + 8.89, i);
        // The wire above ends at y + 8.89, where an unrotated part in the next row has its upper
        // pin: 12.7 - 3.81 = 8.89. This one links that point to the next column, chaining the row;
        // the last column has no neighbour to reach.
        if (i % columns != columns - 1)
            std::printf("\t(wire\n\t\t(pts\n\t\t\t(xy %.2f %.2f) (xy %.2f %.2f)\n\t\t)\n\t)\n", x, y + 8.89, x + 10.16, y + 8.89);
        if (i % 25 == 0) std::printf("\t(label \"SIG%ld\"\n\t\t(at %.2f %.2f 0)\n\t)\n", i / 25, x, y + 8.89);
        if (i % 9 == 0) std::printf("\t(junction\n\t\t(at %.2f %.2f)\n\t)\n", x, y + 8.89);
        // An unrotated part has its upper pin at y - 3.81, so the ground symbol sits right on it.
        if (i % 40 == 0)
            std::printf("\t(symbol\n\t\t(lib_id \"power:GND\")\n\t\t(at %.2f %.2f 0)\n"
                        "\t\t(property \"Reference\" \"#PWR%ld\"\n\t\t\t(at 0 0 0)\n\t\t)\n"
                        "\t\t(property \"Value\" \"GND\"\n\t\t\t(at 0 0 0)\n\t\t)\n\t)\n",
                        x, y - 3.81, i);
    }
    std::printf(")\n");
    return 0;
}
