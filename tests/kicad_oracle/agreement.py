#!/usr/bin/env python3
"""Reads boards and schematics with KiCad 9 and with this program, and
reports every fact on which they disagree.

    agreement.py --dump build/tests/board_facts_dump --program build/lumo-layout-viewer \\
                 [--kicad-python /usr/bin/python3] [--kicad-cli kicad-cli] \\
                 [--corpus DIR] [--demos9 DIR] [--demos6 DIR] [--jobs N] [--only TEXT] [--keep] [FILE ...]

CTest runs it as kicad_agreement. The facts the program's models do not hold
yet are listed in compare.NOT_COMPARED.

With FILE arguments only those boards (.kicad_pcb) and root schematics
(.kicad_sch) are checked; otherwise every board and root schematic of the
corpus and of KiCad's demos, and the copies made from a few of them:

- Edited copies (variants.py): a footprint value, a description, a board
  text, a net name and a property given texts with parentheses, KiCad's
  escaped quote and keyword-like items. KiCad reads each copy, and its
  facts of the copy are the facts the program must read.
- Edited copies of a few schematics: a part's value given those texts, its
  footprint a description with parentheses and escaped quotes, and a
  property of keyword-like text; kicad-cli's netlist of each copy is what
  the program must read.
- Cut copies: the text up to a point inside the middle footprint, N of M
  (halfway through it, and inside its value, leaving a quoted string open).
  KiCad refuses such a file (its parser throws, which ends pcbnew's Python
  process), so its facts are KiCad's facts of the whole file restricted to
  what lies before the cut: every net (the net table precedes the
  footprints), the first N-1 footprints with their pads and texts, and none
  of the board's own texts, tracks, vias and zones, which KiCad writes after
  the footprints. The copy is made only where the file has that order, and
  the first N-1 references KiCad read are checked against the file's first
  N-1 footprints; should KiCad read a cut copy after all, its own facts of
  the copy are used.

A board KiCad 9 cannot read (a newer format) is listed as skipped with the
reason; so is a schematic kicad-cli cannot load. Exit status: 0 when every
checked file agrees, 1 when any differs, 77 when KiCad's Python module is
missing (nothing could be checked).
"""
import argparse
import concurrent.futures
import itertools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import compare  # noqa: E402
import variants  # noqa: E402

SKIP = 77
# Boards the copies are made from: the example board, KiCad 7, 8 and 9 files
# of the corpus (glasgow is large and the one first seen read wrong).
VARIANT_BASES = ["examples/demo.kicad_pcb", "hexpansion/hexpansion.kicad_pcb", "glasgow/glasgow.kicad_pcb",
                 "buspirate/sim-iccard-rev4.kicad_pcb"]
# Schematics the edited copies are made from: one sheet each, of KiCad 7 and 8 (the corpus) and of
# KiCad 6 (its demos).
VARIANT_SCH_BASES = [("corpus", "hexpansion/hexpansion.kicad_sch"), ("corpus", "blaustahl/blaustahl.kicad_sch"),
                     ("demos6", "ecc83/ecc83-pp.kicad_sch")]


@dataclass
class Case:
    name: str
    path: Path  # the file both read
    cut: variants.Cut = None  # for a cut copy: what it keeps of its base
    base: Path = None  # for a cut copy: the whole board
    lines: list = field(default_factory=list)
    skipped: str = None


def run(command, timeout=600):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


class Tools:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs)
        self.futures = {}
        self.names = itertools.count()

    def later(self, key, job, *args):
        """Each job once (a base board's facts serve its cut copies too)."""
        if key not in self.futures:
            self.futures[key] = self.pool.submit(job, *args)
        return self.futures[key]

    def kicad_board(self, path):
        """(facts, None) or (None, why KiCad cannot read it)."""
        done = run([self.args.kicad_python, str(HERE / "board_facts.py"), str(path)])
        if done.returncode == 0:
            return json.loads(done.stdout), None
        why = [line for line in done.stderr.splitlines() if "cannot read" in line or "terminate called" in line]
        return None, (why[-1] if why else done.stderr.strip()[-300:] or f"exit status {done.returncode}")

    def program_board(self, path):
        done = run([self.args.dump, str(path)])
        if done.returncode != 0:
            return {"failed": f"board_facts_dump exit status {done.returncode}: {done.stderr.strip()[-300:]}"}
        return json.loads(done.stdout)

    def kicad_schematic(self, path):
        out = self.work / f"netlist-{next(self.names)}.xml"
        done = run([self.args.kicad_cli, "sch", "export", "netlist", "--format", "kicadxml", "-o", str(out), str(path)])
        if done.returncode != 0 or not out.exists():
            return None, f"kicad-cli cannot load it{format_of(path)}: {done.stderr.strip() or done.stdout.strip()}"
        parts = {}
        for comp in ET.parse(out).getroot().iter("comp"):
            fields = comp.find("fields")
            parts[comp.get("ref")] = {
                "value": comp.findtext("value", ""),
                "footprint": comp.findtext("footprint", ""),
                "fields": [{"name": f.get("name"), "text": f.text or ""} for f in (fields if fields is not None else [])],
            }
        return parts, None

    def program_schematic(self, path):
        out = self.work / f"sch-{next(self.names)}" / "drawing.svg"
        out.parent.mkdir(exist_ok=True)
        done = run([self.args.program, "render-sch", "--file", str(path), "--out", str(out), "--meta"])
        if done.returncode != 0:
            return {"failed": f"render-sch exit status {done.returncode}: {done.stderr.strip()[-300:]}"}
        return json.loads(out.with_suffix(".meta.json").read_text(encoding="utf-8"))


