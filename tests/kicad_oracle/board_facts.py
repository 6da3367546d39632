#!/usr/bin/python3
"""Prints what KiCad's own pcbnew reads from a board, as canonical JSON facts.

    /usr/bin/python3 board_facts.py BOARD [OUT]

Runs only with the Python that has KiCad's `pcbnew` module (Debian's
/usr/bin/python3 with the `kicad` package). Exit status 0 with the facts;
3 when the board's format is newer than this KiCad's or pcbnew gives no
board (the reason on standard error); 4 when there is no pcbnew module. A
file KiCad's parser rejects (unbalanced, not a board) ends the process by
SIGABRT: the module lets the parser's exception through, and the C++
runtime names it on standard error ("terminate called after throwing an
instance of 'PARSE_ERROR'").

Lengths and positions are integers in nanometres, KiCad's own unit, so no
rounding happens here. Layers carry KiCad's canonical names, the ones its
files use ("F.SilkS", not the display name "F.Silkscreen").

Order: pcbnew keeps the footprints, the pads of each footprint and the
tracks in file order (the parser appends each item as it reads it); the
components and their pads are written in that order. Segments, arcs, vias,
zone fills and board texts are compared as multisets, so they are written
sorted, which makes two fact files of one board identical text.
"""
import json
import re
import resource
import sys

try:
    import pcbnew
except ImportError as missing:
    print(f"no pcbnew module in {sys.executable}: {missing}", file=sys.stderr)
    sys.exit(4)


def layer_name(layer):
    return pcbnew.LSET.Name(layer)


def point(p):
    return [int(p.x), int(p.y)]


def text_fact(text):
    return {
        "layer": layer_name(text.GetLayer()),
        "text": text.GetText(),
        "shown": text.GetShownText(False),  # as KiCad draws it: ${REFERENCE} and the like resolved
        "visible": bool(text.IsVisible()),
        "at": point(text.GetPosition()),
    }


def field_fact(field):
    fact = text_fact(field)
    fact["name"] = field.GetName()
    return fact


# KiCad's pad shapes by PAD_SHAPE: CHAMFERED_RECT is a rect or roundrect with chamfered corners.
PAD_SHAPES = {0: "circle", 1: "rect", 2: "oval", 3: "trapezoid", 4: "roundrect", 5: "chamfered_rect", 6: "custom"}


def copper_fact(pad, layer):
    """A pad's shape and size on one copper layer (a padstack gives each its own)."""
    size = pad.GetSize(layer)
    return [PAD_SHAPES.get(int(pad.GetShape(layer)), str(pad.GetShape(layer))), size.x, size.y]


def component_fact(fp):
    texts = [item for item in fp.GraphicalItems() if item.GetClass() == "PCB_TEXT"]
    return {
        "reference": fp.GetReference(),
        "value": fp.GetValue(),
        "footprint": fp.GetFPIDAsString(),
        "side": "bottom" if fp.IsFlipped() else "top",
        "at": point(fp.GetPosition()),
        "orientation": round(fp.GetOrientationDegrees(), 6),
        "description": fp.GetLibDescription(),
        "pads": [{"number": pad.GetNumber(), "net": pad.GetNetname(), "at": point(pad.GetPosition()),
                  "copper": {side: copper_fact(pad, layer) for side, layer in (("F", pcbnew.F_Cu), ("B", pcbnew.B_Cu))}}
                 for pad in fp.Pads()],
        "fields": [field_fact(field) for field in fp.GetFields()],
        "texts": [text_fact(text) for text in texts],
    }


def segment_fact(track):
    return {
        "layer": layer_name(track.GetLayer()),
        "start": point(track.GetStart()),
        "end": point(track.GetEnd()),
        "width": int(track.GetWidth()),
        "net": track.GetNetname(),
    }


def arc_fact(arc):
    fact = segment_fact(arc)
    fact["mid"] = point(arc.GetMid())
    # KiCad's signed sweep from start through mid to end: positive turns
    # clockwise on screen (y down).
    fact["angle"] = round(arc.GetAngle().AsDegrees(), 6)
    fact["radius"] = round(arc.GetRadius())
    return fact


