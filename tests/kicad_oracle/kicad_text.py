"""KiCad's S-expression text as a tree of spans, for making edited and cut
copies of a board. Only places are read here, never facts: what a board
holds is always pcbnew's reading of it.

A quoted string is one atom: a backslash takes the next character with it,
so neither `\\"` nor a parenthesis inside quotes ends or opens anything.
"""
import re
from dataclasses import dataclass, field

TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|\(|\)|[^\s()"]+', re.DOTALL)
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}


@dataclass
class Atom:
    start: int
    end: int
    quoted: bool
    value: str  # with a quoted atom's escapes decoded


@dataclass
class Node:
    start: int  # the "("
    end: int = -1  # one past the ")"
    items: list = field(default_factory=list)

    @property
    def head(self):
        return self.items[0].value if self.items and isinstance(self.items[0], Atom) else None

    def lists(self, *heads):
        return [item for item in self.items if isinstance(item, Node) and (not heads or item.head in heads)]

    def first(self, head):
        found = self.lists(head)
        return found[0] if found else None

    def strings(self):
        return [item for item in self.items if isinstance(item, Atom) and item.quoted]


def unquote(token):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), "\\" + m.group(1)), token[1:-1], flags=re.DOTALL)


def quote(text):
    """`text` as KiCad writes a quoted string."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def parse(text):
    """The first list of `text` (the whole board)."""
    stack = []
    for match in TOKEN.finditer(text):
        token = match.group()
        if token == "(":
            node = Node(match.start())
            if stack:
                stack[-1].items.append(node)
            stack.append(node)
        elif token == ")":
            if not stack:
                break
            node = stack.pop()
            node.end = match.end()
            if not stack:
                return node
        elif stack:
            quoted = token.startswith('"') and len(token) > 1 and token.endswith('"')
            stack[-1].items.append(Atom(match.start(), match.end(), quoted, unquote(token) if quoted else token))
    raise ValueError("not one balanced S-expression")


def footprints(board):
    return board.lists("footprint", "module")


def value_atom(footprint):
    """The string that holds a footprint's value: its Value property
    (KiCad 8 and later) or its `fp_text value` (earlier)."""
    for prop in footprint.lists("property"):
        names = prop.strings()
        if len(names) >= 2 and names[0].value == "Value":
            return names[1]
    for text in footprint.lists("fp_text"):
        if len(text.items) > 2 and text.items[1].value == "value" and isinstance(text.items[2], Atom):
            return text.items[2]
    return None


def reference_of(footprint):
    for prop in footprint.lists("property"):
        names = prop.strings()
        if len(names) >= 2 and names[0].value == "Reference":
            return names[1].value
    for text in footprint.lists("fp_text"):
        if len(text.items) > 2 and text.items[1].value == "reference" and isinstance(text.items[2], Atom):
            return text.items[2].value
    return None


def pad_nets(footprint):
    """The net names its pads' `(net N "name")` give, in pad order."""
    names = []
    for pad in footprint.lists("pad"):
        net = pad.first("net")
        if net and net.strings():
            names.append(net.strings()[-1].value)
    return names


def net_name_atoms(node, name):
    """Every string naming net `name`: `(net N "name")`, `(net "name")` and
    a zone's `(net_name "name")`, at any depth."""
    found = []
    for item in node.items:
        if isinstance(item, Node):
            if item.head in ("net", "net_name"):
                found += [atom for atom in item.strings() if atom.value == name]
            found += net_name_atoms(item, name)
    return found


def replace_spans(text, edits):
    """`text` with each (start, end, new) span replaced; spans do not overlap."""
    out, at = [], 0
    for start, end, new in sorted(edits):
        out += [text[at:start], new]
        at = end
    return "".join(out) + text[at:]
