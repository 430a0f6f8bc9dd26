#!/usr/bin/env python3
"""The manual's chapter "Verification" against the program it describes.

    verification_chapter_test.py --korvane PROGRAM --manual index.html --tools DIR

Every panel of the chapter (its examples and its absurd inputs) is drawn by
korvane --export from the inputs the chapter shows, and the two result lines
on that sheet must be the chapter's. The examples' areas, diameters and walls
in full must be what korvane --batch writes, and every value of an example
what tools/verification_examples.py works out, so that neither the program
nor a hand edit can leave the chapter behind. Standard library only.
"""

import argparse
import csv
import html.parser
import importlib.util
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ARGS = None

INPUT_KEYS = ("side-a", "side-b", "thickness", "correction", "poisson")
SIGN = "\u03c6"
# The results file's column for each value the examples give in full.
RESULT_COLUMNS = {"A": "area", "single-D": "single_diameter", "single-t": "single_wall",
                  "pair-D": "pair_diameter", "pair-t": "pair_wall"}
# A metric schedule's columns, and the results it adds in mm and mm².
METRIC_INPUT_COLUMNS = ["side_a_m", "side_b_m", "thickness_mm", "correction", "poisson"]
METRIC_RESULT_COLUMNS = dict(RESULT_COLUMNS, **{"A-mm2": "area_mm2", "single-D-mm": "single_diameter_mm",
                                               "single-t-mm": "single_wall_mm", "pair-D-mm": "pair_diameter_mm",
                                               "pair-t-mm": "pair_wall_mm"})
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Keyed(html.parser.HTMLParser):
    """The texts of the elements marked data-key, grouped by the element of
    class "panel" around them; those outside every panel go to `loose`."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.panels = []  # (id, {key: text})
        self.loose = {}
        self.ids = set()
        self._open = []  # (tag, starts a panel, key or None)
        self._buffers = {}

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag in VOID:
            return
        panel = "panel" in (attrs.get("class") or "").split()
        if panel:
            self.panels.append((attrs.get("id", ""), {}))
        key = attrs.get("data-key")
        if key is not None:
            self._buffers[len(self._open)] = []
        self._open.append((tag, panel, key))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.handle_endtag(tag)

    def handle_endtag(self, tag):
        # An element left open (a <p> or <li> without its end tag) closes with its parent.
        while any(t == tag for t, _, _ in self._open):
            open_tag, panel, key = self._open.pop()
            if key is not None:
                text = "".join(self._buffers.pop(len(self._open)))
                in_panel = any(p for _, p, _ in self._open) or panel
                target = self.panels[-1][1] if in_panel else self.loose
                if key in target:
                    raise ValueError("data-key %r twice in one panel" % key)
                target[key] = text
            if open_tag == tag:
                break

    def handle_data(self, data):
        for buffer in self._buffers.values():
            buffer.append(data)


def parse(text):
    parser = Keyed()
    parser.feed(text)
    parser.close()
    return parser


def load_script(folder):
    found = importlib.util.spec_from_file_location("verification_examples",
                                                   os.path.join(folder, "verification_examples.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def run_korvane(arguments, folder):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([ARGS.korvane] + arguments, cwd=folder, env=environment,
                          capture_output=True, text=True, timeout=120)


def sheet_lines(svg_path):
    """The result lines of an exported sheet, each with whether a diameter
    sign is drawn on it after its start."""
    texts = []
    for element in ET.parse(svg_path).iter():
        if element.tag.rsplit("}", 1)[-1] == "text":
            texts.append((float(element.get("x")), float(element.get("y")), "".join(element.itertext())))
    signs = [(x, y) for x, y, text in texts if text == SIGN]
    lines = []
    for x, y, text in texts:
        if text.startswith("Use"):
            # Within a body line's height (150 page units) of the line.
            signed = any(sx > x and abs(sy - y) < 150 for sx, sy in signs)
            lines.append((text, signed))
    return lines


def single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def same(x, y):
    return x == y or (math.isnan(x) and math.isnan(y))


class VerificationChapter(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with open(ARGS.manual, encoding="utf-8") as file:
            cls.chapter = parse(file.read())
        cls.panels = cls.chapter.panels
        cls.examples = [(ident, keys) for ident, keys in cls.panels if "A" in keys]
        cls.script = load_script(ARGS.tools)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="korvane-verification-")
        self.addCleanup(self.folder.cleanup)

    def inputs(self, keys):
        return [keys[key] for key in INPUT_KEYS]

    @staticmethod
    def metric(keys):
        return keys.get("units") == "metric"

    def worked(self, keys):
        work = self.script.work_out_metric if self.metric(keys) else self.script.work_out
        return work(tuple(self.inputs(keys)))

    def test_the_chapter_has_panels_each_with_inputs_and_two_lines(self):
        self.assertIn("verification", self.chapter.ids)
        self.assertTrue(self.examples, "no example with its values in full")
        self.assertTrue(len(self.panels) > len(self.examples), "no panel of absurd inputs")
        for ident, keys in self.panels:
            with self.subTest(panel=ident):
                self.assertTrue(ident, "a panel without an id")
                for key in INPUT_KEYS + ("lines",):
                    self.assertIn(key, keys)
                self.assertEqual(len(keys["lines"].split("\n")), 2)

    def test_the_chapter_names_the_version_of_the_program(self):
        result = run_korvane(["--version"], self.folder.name)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "Korvane " + self.chapter.loose.get("version", "?"),
                         "run tools/verification_examples.py, check the chapter against it and name the new version")

    def test_the_sheet_prints_each_panels_lines(self):
        for ident, keys in self.panels:
            with self.subTest(panel=ident):
                svg = os.path.join(self.folder.name, ident + ".svg")
                options = sum((["--" + key, value] for key, value in zip(INPUT_KEYS, self.inputs(keys))), [])
                if self.metric(keys):
                    options = ["--units", "metric"] + options
                result = run_korvane(["--export", svg] + options, self.folder.name)
                self.assertEqual(result.returncode, 0, result.stderr)
                expected = []
                for line in keys["lines"].split("\n"):
                    # The chapter sets the sheet's diameter sign into the blanks after "Use".
                    self.assertEqual(line[6:7], SIGN, line)
                    expected.append((line[:6] + " " + line[7:], True))
                self.assertEqual(sheet_lines(svg), expected)

    def test_the_examples_in_full_are_what_the_batch_writes(self):
        folder = self.folder.name
        rows = {}
        # A US schedule of the US examples, a metric one of the metric examples.
        for metric, columns in ((False, ["side_a", "side_b", "thickness", "correction", "poisson"]),
                                (True, METRIC_INPUT_COLUMNS)):
            schedule = os.path.join(folder, "panels.csv")
            with open(schedule, "w", newline="", encoding="utf-8") as file:
                writer = csv.writer(file)
                writer.writerow(["mark"] + columns)
                for ident, keys in self.examples:
                    if self.metric(keys) == metric:
                        writer.writerow([ident] + self.inputs(keys))
            result = run_korvane(["--batch", "panels.csv", "--results", "results.csv", "--quiet"], folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(folder, "results.csv"), newline="", encoding="utf-8") as file:
                rows.update({row["mark"]: row for row in csv.DictReader(file)})
        self.assertTrue(any(self.metric(keys) for _, keys in self.examples), "no metric example")
        for ident, keys in self.examples:
            for key, column in (METRIC_RESULT_COLUMNS if self.metric(keys) else RESULT_COLUMNS).items():
                with self.subTest(panel=ident, value=key):
                    written = float(rows[ident][column])
                    if key == "A":
                        written = single(written)  # the area is a float, written in its shortest form
                    self.assertTrue(same(float(keys[key]), written), "%s: %s in the chapter, %s written"
                                    % (key, keys[key], rows[ident][column]))

    def test_the_examples_are_what_the_script_works_out(self):
        worked = dict(parse(self.script.html(ident, texts)).panels[0] for ident, texts in self.script.PANELS)
        worked.update(parse(self.script.html_metric(ident, texts)).panels[0] for ident, texts in self.script.METRIC_PANELS)
        for ident, keys in self.examples:
            with self.subTest(panel=ident):
                self.assertIn(ident, sorted(worked), "an example the script does not work out")
                self.assertEqual(keys, worked[ident])
        self.assertEqual(sorted(worked), sorted(ident for ident, _ in self.examples),
                         "the script works out a panel the chapter does not show")

    def test_every_panels_lines_are_what_the_script_works_out(self):
        for ident, keys in self.panels:
            with self.subTest(panel=ident):
                lines = self.worked(keys)["lines"]
                self.assertEqual(keys["lines"], "\n".join(self.script.with_sign(line) for line in lines))


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--korvane", required=True)
    parser.add_argument("--manual", required=True)
    parser.add_argument("--tools", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.korvane = os.path.abspath(ARGS.korvane)  # it runs in a folder of its own
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
