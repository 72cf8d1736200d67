#!/usr/bin/env python3
"""Fails when a file of app/ includes a folder of app/ above its own.

The program's folders are layers, lowest first; a file may include its own
folder and the folders below it, never one above, so the window-free core
stays free of windows and only the main window knows every page.

Usage: check_layers.py [repository root]
"""
import pathlib
import re
import sys

LAYERS = ["core", "ui", "playback", "export", "browser", "video", "shell"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"app/([^/"]+)/')
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc"}


def offending_includes(root):
    app = root / "app"
    for path in sorted(app.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        parts = path.relative_to(app).parts
        own = parts[0] if len(parts) > 1 else None
        # Files directly in app/ (main.cpp) stand above every layer.
        height = LAYERS.index(own) if own in LAYERS else len(LAYERS)
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            folder = match.group(1)
            if folder not in LAYERS:
                yield path.relative_to(root), number, line.strip(), f"app/{folder} is no layer"
            elif LAYERS.index(folder) > height:
                yield path.relative_to(root), number, line.strip(), f"app/{folder} is above app/{own}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    found = list(offending_includes(root.resolve()))
    for file, number, include, why in found:
        print(f"{file}:{number}: {include}  ({why})")
    if found:
        print("Layers, lowest first: " + " < ".join(f"app/{layer}" for layer in LAYERS))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
