"""KiCad's facts of a board or schematic against this program's, kind by kind.

KiCad's facts come from board_facts.py (pcbnew) and from kicad-cli's netlist;
the program's from board_facts_dump (the board model) and from render-sch's
metadata. A difference is reported as lines of text, the first few examples
of each kind.
"""
import difflib
import json
from collections import Counter, defaultdict

# Facts KiCad gives that this program's models do not hold yet: not compared
# until the model holds them. Whoever extends the model (and what prints its
# facts: board_facts_dump.cpp, render-sch's metadata) turns a fact on by
# deleting its line.
NOT_COMPARED = {
    "vias.layers": "a Via keeps no layers",
    "arcs.mid": "a TrackArc is SVG path data: its ends, radius and sweep",
    "components.orientation": "a Component keeps no angle",
    "components.description": "a Component keeps no description",
    "components.fields": "a Component keeps only the Reference, Value, Footprint, MPN and LCSC fields",
    "texts.text": "a BoardText keeps the text as drawn (KiCad's shown text), not as written",
    "texts.hidden": "hidden texts are not kept",
    "texts.off_silkscreen": "footprint texts off silkscreen, board texts off silkscreen and copper are not kept",
    "texts.blank": "texts with nothing to draw are not kept",
    "board_text_boxes": "text boxes are not read",
    "symbols.fields": "a schematic component keeps only Reference, Value, Footprint, MPN and LCSC",
}

# How far apart two positions or lengths (nm) may be and still agree.
TOLERANCE = {
    # A TrackArc's path data holds millimetres to three decimals.
    "arcs": 1000,
    # Pads and footprint texts are turned with their footprint: KiCad rounds
    # to whole nanometres, the model turns in doubles.
    "pads": 1,
    "texts": 1,
}

# The fields that fill a part number, ASCII case ignored: on boards "MPN" or
# "Manufacturer Part Number", in schematics "MPN" alone; "LCSC" or "JLCPCB".
PART_NUMBER_FIELDS = {
    "board": {"mpn": ("mpn", "manufacturer part number"), "lcsc": ("lcsc", "jlcpcb")},
    "schematic": {"mpn": ("mpn",), "lcsc": ("lcsc", "jlcpcb")},
}

EXAMPLES = 3


def on(fact):
    return fact not in NOT_COMPARED


def kicad_unescape(name):
    """A net name as KiCad shows it: its {slash}-style escapes decoded as
    KiCad's UnescapeString decodes them (common/string_utils.cpp), which the
    board model does when it reads a net name."""
    named = {"dblquote": '"', "quote": "'", "lt": "<", "gt": ">", "backslash": "\\", "slash": "/", "bar": "|",
             "comma": ",", "colon": ":", "space": " ", "dollar": "$", "tab": "\t", "return": "\n", "brace": "{"}
    if len(name) <= 2:
        return name
    out, prev, ch, i = [], "", "", 0
    while i < len(name):
        prev, ch = ch, name[i]
        if ch == "{":
            token, depth, closed = "", 1, False
            i += 1
            while i < len(name):
                ch = name[i]
                depth += {"{": 1, "}": -1}.get(ch, 0)
                if depth <= 0:
                    closed = True
                    break
                token += ch
                i += 1
            if not closed:
                out.append("{" + kicad_unescape(token))
            elif prev and prev in "$~^_":  # markup: ${VAR}, ~{overbar}, ^{super}, _{sub}
                out.append("{" + kicad_unescape(token) + "}")
            elif token in named:
                out.append(named[token])
            else:
                out.append("{" + kicad_unescape(token) + "}")
        else:
            out.append(ch)
        i += 1
    return "".join(out)


def show(item):
    return json.dumps(item, ensure_ascii=False, sort_keys=True, separators=(",", ":"))


# ---- KiCad's board facts as the board model would hold them ---------------------------

def drawn_texts(facts):
    """KiCad's board and footprint texts within what the model keeps, each
    with its shown text (${REFERENCE} and the like resolved by KiCad)."""
    texts = [dict(t, board=True) for t in facts["board_texts"]]
    for c in facts["components"]:
        texts += [dict(t, board=False) for t in c["fields"] + c["texts"]]
    kept = []
    for t in texts:
        silk = t["layer"].endswith(".SilkS")
        copper = t["layer"].endswith(".Cu")
        if not on("texts.hidden") and not t["visible"]:
            continue
        if not on("texts.off_silkscreen") and not (silk or (t["board"] and copper)):
            continue
        if not on("texts.blank") and not t["shown"].strip():
            continue
        kept.append({key: t[key] for key in ("layer", "text", "shown", "visible", "at")})
    return kept


