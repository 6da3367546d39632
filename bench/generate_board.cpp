// Writes a large synthetic .kicad_pcb in KiCad 8's layout: a grid of
// footprints of a few kinds (front and back, some rotated), a net table, tens
// of thousands of segments, arcs and vias, zones with filled polygons and a
// rectangular outline. Deterministic for given arguments; a seed other than 0
// gives other coordinates and nets.
//
//   generate_board [footprints] [segments] [seed] > big.kicad_pcb
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Streams the board to stdout as it is made, so the order of calls is the order of the text: main
// opens the root and closes it last, and uuid() has to run while its item is still open. One
// generator, state, stands behind uniform() and pick(). Footprint positions, sides and angles
// follow from the index alone, while pad nets and tracks are drawn, so another footprint count
// also changes the tracks after them.
std::uint64_t state = 0x9E3779B97F4A7C15ULL;

// Steps a 64-bit linear congruential generator, whose overflow wraps as unsigned arithmetic does.
// Its low bits repeat soonest, so 11 are dropped, and the 53 left fit a double exactly. Divided by
// 2^53 they give a fraction below 1: 2^52 makes uniform(-3, 3) return 0.
double uniform(double lo, double hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
}

// n must be above 0, as the remainder divides by it; the result is 0 to n - 1.
int pick(int n) { return static_cast<int>(uniform(0, n)) % n; }

// n need only be unique within one kind: uuid(4, 17) prints 00000004-0000-4000-8000-000000000011.
void uuid(int kind, long n) { std::printf("\t\t(uuid \"%08x-0000-4000-8000-%012lx\")\n", kind, n); }

