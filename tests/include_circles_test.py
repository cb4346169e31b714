#!/usr/bin/env python3
"""Fails when the includes under src/ make a circle.

Two graphs are read from the #include lines: one of modules (a .h and its .cpp count as
one) and one of folders (src/control, src/os/files, src/hosts/sdl, ...). A circle in
either, however long, is reported in one line that names each include closing it.
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".cpp")


def read_includes(src):
    """Each include of a project file: (including file, included file), relative to src."""
    includes = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCES):
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            # Only the project's own headers; the generated version is no module.
            if (src / name).is_file():
                includes.append((path.relative_to(src), Path(name)))
    return includes


def circles(edges):
    """One circle for each strongly connected set of more than one node (Tarjan's)."""
    graph = {}
    for a, b in edges:
        if a != b:
            graph.setdefault(a, set()).add(b)
            graph.setdefault(b, set())
    index, low, stack, on_stack, sets = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for after in sorted(graph[node]):
            if after not in index:
                visit(after)
                low[node] = min(low[node], low[after])
            elif after in on_stack:
                low[node] = min(low[node], index[after])
        if low[node] == index[node]:
            members = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.add(member)
                if member == node:
                    break
            if len(members) > 1:
                sets.append(members)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return [(shortest_round(graph, members), members) for members in sets]


def shortest_round(graph, members):
    """The shortest way from the set's first node back to itself, inside the set."""
    start = min(members)
    paths = {start: [start]}
    frontier = [start]
    while frontier:
        reached = []
        for node in frontier:
            for after in sorted(graph[node] & members):
                if after == start:
                    return paths[node] + [start]
                if after not in paths:
                    paths[after] = paths[node] + [after]
                    reached.append(after)
        frontier = reached
    raise AssertionError("a strongly connected set always has a round")


def describe(kind, round_trip, members, evidence):
    steps = []
    for a, b in zip(round_trip, round_trip[1:]):
        including, included = evidence[(a, b)]
        steps.append(f"{including} includes {included}")
    line = f"{kind} circle {' -> '.join(round_trip)}: " + "; ".join(steps)
    others = sorted(members - set(round_trip))
    if others:
        line += f" (knotted with it: {', '.join(others)})"
    return line


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: include_circles_test.py SRC_FOLDER")
    src = Path(sys.argv[1])
    includes = read_includes(src)
    found = []
    for kind, node in (
        ("module", lambda path: (path.parent / path.stem).as_posix()),
        ("folder", lambda path: path.parent.as_posix()),
    ):
        evidence = {}
        for including, included in includes:
            evidence.setdefault((node(including), node(included)), (including, included))
        found += [describe(kind, c, m, evidence) for c, m in circles(evidence)]
    for line in found:
        print(line)
    if found:
        return 1
    print(f"no circle among the {len(includes)} includes of {src}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
