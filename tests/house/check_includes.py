#!/usr/bin/env python3
"""Checks that every #include "..." of src/ points down the floors.

Each folder of src/ may include its own headers and those of the folders its
row names; anything else (an include that runs upward, into the Qt half from
a Qt-free folder, or into a folder the table does not know) fails.

  check_includes.py SRC_DIR      check a tree, print each fault, exit 1 on any
  check_includes.py --self-test  show that an upward include is caught
"""

import os
import re
import sys
import tempfile

CORE = {
    "res": [],
    "text": [],
    "graphics": ["text"],
    "formats": ["graphics", "text"],
    "files": ["text"],
    "framework": ["files", "text", "res"],
    "model": ["framework", "files", "text", "res"],
    "dib": ["framework", "files", "graphics", "text", "res"],
    # The sheet also writes itself as SVG, for the desktop and the browser alike.
    "sheet": ["dib", "model", "framework", "files", "formats", "graphics", "text", "res"],
    # The browser edition's entry points stand on the whole Qt-free core.
    "browser": ["sheet", "dib", "model", "framework", "files", "formats", "graphics", "text", "res"],
}

QT = {
    "text/qt": ["text"],
    "graphics/qt": ["graphics", "text", "text/qt"],
    "framework/qt": ["framework", "files", "res", "text", "text/qt"],
    "dialogs": ["framework/qt", "framework", "model", "res", "text", "text/qt"],
    "sheet/qt": ["sheet", "dialogs", "dib", "model", "framework", "framework/qt", "files",
                 "graphics", "graphics/qt", "res", "text", "text/qt"],
    # The application at the top may use every floor.
    "app": sorted(set(CORE) | {"text/qt", "graphics/qt", "framework/qt",
                               "dialogs", "sheet/qt"}),
}

ALLOWED = {**CORE, **QT}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".cpp")


def faults(src_dir):
    found = []
    for root, _, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            folder = os.path.relpath(root, src_dir).replace(os.sep, "/")
            if folder not in ALLOWED:
                found.append(f"{folder}/{name}: folder {folder}/ has no row in the table")
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                target = os.path.dirname(included)
                if not os.path.isfile(os.path.join(src_dir, included)):
                    found.append(f"{folder}/{name}: includes \"{included}\", which is not in src/")
                elif target != folder and target not in ALLOWED[folder]:
                    found.append(f"{folder}/{name}: {folder}/ may not include {target}/ (\"{included}\")")
    return found


def check(src_dir):
    found = faults(src_dir)
    for line in found:
        print(line)
    return 1 if found else 0


def self_test():
    # A small tree with one include in each direction: only the upward ones
    # and the one into the Qt half may be reported.
    files = {
        "text/c_format.h": "",
        "graphics/surface.h": '#include "text/c_format.h"\n',
        "sheet/title_block.h": '#include "graphics/surface.h"\n',
        "text/qt/qt_text.h": "",
        "files/atomic_file.cpp": '#include "framework/document.h"\n',
        "framework/document.h": '#include "text/qt/qt_text.h"\n',
    }
    with tempfile.TemporaryDirectory() as tree:
        for rel, body in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, rel)), exist_ok=True)
            with open(os.path.join(tree, rel), "w", encoding="utf-8") as f:
                f.write(body)
        got = faults(tree)
    want = [
        'files/atomic_file.cpp: files/ may not include framework/ ("framework/document.h")',
        'framework/document.h: framework/ may not include text/qt/ ("text/qt/qt_text.h")',
    ]
    if sorted(got) != sorted(want):
        print("expected:", *want, "got:", *got, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
