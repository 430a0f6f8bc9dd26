#!/usr/bin/env python3
"""Makes korvane.html: one file with everything the page needs inside it.

  make_page.py --template korvane.html --style korvane.css --script app.js
               --loader loader.js --worker worker.js --module korvane.wasm
               --faces DIR --toolbar toolbar.png --icon korvane_32.png
               --out korvane.html

The module goes in gzip-packed (the browser unpacks it with its own
DecompressionStream), the faces as WOFF2 and the pictures as PNG, each as
base64 text. Standard library only.
"""

import argparse
import base64
import gzip
import os
import sys

# The files in --faces and the families the page knows them by, in the
# order of the core's faces (sans serif, script, symbol); the page asks the
# core which of the SVG's texts each one draws (app.js, faceRules).
FACES = [
    ("sans.woff2", "Korvane Sheet Sans"),
    ("script.woff2", "Korvane Sheet Script"),
    ("symbol.woff2", "Korvane Sheet Symbol"),
]


def b64(data):
    return base64.b64encode(data).decode("ascii")


def faces_css(faces_dir):
    rules = []
    for file_name, family in FACES:
        with open(os.path.join(faces_dir, file_name), "rb") as f:
            data = f.read()
        # One face for every weight: the sheet asks for 400 and 450, and a
        # bold made up by the browser would not be the face.
        rules.append(f'@font-face{{font-family:"{family}";font-weight:100 900;font-style:normal;'
                     f'src:url(data:font/woff2;base64,{b64(data)}) format("woff2");}}')
    return "\n".join(rules)


def script_text(text):
    # Inside a <script> element nothing may close it.
    return text.replace("</script", "<\\/script")


def main():
    parser = argparse.ArgumentParser()
    for name in ("template", "style", "script", "loader", "worker", "module", "faces", "toolbar", "icon", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    def read(path, mode="r"):
        with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
            return f.read()

    with open(os.path.join(args.faces, "NOTICE.txt"), encoding="utf-8") as f:
        notice = f.read()
    loader = read(args.loader)
    module = gzip.compress(read(args.module, "rb"), compresslevel=9, mtime=0)
    style = read(args.style) + "\n:root{--toolbar:url(data:image/png;base64," + b64(read(args.toolbar, "rb")) + ");}\n"
    parts = {
        "{{ICON}}": b64(read(args.icon, "rb")),
        "{{FACES}}": "",
        "{{STYLE}}": style,
        "{{MODULE}}": b64(module),
        "{{WORKER}}": script_text(loader + "\n" + read(args.worker)),
        "{{NOTICE}}": notice.replace("&", "&amp;").replace("<", "&lt;"),
        "{{SCRIPT}}": script_text(loader + "\n" + read(args.script)),
    }
    page = read(args.template)
    # The faces have a style element of their own, which the PNG download
    # copies into the SVG it draws.
    families = "|".join(family for _, family in FACES)
    page = page.replace("<style>\n{{FACES}}\n", f'<style id="sheet-faces" data-families="{families}">\n'
                        + faces_css(args.faces) + "\n</style>\n<style>\n")
    for key, value in parts.items():
        page = page.replace(key, value)
    with open(args.out + ".part", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(args.out + ".part", args.out)


if __name__ == "__main__":
    main()