def format_of(path):
    head = Path(path).read_bytes()[:400].decode("utf-8", "replace")
    found = re.search(r"\(version\s+(\d+)\)", head)
    return f" (format {found.group(1)})" if found else ""


# ---- which files ----------------------------------------------------------------------

def demo_roots(folder):
    """The root schematic of each demo project: the .kicad_sch named as its .kicad_pro."""
    return sorted(p.with_suffix(".kicad_sch") for p in folder.rglob("*.kicad_pro") if p.with_suffix(".kicad_sch").exists())


def default_files(args, notes):
    sets = [("corpus", args.corpus), ("fixtures", HERE.parent / "fixtures" / "boards"), ("kicad9-demos", args.demos9),
            ("kicad6-demos", args.demos6)]
    boards, schematics = [], []
    for label, folder in sets:
        if not folder or not Path(folder).is_dir():
            notes.append(f"{label}: not found at {folder} (scripts/setup.sh all installs or fetches it)")
            continue
        folder = Path(folder)
        boards += [(f"{label}/{p.relative_to(folder)}", p) for p in sorted(folder.rglob("*.kicad_pcb"))]
        roots = sorted(folder.rglob("*.kicad_sch")) if label == "corpus" else demo_roots(folder)
        schematics += [(f"{label}/{p.relative_to(folder)}", p) for p in roots]
    return boards, schematics


def copies(args, work, notes):
    """The edited and cut copies, written into the work folder."""
    cases = []
    for relative in VARIANT_BASES:
        base = (args.source / relative) if relative.startswith("examples/") else (Path(args.corpus) / relative)
        if not base.exists():
            notes.append(f"copies of {relative}: {base} not found")
            continue
        text = open(base, encoding="utf-8", newline="").read()
        made = variants.edited_copies(text) + variants.cut_copies(text)
        for k, copy in enumerate(made):
            path = work / f"{base.stem}-{k}.kicad_pcb"
            with open(path, "w", encoding="utf-8", newline="") as out:
                out.write(copy.text)
            cut = copy if isinstance(copy, variants.Cut) else None
            cases.append(Case(f"{base.name}, {copy.name}", path, cut=cut, base=base if cut else None))
    return cases


def schematic_copies(args, work, notes):
    """The edited copies of the schematics, written into the work folder."""
    cases = []
    for folder, relative in VARIANT_SCH_BASES:
        base = Path(args.corpus if folder == "corpus" else args.demos6) / relative
        if not base.exists():
            notes.append(f"copies of {relative}: {base} not found")
            continue
        text = open(base, encoding="utf-8", newline="").read()
        for k, copy in enumerate(variants.edited_schematic_copies(text)):
            path = work / f"{base.stem}-{k}.kicad_sch"
            with open(path, "w", encoding="utf-8", newline="") as out:
                out.write(copy.text)
            cases.append(Case(f"{base.name}, {copy.name}", path))
    return cases


# ---- checking -------------------------------------------------------------------------

def check_board(case, tools):
    kicad, why = tools.later(("kicad", case.path), tools.kicad_board, case.path).result()
    program = tools.later(("program", case.path), tools.program_board, case.path).result()
    if case.cut and kicad is None:
        whole, why = tools.later(("kicad", case.base), tools.kicad_board, case.base).result()
        if whole is None:
            case.skipped = f"KiCad cannot read the whole board: {why}"
            return
        read = [c["reference"] for c in whole["components"][:case.cut.keep]]
        if read != case.cut.references:
            case.lines = [f"harness: KiCad's first {case.cut.keep} footprints {read[:5]} are not the file's "
                          f"{case.cut.references[:5]}"]
            return
        kicad = variants.restricted(whole, case.cut.keep)
    settle(case, kicad, why, program, compare.compare_board)


