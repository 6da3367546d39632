"""Edited and cut copies of a board, and edited copies of a schematic,
written as a person or a script would edit its text.

An edited copy is legal KiCad: what it holds is pcbnew's reading of the copy
itself, never a fact written here. A cut copy is not (KiCad refuses an
unbalanced file); what it holds is described by a Cut, which agreement.py
turns into KiCad's facts of the whole board restricted to what lies before
the cut.
"""
from dataclasses import dataclass

from kicad_text import footprints, net_name_atoms, parse, quote, reference_of, replace_spans, value_atom

# Texts that a reader which counts parentheses or stops at a backslash in
# quoted text gets wrong.
VALUES = ["PWR (red", "PWR )", 'see (pad "1" smd rect)', '33"0R']
DESCRIPTION = 'made with "lumo" (see (pad "1" smd rect) and ")")'
BOARD_TEXT = 'made with "lumo" (rev ")" \\ A)'
PROPERTY = '(pad "9" smd rect (at 0 0) (size 1 1)) (net 1 "GND") (segment (start 0 0) (end 1 1))'

# What may come before the first footprint in a board KiCad wrote: a cut
# copy keeps these, all of them, and nothing of the board's own items
# (KiCad writes footprints before drawings, tracks and zones).
HEADER_ITEMS = {"version", "generator", "generator_version", "host", "general", "paper", "page", "title_block",
                "layers", "setup", "property", "net", "net_class"}


@dataclass
class Edited:
    name: str
    text: str


@dataclass
class Cut:
    name: str
    text: str
    keep: int  # the footprints wholly before the cut
    references: list  # their references as the file writes them


def target(board):
    """The footprint that is edited: the first with two pads or more and a value."""
    for fp in footprints(board):
        if len(fp.lists("pad")) >= 2 and value_atom(fp):
            return fp
    raise ValueError("no footprint with two pads and a value")


def with_value(text, board, value):
    atom = value_atom(target(board))
    return replace_spans(text, [(atom.start, atom.end, quote(value))])


def with_description(text, board):
    fp = target(board)
    descr = fp.first("descr")
    if descr and descr.strings():
        atom = descr.strings()[0]
        return replace_spans(text, [(atom.start, atom.end, quote(DESCRIPTION))])
    after = fp.items[1].end  # the library identifier
    return replace_spans(text, [(after, after, f" (descr {quote(DESCRIPTION)})")])


def with_board_text(text, board):
    at = target(board).first("at")
    x, y = at.items[1].value, at.items[2].value
    item = (f'\t(gr_text {quote(BOARD_TEXT)} (at {x} {y}) (layer "F.SilkS")\n'
            f'\t\t(effects (font (size 1 1) (thickness 0.15))))\n')
    close = board.end - 1
    return replace_spans(text, [(close, close, item)])


def with_quoted_net(text, board):
    """The net of the edited footprint's first pad renamed, a quote inside its name."""
    name = next(net.strings()[-1].value for pad in target(board).lists("pad")
                for net in pad.lists("net") if net.strings() and net.strings()[-1].value)
    renamed = name[:1] + '"' + name[1:]
    atoms = net_name_atoms(board, name)
    atoms += [a for nc in board.lists("net_class") for add in nc.lists("add_net") for a in add.strings()
              if a.value == name]
    return replace_spans(text, [(a.start, a.end, quote(renamed)) for a in atoms])


def with_property(text, board):
    fp = target(board)
    atom = value_atom(fp)
    holder = next(item for item in fp.lists() if item.start <= atom.start < item.end)
    return replace_spans(text, [(holder.end, holder.end, f' (property "Note" {quote(PROPERTY)})')])


EDITS = [(f"value {v!r}", lambda text, board, v=v: with_value(text, board, v)) for v in VALUES] + [
    ("description with ( ) and \\\"", with_description),
    ("board text with ( ) and \\\"", with_board_text),
    ("net name with \\\"", with_quoted_net),
    ("property holding pad, net and segment items", with_property),
]


