#!/usr/bin/env python3
"""Fails when code reaches a layer of app/ above its own.

The program's folders are layers, lowest first; a file may include its own
folder and the folders below it, never one above, so the window-free core
stays free of windows and only the main window knows every page. The
code below the program (engine, plug-ins, display, platform, base,
tools) knows nothing of app/ at all; bench/ and fuzz/ stand above it.

Every include form counts: "..." and <...>, with or without a space, and
paths relative to the including file. Headers of tests/ (the tests' shared
support) count for the file that includes them.

With the target list that the build writes (cmake/Layers.cmake), each
target is checked by the folder that defines it, so a test by the layer it
tests: it links only targets of its own layer and below, and every source it
compiles, the shared support code among them, includes only those.

Usage: check_layers.py [repository root] [target list]
"""
import os
import pathlib
import re
import sys
from collections import defaultdict

LAYERS = ["core", "ui", "playback", "export", "browser", "video", "shell"]
TOP = len(LAYERS)  # above every layer: app/main.cpp, bench/, fuzz/
UNDER = -1  # the code below the program: engine, plug-ins, display, platform, base, tools
NO_LAYER = "no layer"
SHARED = "shared"  # tests/: the layer of whatever compiles or includes it
UNDER_FOLDERS = ["platform", "base", "plugins", "display", "engine", "ferrolog", "tools"]
TOP_FOLDERS = ["bench", "fuzz"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc"}


def height_of(root, path):
    """The layer index of a file of the repository, UNDER, TOP, NO_LAYER,
    SHARED, or None for a file outside it."""
    try:
        parts = path.relative_to(root).parts
    except ValueError:
        return None
    if parts[0] == "app":
        if len(parts) == 2:
            return TOP
        return LAYERS.index(parts[1]) if parts[1] in LAYERS else NO_LAYER
    if parts[0] in TOP_FOLDERS:
        return TOP
    if parts[0] == "tests":
        return SHARED
    return UNDER if parts[0] in UNDER_FOLDERS else None


def describe(height):
    if height == TOP:
        return "the top"
    if height == UNDER:
        return "the code below app/"
    return f"app/{LAYERS[height]}"


class Includes:
    """What the files of the repository include, read once each."""

    def __init__(self, root):
        self.root = root
        self.cache = {}

    def resolve(self, including, bracket, name):
        candidates = [self.root / name]
        if bracket == '"':
            candidates.insert(0, including.parent / name)
        for candidate in candidates:
            candidate = pathlib.Path(os.path.normpath(candidate))
            if candidate.is_file():
                return candidate
        if name.startswith("app/"):  # a file of app/ that is gone still names its layer
            return pathlib.Path(os.path.normpath(self.root / name))
        return None

    def of(self, path):
        """(line number, line, included file) of each include of a repository file."""
        if path not in self.cache:
            found = []
            text = path.read_text(encoding="utf-8", errors="replace") if path.is_file() else ""
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if match:
                    target = self.resolve(path, match.group(1), match.group(2))
                    if target is not None and height_of(self.root, target) is not None:
                        found.append((number, line.strip(), target))
            self.cache[path] = found
        return self.cache[path]

    def offences(self, path, height, seen=None):
        """(file, line number, line, why) for each include of path, and of the
        shared headers it includes, that reaches above height."""
        seen = set() if seen is None else seen
        if path in seen:
            return
        seen.add(path)
        for number, line, target in self.of(path):
            reached = height_of(self.root, target)
            where = path.relative_to(self.root)
            if reached == NO_LAYER:
                yield where, number, line, f"{target.relative_to(self.root).parent} is no layer"
            elif reached == SHARED:
                for inner, inner_number, inner_line, why in self.offences(target, height, seen):
                    yield where, number, f"{line} -> {inner}:{inner_number}: {inner_line}", why
            elif reached > height:
                yield where, number, line, f"{describe(reached)} is above {describe(height)}"


def source_files(root):
    folders = ["app"] + UNDER_FOLDERS
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SOURCES and path.is_file():
                yield path


def offending_includes(root):
    includes = Includes(root)
    for path in source_files(root):
        height = height_of(root, path)
        if height == NO_LAYER:
            yield path.relative_to(root), 0, "", f"{path.relative_to(root).parent} is no layer"
            continue
        for where, number, line, why in includes.offences(path, height):
            yield where, number, line, why


def read_targets(path):
    """{target: {"dir": folder, "sources": [...], "links": [...]}} from the list
    the build writes: one "target<TAB>kind<TAB>value" line per item."""
    targets = defaultdict(lambda: {"dir": None, "sources": [], "links": []})
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        name, kind, value = line.split("\t", 2)
        if kind == "dir":
            targets[name]["dir"] = pathlib.Path(value)
        else:
            targets[name][kind + "s"].append(value)
    return targets


def linked_targets(links, known):
    """The targets a link item names, generator expressions included."""
    for item in links:
        for token in re.findall(r"[A-Za-z0-9_.+:-]+", item):
            if token in known:
                yield token


def target_height(root, target, sources):
    """A target stands where its folder does; the one that compiles the
    program's main (app/main.cpp) stands above every layer."""
    if any(path.parent == root / "app" for path in sources):
        return TOP
    height = height_of(root, target["dir"] / "CMakeLists.txt")
    return UNDER if height == SHARED else height  # every test links the shared support


def offending_targets(root, target_list):
    includes = Includes(root)
    targets = read_targets(target_list)
    for name, target in sorted(targets.items()):
        sources = [pathlib.Path(os.path.normpath(target["dir"] / source))
                   for source in target["sources"] if "$<" not in source]
        height = target_height(root, target, sources)
        if height in (None, TOP):
            continue
        for link in linked_targets(target["links"], targets):
            reached = height_of(root, targets[link]["dir"] / "CMakeLists.txt")
            if reached not in (None, SHARED) and reached > height:
                yield name, f"links {link} of {describe(reached)}, above {describe(height)}"
        for path in sources:
            reached = height_of(root, path)
            if reached in (None, NO_LAYER) or not path.is_file():
                continue
            if reached == SHARED:
                for where, number, line, why in includes.offences(path, height):
                    yield name, f"compiles {where}:{number}: {line}  ({why})"
            elif reached > height:
                yield name, f"compiles {path.relative_to(root)} of {describe(reached)}"


def check(root, target_list=None):
    """Prints each offence; 1 when there is one, else 0."""
    found = [f"{file}:{number}: {line}  ({why})" if number else f"{file}  ({why})"
             for file, number, line, why in offending_includes(root)]
    if target_list:
        found += [f"target {name} {why}" for name, why in offending_targets(root, target_list)]
    for offence in found:
        print(offence)
    if found:
        print("Layers, lowest first: " + " < ".join(f"app/{layer}" for layer in LAYERS))
        return 1
    return 0


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    return check(root.resolve(), sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    sys.exit(main())