void footprint(long i, int nets, double width, double height) {
    // Footprints run along one line cut into rows of 380, so 50 or 51 fit in each. Number 51 lies
    // at 382.5, which gives x = 12.5 in row 1.
    const double x = 10 + std::fmod(i * 7.5, width - 20);
    const double y = 10 + static_cast<double>(static_cast<long>(i * 7.5 / (width - 20))) * 6.0;
    const bool back = i % 5 == 0;
    const int angle = (i % 7 == 0) ? 90 : (i % 11 == 0 ? 45 : 0);
    const char* side = back ? "B" : "F";
    const int pads = 2 + static_cast<int>(i % 4) * 2;
    std::printf("\t(footprint \"Synthetic:PKG_%d\"\n\t\t(layer \"%s.Cu\")\n", pads, side);
    uuid(1, i);
    // y is folded here to stay on the board: row 0 has y = 10 and prints 20, while row 45, from
    // footprint 2280 on, reaches 280 and prints 10. Larger counts thus place footprints among
    // earlier ones.
    std::printf("\t\t(at %.4f %.4f%s)\n", x, std::fmod(y, height - 20) + 10, angle ? (angle == 90 ? " 90" : " 45") : "");
    std::printf("\t\t(property \"Reference\" \"U%ld\"\n\t\t\t(at 0 -2.5 0)\n\t\t\t(layer \"%s.SilkS\")\n", i + 1, side);
    uuid(2, i);
    std::printf("\t\t\t(effects\n\t\t\t\t(font\n\t\t\t\t\t(size 1 1)\n\t\t\t\t\t(thickness 0.15)\n\t\t\t\t)\n\t\t\t)\n\t\t)\n");
    std::printf("\t\t(property \"Value\" \"PART-%d\"\n\t\t\t(at 0 2.5 0)\n\t\t\t(layer \"%s.Fab\")\n", pads, side);
    uuid(3, i);
    std::printf("\t\t\t(effects\n\t\t\t\t(font\n\t\t\t\t\t(size 1 1)\n\t\t\t\t)\n\t\t\t)\n\t\t)\n");
    if (i % 3 == 0)
        std::printf("\t\t(property \"MPN\" \"MPN-%ld\"\n\t\t\t(at 0 0 0)\n\t\t\t(layer \"%s.Fab\")\n\t\t\t(hide yes)\n\t\t)\n",
                    i % 97, side);
    for (int k = 0; k < 4; ++k) {
        std::printf("\t\t(fp_line\n\t\t\t(start %.3f %.3f)\n\t\t\t(end %.3f %.3f)\n", -2.0 + k, -1.5, -1.0 + k, -1.5);
        std::printf("\t\t\t(stroke\n\t\t\t\t(width 0.12)\n\t\t\t\t(type solid)\n\t\t\t)\n\t\t\t(layer \"%s.SilkS\")\n", side);
        // Eight numbers per footprint keep its four lines clear of the next one's; pads below get
        // 16 for at most 8.
        uuid(4, i * 8 + k);
        std::printf("\t\t)\n");
    }
    std::printf("\t\t(fp_rect\n\t\t\t(start -2.5 -2)\n\t\t\t(end 2.5 2)\n\t\t\t(stroke\n\t\t\t\t(width 0.05)\n"
                "\t\t\t\t(type solid)\n\t\t\t)\n\t\t\t(fill none)\n\t\t\t(layer \"%s.CrtYd\")\n", side);
    uuid(5, i);
    std::printf("\t\t)\n");
    std::printf("\t\t(fp_text user \"${REFERENCE}\"\n\t\t\t(at 0 0 0)\n\t\t\t(layer \"%s.SilkS\")\n", side);
    uuid(6, i);
    std::printf("\t\t\t(effects\n\t\t\t\t(font\n\t\t\t\t\t(size 0.6 0.6)\n\t\t\t\t\t(thickness 0.1)\n\t\t\t\t)\n\t\t\t)\n\t\t)\n");
    static const char* shapes[] = {"roundrect", "rect", "circle", "oval"};
    for (int p = 0; p < pads; ++p) {
        const bool tht = i % 9 == 0;
        const int net = 1 + pick(nets);
        // Pads stand in pairs, p / 2 giving the column: pad 1 at (-1.5, -1), pad 2 at (-1.5, 1),
        // pad 3 at (-0.5, -1). The angle is repeated because KiCad stores a pad's angle with the
        // footprint's rotation included.
        std::printf("\t\t(pad \"%d\" %s %s\n\t\t\t(at %.3f %.3f%s)\n\t\t\t(size 0.9 1.2)\n", p + 1,
                    tht ? "thru_hole" : "smd", shapes[(i + p) % 4], -1.5 + (p / 2) * 1.0, p % 2 ? 1.0 : -1.0,
                    angle ? (angle == 90 ? " 90" : " 45") : "");
        if (tht) std::printf("\t\t\t(drill 0.6)\n");
        std::printf("\t\t\t(layers \"%s.Cu\" \"%s.Paste\" \"%s.Mask\")\n\t\t\t(net %d \"NET_%d\")\n\t\t\t(pintype \"passive\")\n",
                    side, side, side, net, net);
        uuid(7, i * 16 + p);
        std::printf("\t\t)\n");
    }
    std::printf("\t)\n");
}

}  // namespace



