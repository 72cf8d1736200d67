#!/usr/bin/env python3
"""The layer check over a small repository made for each test."""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import check_layers  # noqa: E402

# file -> text; every file of app/shell may reach anything below it.
FILES = {
    "app/shell/window.h": "",
    "app/ui/widget.h": "",
    "app/core/bracketed.cpp": "#include <app/shell/window.h>\n",
    "app/core/no_space.cpp": '#include"app/shell/window.h"\n',
    "app/core/spaced_hash.cpp": '  #  include "app/ui/widget.h"\n',
    "app/browser/relative.cpp": '#include "../shell/window.h"\n',
    "app/browser/tests/through_support.cpp": '#include "tests/support/shell_env.h"\n',
    "tests/support/shell_env.h": '#include "app/shell/window.h"\n',
    "tests/support/plain.h": "#include <vector>\n",
    "tests/support/shell_env.cpp": '#include "app/shell/window.h"\n',
    "engine/player.cpp": '#include "app/core/x.h"\n',
    "app/extra/stray.cpp": "",
    # Allowed: own folder, lower folders, comments, system headers.
    "app/shell/everything.cpp": ('#include "window.h"\n#include <app/ui/widget.h>\n'
                                 '#include "../core/x.h"\n#include "tests/support/shell_env.h"\n'),
    "app/ui/fine.cpp": ('#include "widget.h"\n// #include "app/shell/window.h"\n'
                        '#include <QWidget>\n#include "tests/support/plain.h"\n'),
    "app/core/x.h": "",
    "app/main.cpp": '#include "app/shell/window.h"\n',
    "bench/bench.cpp": '#include "app/shell/window.h"\n',
}

# target, folder, sources, links
TARGETS = [
    ("core_lib", "app/core", ["x.h"], ["shell_lib", "Qt6::Core"]),
    ("ui_lib", "app/ui", ["fine.cpp"], ["core_lib"]),
    ("shell_lib", "app/shell", ["everything.cpp"], ["ui_lib", "core_lib"]),
    ("browser_tests", "app/browser", ["tests/through_support.cpp",
                                      "${ROOT}/tests/support/shell_env.cpp"],
     ["$<LINK_ONLY:ui_lib>", "$<LINK_LIBRARY:WHOLE_ARCHIVE,shell_lib>"]),
    ("shell_tests", "app/shell", ["${ROOT}/tests/support/shell_env.cpp"], ["shell_lib"]),
    ("engine_lib", "engine", ["player.cpp"], ["core_lib"]),
    ("test_main", "tests/support", [], ["GTest::gtest"]),
    ("program", "app/shell", ["../main.cpp"], ["shell_lib"]),
    ("bench", "bench", ["bench.cpp"], ["shell_lib"]),
]


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = pathlib.Path(folder.name).resolve()
        for name, text in FILES.items():
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        lines = []
        for name, folder_name, sources, links in TARGETS:
            lines.append(f"{name}\tdir\t{self.root / folder_name}")
            lines += [f"{name}\tsource\t{s.replace('${ROOT}', str(self.root))}" for s in sources]
            lines += [f"{name}\tlink\t{link}" for link in links]
        self.targets = self.root / "targets.txt"
        self.targets.write_text("\n".join(lines) + "\n")

    def test_every_include_form_above_the_file_is_named(self):
        found = {str(file) for file, _, _, _ in check_layers.offending_includes(self.root)}
        self.assertEqual(found, {
            "app/core/bracketed.cpp", "app/core/no_space.cpp", "app/core/spaced_hash.cpp",
            "app/browser/relative.cpp", "app/browser/tests/through_support.cpp",
            "engine/player.cpp", "app/extra/stray.cpp"})

    def test_targets_link_and_compile_only_their_layer_and_below(self):
        found = {}
        for name, why in check_layers.offending_targets(self.root, self.targets):
            found.setdefault(name, []).append(why)
        self.assertEqual(sorted(found), ["browser_tests", "core_lib", "engine_lib"])
        browser = " | ".join(found["browser_tests"])
        self.assertIn("links shell_lib", browser)
        self.assertIn("tests/support/shell_env.cpp", browser)
        self.assertNotIn("ui_lib", browser)

    def check(self):
        with contextlib.redirect_stdout(io.StringIO()) as printed:
            result = check_layers.check(self.root, self.targets)
        return result, printed.getvalue()

    def test_the_check_fails_only_with_offences(self):
        result, printed = self.check()
        self.assertEqual(result, 1)
        self.assertIn('app/browser/tests/through_support.cpp:1: #include "tests/support/shell_env.h"'
                      ' -> tests/support/shell_env.h:1: #include "app/shell/window.h"', printed)
        for name in [n for n in FILES if n not in (
                "app/shell/window.h", "app/ui/widget.h", "app/core/x.h", "app/shell/everything.cpp",
                "app/ui/fine.cpp", "app/main.cpp", "bench/bench.cpp", "tests/support/plain.h")]:
            (self.root / name).unlink()
        self.targets.write_text("\n".join(
            line for line in self.targets.read_text().splitlines()
            if line.startswith(("ui_lib", "shell_lib", "program", "bench"))) + "\n")
        self.assertEqual(self.check(), (0, ""))


if __name__ == "__main__":
    unittest.main()