def edited_copies(text):
    board = parse(text)
    return [Edited(name, edit(text, board)) for name, edit in EDITS]


def part_of(sheet):
    """The schematic's first placed part: a symbol with a lib_id whose
    reference does not start with # (no power symbol), with a Value and a
    Footprint property; its properties by name, and its uuid."""
    for symbol in sheet.lists("symbol"):
        props = {p.strings()[0].value: p for p in symbol.lists("property") if len(p.strings()) >= 2}
        if symbol.first("lib_id") and {"Reference", "Value", "Footprint"} <= props.keys() \
                and not props["Reference"].strings()[1].value.startswith("#"):
            uuid = symbol.first("uuid")
            return props, uuid.items[1].value if uuid and len(uuid.items) > 1 else None
    raise ValueError("no placed part with a Value and a Footprint")


def part_texts(sheet, field):
    """Where the part's `field` ("Value", "Footprint") is written: its
    property, and in a KiCad 6 root also its symbol_instances entry, which
    KiCad reads instead."""
    props, uuid = part_of(sheet)
    atoms = [props[field].strings()[1]]
    for instances in sheet.lists("symbol_instances"):
        for path in instances.lists("path"):
            entry = path.first(field.lower())
            if uuid and path.strings() and path.strings()[0].value == "/" + uuid and entry and entry.strings():
                atoms.append(entry.strings()[0])
    return atoms


def with_part_value(text, sheet, value):
    return replace_spans(text, [(atom.start, atom.end, quote(value)) for atom in part_texts(sheet, "Value")])


def with_part_footprint_and_note(text, sheet):
    """The footprint text a description, and a property of keyword-like text after it."""
    footprint = part_of(sheet)[0]["Footprint"]
    edits = [(atom.start, atom.end, quote(DESCRIPTION)) for atom in part_texts(sheet, "Footprint")]
    edits.append((footprint.end, footprint.end, f' (property "Note" {quote(PROPERTY)} (at 0 0 0) (hide yes))'))
    return replace_spans(text, edits)


SCHEMATIC_EDITS = [(f"part value {v!r}", lambda text, sheet, v=v: with_part_value(text, sheet, v)) for v in VALUES] + [
    ("part footprint with ( ) and \\\", a property holding pad, net and segment items", with_part_footprint_and_note),
]


def edited_schematic_copies(text):
    sheet = parse(text)
    return [Edited(name, edit(text, sheet)) for name, edit in SCHEMATIC_EDITS]


def cut_copies(text):
    """Two cuts inside the middle footprint: halfway through its text, and
    inside its value (a quoted string left open to the end of the file)."""
    board = parse(text)
    prints = footprints(board)
    n = len(prints) // 2 + 1  # the footprint cut, counted from 1
    fp = prints[n - 1]
    before = {item.head for item in board.lists() if item.start < fp.start} - {"footprint", "module"}
    if not before <= HEADER_ITEMS:
        raise ValueError(f"board items before footprint {n}: {sorted(before - HEADER_ITEMS)}")
    references = [reference_of(f) for f in prints[:n - 1]]
    value = value_atom(fp)
    return [
        Cut(f"cut halfway through footprint {n} of {len(prints)}", text[:(fp.start + fp.end) // 2], n - 1, references),
        Cut(f"cut inside the value of footprint {n} of {len(prints)}", text[:value.start + 2], n - 1, references),
    ]


def restricted(facts, keep):
    """KiCad's facts of a whole board cut down to its nets and first `keep`
    footprints, which is all a cut copy holds before the cut."""
    cut = dict(facts)
    cut["components"] = facts["components"][:keep]
    for kind in ("segments", "arcs", "vias", "board_texts", "board_text_boxes"):
        cut[kind] = []
    cut["zones"] = {"count": 0, "rule_areas": 0, "fills": []}
    return cut