def board_view(facts):
    """KiCad's facts with net names decoded, as the board model keeps them."""
    net = kicad_unescape
    components = []
    for c in facts["components"]:
        view = {key: c[key] for key in ("reference", "value", "footprint", "side", "at", "orientation", "description")}
        view["pads"] = [dict(p, net=net(p["net"])) for p in c["pads"]]
        view["fields"] = c["fields"]
        components.append(view)
    arcs = []
    for a in facts["arcs"]:
        arcs.append(dict(a, net=net(a["net"]), large_arc=abs(a["angle"]) > 180, clockwise=a["angle"] > 0))
    return {
        "nets": sorted(net(n) for n in facts["nets"]),
        "components": components,
        "segments": [dict(s, net=net(s["net"])) for s in facts["segments"]],
        "arcs": arcs,
        "vias": [dict(v, net=net(v["net"])) for v in facts["vias"]],
        "zones": dict(facts["zones"], fills=[dict(f, net=net(f["net"])) for f in facts["zones"]["fills"]]),
        "texts": drawn_texts(facts),
        "board_text_boxes": facts["board_text_boxes"],
    }


# ---- comparing -------------------------------------------------------------------------

def within(a, b, tolerance):
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(within(x, y, tolerance) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
        return abs(a - b) <= tolerance
    return a == b


def kept_fields(kind, item_fields):
    return [f for f in item_fields if on(f"{kind}.{f}")]


def missing_fields(kind, fields, items):
    """Fields to compare that the program's facts do not give."""
    lacking = sorted({f for item in items for f in fields if f not in item})
    return [f"{kind}: the program's facts give no {', '.join(lacking)} (not compared, so the dump must print it)"] \
        if lacking else []


def beyond(items, common):
    """The items left when those counted in `common` are taken away."""
    left, rest = common.copy(), []
    for item in items:
        if left[show(item)]:
            left[show(item)] -= 1
        else:
            rest.append(item)
    return rest


def compare_multiset(kind, exact, tolerant, kicad, program):
    """Items compared as a multiset: exact fields must be equal, tolerant
    ones within TOLERANCE[kind] nm."""
    exact, tolerant = kept_fields(kind, exact), kept_fields(kind, tolerant)
    problems = missing_fields(kind, exact + tolerant, program)
    if problems:
        return problems
    tolerance = TOLERANCE.get(kind, 0)
    pick = lambda item, fields: {f: item.get(f) for f in fields}
    buckets = defaultdict(lambda: ([], []))
    for side, items in ((0, kicad), (1, program)):
        for item in items:
            buckets[show(pick(item, exact))][side].append(pick(item, exact + tolerant))
    only_kicad, only_program = [], []
    for theirs, ours in buckets.values():
        if not tolerant:
            common = Counter(map(show, theirs)) & Counter(map(show, ours))
            only_kicad += beyond(theirs, common)
            only_program += beyond(ours, common)
            continue
        unmatched = list(ours)
        for item in theirs:
            match = next((k for k, o in enumerate(unmatched)
                          if all(within(item[f], o[f], tolerance) for f in tolerant)), None)
            if match is None:
                only_kicad.append(item)
            else:
                unmatched.pop(match)
        only_program += unmatched
    if not only_kicad and not only_program:
        return []
    only_kicad.sort(key=show)
    only_program.sort(key=show)
    lines = [f"{kind}: {len(kicad)} in KiCad, {len(program)} in the program; "
             f"{len(only_kicad)} only in KiCad, {len(only_program)} only in the program"]
    lines += line_break_note(only_kicad, only_program)
    lines += [f"  only in KiCad:   {show(i)}" for i in only_kicad[:EXAMPLES]]
    lines += [f"  only in program: {show(i)}" for i in only_program[:EXAMPLES]]
    return lines


def line_break_note(only_kicad, only_program):
    """How many of the differing texts differ only in their line breaks: a
    newline in KiCad's text, a backslash and an n in the program's."""
    written = Counter(show(dict(t, shown=t["shown"].replace("\n", "\\n"))) for t in only_kicad if "shown" in t)
    theirs = Counter(show(t) for t in only_program)
    pairs = sum((written & theirs).values())
    return [f"  {pairs} of them differ only in a line break: KiCad's newline is a backslash and an n in the program"] \
        if pairs else []


def part_number_problems(c, ours, table):
    """A part number must be the text of one of its fields, or empty when
    the footprint or symbol has none."""
    lines = []
    for key, names in table.items():
        candidates = [f["text"] for f in c["fields"] if f["name"].lower() in names] or [""]
        if ours.get(key) not in candidates:
            lines.append(f"{key} {ours.get(key)!r}, KiCad's fields give {' or '.join(map(repr, candidates))}")
    return lines


def field_problems(theirs, ours, fact):
    """Every field by name and text, once the model keeps them."""
    if not on(fact):
        return []
    if "fields" not in ours:
        return ["the program's facts give no fields"]
    pairs = lambda fields: [(f["name"], f["text"]) for f in fields]
    return [] if pairs(theirs) == pairs(ours["fields"]) else \
        [f"fields KiCad {pairs(theirs)!r} program {pairs(ours['fields'])!r}"]


def component_problems(c, ours):
    lines = []
    for key in ("value", "footprint", "side", "at", "orientation", "description"):
        if not on(f"components.{key}"):
            continue
        if key not in ours:
            lines.append(f"the program's facts give no {key}")
        elif ours[key] != c[key]:
            lines.append(f"{key} KiCad {show(c[key])} program {show(ours[key])}")
    lines += part_number_problems(c, ours, PART_NUMBER_FIELDS["board"])
    lines += field_problems(c["fields"], ours, "components.fields")
    theirs_pads, our_pads = c["pads"], ours.get("pads", [])
    if len(theirs_pads) != len(our_pads):
        lines.append(f"{len(theirs_pads)} pads in KiCad, {len(our_pads)} in the program")
    for k, (p, q) in enumerate(zip(theirs_pads, our_pads)):
        copper_differs = any(p["copper"][side][0] != q.get("copper", {}).get(side, [None])[0] or
                             not within(p["copper"][side][1:], q.get("copper", {}).get(side, [0, 0, 0])[1:], TOLERANCE["pads"])
                             for side in ("F", "B"))
        if p["number"] != q["number"] or p["net"] != q["net"] or not within(p["at"], q["at"], TOLERANCE["pads"]) or copper_differs:
            lines.append(f"pad {k + 1}: KiCad {show(p)} program {show(q)}")
            break
    return lines


def compare_components(kicad, program):
    """Components in file order, aligned by reference."""
    theirs = [c["reference"] for c in kicad]
    ours = [c.get("reference") for c in program]
    lines, differing = [], []
    matcher = difflib.SequenceMatcher(a=theirs, b=ours, autojunk=False)
    only_kicad, only_program = [], []
    for op, a0, a1, b0, b1 in matcher.get_opcodes():
        if op == "equal":
            for i, j in zip(range(a0, a1), range(b0, b1)):
                problems = component_problems(kicad[i], program[j])
                if problems:
                    differing.append(f"{theirs[i]}: " + "; ".join(problems))
        else:
            only_kicad += theirs[a0:a1]
            only_program += ours[b0:b1]
    if not (only_kicad or only_program or differing):
        return []
    lines.append(f"components: {len(kicad)} in KiCad, {len(program)} in the program; "
                 f"{len(only_kicad)} only in KiCad, {len(only_program)} only in the program, {len(differing)} differ")
    lines += reference_lines(only_kicad, only_program)
    lines += [f"  {d}" for d in differing[:EXAMPLES]]
    return lines


def reference_lines(only_kicad, only_program, shown=8):
    lines = []
    for label, refs in (("only in KiCad:  ", only_kicad), ("only in program:", only_program)):
        if refs:
            names = ", ".join(r if r else "''" for r in map(str, refs[:shown]))
            lines.append(f"  {label} {names}{' ...' if len(refs) > shown else ''}")
    return lines


def compare_board(kicad_facts, program_facts):
    """The lines that say where the program's facts differ from KiCad's; none when they agree."""
    if "refused" in program_facts:
        return [f"the program refuses the board: {program_facts['refused']}"]
    k = board_view(kicad_facts)
    p = program_facts
    lines = []
    if k["nets"] != sorted(p.get("nets", [])):
        lines += compare_multiset("nets", ["name"], [], [{"name": n} for n in k["nets"]],
                                  [{"name": n} for n in p.get("nets", [])])
    lines += compare_components(k["components"], p.get("components", []))
    lines += compare_multiset("segments", ["layer", "start", "end", "width", "net"], [], k["segments"],
                              p.get("segments", []))
    lines += compare_multiset("arcs", ["layer", "width", "net", "large_arc", "clockwise"],
                              ["start", "end", "radius", "mid"], k["arcs"], p.get("arcs", []))
    lines += compare_multiset("vias", ["at", "size", "drill", "net", "layers"], [], k["vias"], p.get("vias", []))
    zones = p.get("zones", {})
    for key in ("count", "rule_areas"):
        if on(f"zones.{key}") and zones.get(key) != k["zones"][key]:
            lines.append(f"zones: {key} KiCad {k['zones'][key]} program {zones.get(key)}")
    lines += compare_multiset("zone fills", ["net", "layer", "outlines"], [], k["zones"]["fills"],
                              zones.get("fills", []))
    # "visible" tells once hidden texts are kept too
    text_fields = ["layer", "shown", "text"] + (["visible"] if on("texts.hidden") else [])
    lines += compare_multiset("texts", text_fields, ["at"], k["texts"], p.get("texts", []))
    if on("board_text_boxes"):
        lines += compare_multiset("board_text_boxes", ["layer", "text", "at"], [], k["board_text_boxes"],
                                  p.get("board_text_boxes", []))
    return lines


# ---- schematics ------------------------------------------------------------------------

# Values KiCad changes after it has read a file, which a reader cannot give:
# KiCad 7 and later turn KiCad 6's simulation fields (Spice_Primitive,
# Spice_Model "dc 2.345") into a new model and value. Each entry is one
# schematic's references whose value only KiCad's migration sets, with the
# value as the file writes it, which the program must give.
MIGRATED_VALUES = {
    "simulation/v_i_sources/v_i_sources.kicad_sch": {"I2": "IDC", "V2": "VDC"},  # in KiCad 6.0.11's demos
}


def migrated_values(path):
    for ending, values in MIGRATED_VALUES.items():
        if str(path).endswith(ending) and "kicad-demos-6" in str(path):
            return values
    return {}


def compare_schematic(kicad_parts, program_meta, migrated=None):
    """kicad_parts: reference -> {value, footprint, fields: [{name, text}]}
    from kicad-cli's netlist; program_meta: render-sch's metadata; migrated:
    the values of MIGRATED_VALUES for this schematic."""
    migrated = migrated or {}
    kicad_parts = {ref: dict(part, value=migrated[ref]) if ref in migrated else part for ref, part in kicad_parts.items()}
    ours = defaultdict(list)
    for c in program_meta.get("components", []):
        if not c["reference"].startswith("#"):
            ours[c["reference"]].append(c)
    theirs = {ref: part for ref, part in kicad_parts.items() if not ref.startswith("#")}
    only_kicad = sorted(set(theirs) - set(ours))
    only_program = sorted(set(ours) - set(theirs))
    differing = []
    for ref in sorted(set(theirs) & set(ours)):
        part, units = theirs[ref], ours[ref]
        problems = []
        for key in ("value", "footprint"):
            values = sorted({u.get(key) for u in units})
            if values != [part[key]]:
                problems.append(f"{key} KiCad {part[key]!r} program {' / '.join(map(repr, values))}")
        for unit in units[:1]:
            problems += part_number_problems(part, unit, PART_NUMBER_FIELDS["schematic"])
            problems += field_problems(part["fields"], unit, "symbols.fields")
        if problems:
            differing.append(f"{ref}: " + "; ".join(problems))
    if not (only_kicad or only_program or differing):
        return []
    lines = [f"symbols: {len(theirs)} in KiCad, {len(ours)} in the program; {len(only_kicad)} only in KiCad, "
             f"{len(only_program)} only in the program, {len(differing)} differ"]
    lines += reference_lines(only_kicad, only_program)
    lines += [f"  {d}" for d in differing[:EXAMPLES]]
    return lines