def check_schematic(case, tools):
    kicad, why = tools.later(("kicad-sch", case.path), tools.kicad_schematic, case.path).result()
    program = tools.later(("program-sch", case.path), tools.program_schematic, case.path).result()
    migrated = compare.migrated_values(case.path)
    settle(case, kicad, why, program, lambda theirs, ours: compare.compare_schematic(theirs, ours, migrated))


def settle(case, kicad, why, program, comparer):
    """Skipped when KiCad cannot read the file, else the differences."""
    if kicad is None:
        case.skipped = why
    elif "failed" in program:
        case.lines = [program["failed"]]
    else:
        case.lines = comparer(kicad, program)


def report(title, cases):
    print(f"\n#### {title}")
    for case in cases:
        if case.skipped:
            print(f"-- {case.name}: skipped, {case.skipped}")
        elif not case.lines:
            print(f"ok {case.name}")
        else:
            print(f"!! {case.name}")
            for line in case.lines:
                print(f"     {line}")


def kicad_python_works(python):
    try:
        return run([python, "-c", "import pcbnew"], timeout=60).returncode == 0
    except OSError:
        return False


def arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dump", required=True, help="board_facts_dump, built with the tests")
    parser.add_argument("--program", required=True, help="lumo-layout-viewer")
    parser.add_argument("--kicad-python", default="/usr/bin/python3", help="the Python that has KiCad's pcbnew")
    parser.add_argument("--kicad-cli", default="kicad-cli")
    parser.add_argument("--source", type=Path, default=HERE.parent.parent, help="the project folder")
    parser.add_argument("--corpus")
    parser.add_argument("--demos9", default="/usr/share/kicad/demos")
    parser.add_argument("--demos6", default=str(Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache"))
                                                 / "lumo-layout-viewer/kicad-demos-6.0.11/usr/share/kicad/demos"),
                        help="KiCad 6.0.11's demos, unpacked by scripts/setup.sh all")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--only", help="check only the files and copies whose name holds this text")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (copies, netlists) and name it")
    parser.add_argument("files", nargs="*", type=Path)
    args = parser.parse_args()
    args.corpus = args.corpus or str(args.source.parent / "shared" / "corpus")
    return args


def main():
    args = arguments()
    if not kicad_python_works(args.kicad_python):
        print(f"skipped: {args.kicad_python} cannot import KiCad's pcbnew module "
              f"(Debian's python3 with the kicad package has it: scripts/setup.sh all)")
        return SKIP
    started = time.monotonic()
    work = Path(tempfile.mkdtemp(prefix="lumo-agreement-"))
    notes = []
    try:
        if args.files:
            boards = [(str(p), p) for p in args.files if p.suffix == ".kicad_pcb"]
            schematics = [(str(p), p) for p in args.files if p.suffix == ".kicad_sch"]
            copied, sch_copied = [], []
        else:
            boards, schematics = default_files(args, notes)
            copied = copies(args, work, notes)
            sch_copied = schematic_copies(args, work, notes)
        board_cases = [Case(name, path) for name, path in boards] + copied
        sch_cases = [Case(name, path) for name, path in schematics] + sch_copied
        if not shutil.which(args.kicad_cli):
            notes.append(f"schematics: no {args.kicad_cli}, not checked")
            sch_cases = []
        if args.only:
            board_cases = [c for c in board_cases if args.only in c.name]
            sch_cases = [c for c in sch_cases if args.only in c.name]
        tools = Tools(args, work)
        # every job queued first, so that both workers stay busy
        for case in board_cases:
            for path in filter(None, (case.path, case.base)):
                tools.later(("kicad", path), tools.kicad_board, path)
            tools.later(("program", case.path), tools.program_board, case.path)
        for case in sch_cases:
            tools.later(("kicad-sch", case.path), tools.kicad_schematic, case.path)
            tools.later(("program-sch", case.path), tools.program_schematic, case.path)
        for case in board_cases:
            check_board(case, tools)
        for case in sch_cases:
            check_schematic(case, tools)
        tools.pool.shutdown()
    finally:
        if args.keep:
            print(f"work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("Agreement with KiCad " + run([args.kicad_python, "-c", "import pcbnew; print(pcbnew.Version())"]).stdout.strip()
          + "; not compared until the model holds them: " + ", ".join(compare.NOT_COMPARED))
    report("Boards and their copies (pcbnew)", board_cases)
    report("Schematics (kicad-cli sch export netlist)", sch_cases)
    checked = [c for c in board_cases + sch_cases if not c.skipped]
    differing = [c for c in checked if c.lines]
    skipped = [c for c in board_cases + sch_cases if c.skipped]
    for note in notes:
        print(f"note: {note}")
    print(f"\n{len(checked) - len(differing)} of {len(checked)} agree, {len(differing)} differ, {len(skipped)} skipped "
          f"({time.monotonic() - started:.0f} s)")
    if not checked:
        print("nothing was checked")
        return 1
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