def via_fact(via):
    return {
        "at": point(via.GetPosition()),
        "size": int(via.GetFrontWidth()),
        "drill": int(via.GetDrillValue()),
        "layers": [layer_name(via.TopLayer()), layer_name(via.BottomLayer())],
        "net": via.GetNetname(),
    }


def zone_facts(board):
    zones = list(board.Zones())
    outlines = {}
    for zone in zones:
        for layer in zone.GetLayerSet().Seq():
            count = zone.GetFilledPolysList(layer).OutlineCount() if zone.HasFilledPolysForLayer(layer) else 0
            if count:
                key = (zone.GetNetname(), layer_name(layer))
                outlines[key] = outlines.get(key, 0) + count
    return {
        "count": len(zones),
        "rule_areas": sum(1 for zone in zones if zone.GetIsRuleArea()),
        "fills": [{"net": net, "layer": layer, "outlines": n} for (net, layer), n in sorted(outlines.items())],
    }


def canonical(items):
    return sorted(items, key=lambda item: json.dumps(item, sort_keys=True, ensure_ascii=False))


def board_facts(board):
    tracks = list(board.GetTracks())
    kinds = {"PCB_TRACK": [], "PCB_ARC": [], "PCB_VIA": []}
    for track in tracks:
        kinds[track.GetClass()].append(track)
    drawings = list(board.GetDrawings())
    return {
        "format": int(board.GetFileFormatVersionAtLoad()),
        "nets": sorted(str(name) for name in board.GetNetInfo().NetsByName().keys() if str(name)),
        "components": [component_fact(fp) for fp in board.GetFootprints()],
        "segments": canonical(segment_fact(t) for t in kinds["PCB_TRACK"]),
        "arcs": canonical(arc_fact(t) for t in kinds["PCB_ARC"]),
        "vias": canonical(via_fact(t) for t in kinds["PCB_VIA"]),
        "zones": zone_facts(board),
        "board_texts": canonical(text_fact(d) for d in drawings if d.GetClass() == "PCB_TEXT"),
        "board_text_boxes": canonical(text_fact(d) for d in drawings if d.GetClass() == "PCB_TEXTBOX"),
    }


def canonical_json(facts):
    """One member per line and one list item per line: a diff of two fact
    files shows the items that differ."""
    def one(value):
        return json.dumps(value, ensure_ascii=False, sort_keys=True, separators=(",", ":"))

    lines = []
    for key in sorted(facts):
        value = facts[key]
        if isinstance(value, list) and value:
            lines.append(f" {one(key)}:[\n" + ",\n".join("  " + one(item) for item in value) + "]")
        else:
            lines.append(f" {one(key)}:{one(value)}")
    return "{\n" + ",\n".join(lines) + "\n}\n"


def too_new(path):
    """Why KiCad cannot read a file of a newer format, or None. Its parser
    throws an exception the Python module does not catch for such a file
    (the process aborts), so the format is checked first."""
    with open(path, "rb") as board:
        head = board.read(400).decode("utf-8", "replace")
    found = re.search(r"\(version\s+(\d+)\)", head)
    if found and int(found.group(1)) > pcbnew.SEXPR_BOARD_FILE_VERSION:
        return (f"its format {found.group(1)} is newer than the {pcbnew.SEXPR_BOARD_FILE_VERSION} "
                f"of KiCad {pcbnew.GetMajorMinorVersion()}")
    return None


def load(path):
    """The board as KiCad's board parser reads it. pcbnew.LoadBoard would also
    build the connectivity, which gives tracks the nets of the pads they touch:
    that is KiCad's editing, not its reading of the file."""
    return pcbnew.PCB_IO_MGR.Load(pcbnew.PCB_IO_MGR.KICAD_SEXP, path)


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    # A parser fault that aborts the process leaves no core file behind.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    reason = too_new(argv[1])
    board = None
    if not reason:
        try:
            board = load(argv[1])
        except Exception as refused:  # an IOError with the parser's message
            reason = str(refused).strip()
        if board is None and not reason:
            reason = "pcbnew gave no board"
    if reason:
        print(f"pcbnew cannot read {argv[1]}: {reason}", file=sys.stderr)
        return 3
    text = canonical_json(board_facts(board))
    if len(argv) == 3:
        with open(argv[2], "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