int main(int argc, char** argv) {
    const long footprints = argc > 1 ? std::atol(argv[1]) : 4000;
    const long segments = argc > 2 ? std::atol(argv[2]) : 60000;
    // Seed 0, or text that is no number, multiplies to 0 and leaves the state as if no seed were
    // given.
    if (argc > 3) state ^= std::strtoull(argv[3], nullptr, 10) * 0xD1B54A32D192ED03ULL;
    const int nets = 1500;
    const double width = 400, height = 300;
    std::printf("(kicad_pcb\n\t(version 20240108)\n\t(generator \"pcbnew\")\n\t(generator_version \"8.0\")\n");
    std::printf("\t(general\n\t\t(thickness 1.6)\n\t\t(legacy_teardrops no)\n\t)\n\t(paper \"A2\")\n");
    std::printf("\t(layers\n\t\t(0 \"F.Cu\" signal)\n\t\t(1 \"In1.Cu\" power)\n\t\t(2 \"In2.Cu\" power)\n"
                "\t\t(31 \"B.Cu\" signal)\n\t\t(36 \"B.SilkS\" user)\n\t\t(37 \"F.SilkS\" user)\n\t\t(44 \"Edge.Cuts\" user)\n\t)\n");
    std::printf("\t(net 0 \"\")\n");
    for (int n = 1; n <= nets; ++n) std::printf("\t(net %d \"NET_%d\")\n", n, n);
    for (long i = 0; i < footprints; ++i) footprint(i, nets, width, height);
    static const char* layers[] = {"F.Cu", "B.Cu", "In1.Cu", "In2.Cu"};
    for (long s = 0; s < segments; ++s) {
        // The margin of 5 leaves room for the segment's end, at most 3 away on each axis, so
        // tracks stay inside the outline.
        const double x = uniform(5, width - 5), y = uniform(5, height - 5);
        std::printf("\t(segment\n\t\t(start %.4f %.4f)\n\t\t(end %.4f %.4f)\n\t\t(width 0.2)\n\t\t(layer \"%s\")\n"
                    "\t\t(net %d)\n",
                    x, y, x + uniform(-3, 3), y + uniform(-3, 3), layers[pick(4)], 1 + pick(nets));
        uuid(8, s);
        std::printf("\t)\n");
        if (s % 20 == 0) {
            // A quarter circle of radius 1 about (x, y - 1). It starts where the segment does but
            // picks its own net, as the via does.
            std::printf("\t(arc\n\t\t(start %.4f %.4f)\n\t\t(mid %.4f %.4f)\n\t\t(end %.4f %.4f)\n\t\t(width 0.2)\n"
                        "\t\t(layer \"F.Cu\")\n\t\t(net %d)\n",
                        x, y, x + 0.7071, y - 0.2929, x + 1, y - 1, 1 + pick(nets));
            uuid(9, s);
            std::printf("\t)\n");
        }
        if (s % 6 == 0) {
            std::printf("\t(via\n\t\t(at %.4f %.4f)\n\t\t(size 0.6)\n\t\t(drill 0.3)\n\t\t(layers \"F.Cu\" \"B.Cu\")\n"
                        "\t\t(net %d)\n",
                        x, y, 1 + pick(nets));
            uuid(10, s);
            std::printf("\t)\n");
        }
    }
    for (int z = 0; z < 8; ++z) {
        std::printf("\t(zone\n\t\t(net %d)\n\t\t(net_name \"NET_%d\")\n\t\t(layer \"%s\")\n", z + 1, z + 1, layers[z % 4]);
        uuid(11, z);
        std::printf("\t\t(filled_polygon\n\t\t\t(layer \"%s\")\n\t\t\t(pts\n", layers[z % 4]);
        for (int k = 0; k < 400; ++k) {
            // Even points reach 135 sideways and odd ones 150, which makes the edge jagged: point
            // 0 is at x = 335, point 1 near 350.
            const double a = k * 6.283185307179586 / 400;
            std::printf("\t\t\t\t(xy %.4f %.4f)\n", 200 + 150 * std::cos(a) * (0.9 + 0.1 * (k % 2)),
                        150 + 120 * std::sin(a));
        }
        std::printf("\t\t\t)\n\t\t)\n\t)\n");
    }
    // The first corner comes again as the fifth, so k + 1 stays valid for the last side.
    const double corners[5][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        std::printf("\t(gr_line\n\t\t(start %.1f %.1f)\n\t\t(end %.1f %.1f)\n\t\t(stroke\n\t\t\t(width 0.1)\n"
                    "\t\t\t(type default)\n\t\t)\n\t\t(layer \"Edge.Cuts\")\n",
                    corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1]);
        uuid(12, k);
        std::printf("\t)\n");
    }
    std::printf(")\n");
    return 0;
}
