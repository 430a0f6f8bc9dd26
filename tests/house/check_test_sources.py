#!/usr/bin/env python3
"""Checks that every test source under a folder of tests/ runs under ctest.

A C++ file must be compiled into a program that a test of one of the builds
runs, or into a library or module such a program depends on; a test script
(*_test.py, *_test.js, check_*.sh, check_*.py) must be named by a test's command. The
targets and their sources come from the list each build writes
(cmake/target_list.cmake), the tests from
`ctest --show-only=json-v1`: the build files, not the tests' output.

  check_test_sources.py --ctest CTEST --source SRC --under tests [--except tests/web]
                        --build BUILD [--build BUILD...]
  check_test_sources.py --self-test --ctest CTEST --cmake CMAKE --target-list cmake/target_list.cmake
"""

import argparse
import fnmatch
import glob
import json
import os
import subprocess
import sys
import tempfile

CXX_SOURCES = ("*.cpp",)
SCRIPTS = ("*_test.py", "*_test.js", "check_*.sh", "check_*.py")
# Written by cmake/target_list.cmake in every build.
TARGET_LIST = "korvane-targets.txt"


def load_targets(build):
    """Targets of a build: {name: (file, source paths, names of the targets it needs)}."""
    path = os.path.join(build, TARGET_LIST)
    if not os.path.isfile(path):
        raise SystemExit(f"{path} is missing: the build does not include cmake/target_list.cmake")
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, artifact, folder, sources, needs = line.rstrip("\n").split("\t")
            files = {os.path.realpath(os.path.join(folder, s)) for s in sources.split(";") if s}
            targets[name] = (os.path.realpath(artifact) if artifact != "-" else None, files,
                             [n for n in needs.split(";") if n])
    return targets


def load_commands(ctest, build):
    """Every argument of every test command of a build, as real paths."""
    out = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
    words = set()
    for test in json.loads(out)["tests"]:
        for word in test.get("command", []):
            words.add(os.path.realpath(word) if os.path.isabs(word) else word)
    return words


def faults(ctest, source, under, excepted, builds):
    source = os.path.realpath(source)
    compiled = set()   # sources of targets that a test runs, or that such a target needs
    words = set()
    for build in builds:
        words |= load_commands(ctest, build)
    for build in builds:
        targets = load_targets(build)
        wanted = [name for name, (artifact, _, _) in targets.items() if artifact in words]
        seen = set()
        while wanted:
            tid = wanted.pop()
            if tid in seen or tid not in targets:
                continue
            seen.add(tid)
            compiled |= targets[tid][1]
            wanted.extend(targets[tid][2])
    found = []
    top = os.path.join(source, under)
    skip = [os.path.join(source, e) for e in excepted]
    for root, dirs, files in os.walk(top):
        if any(root == s or root.startswith(s + os.sep) for s in skip):
            dirs.clear()
            continue
        dirs.sort()
        for name in sorted(files):
            path = os.path.realpath(os.path.join(root, name))
            rel = os.path.relpath(path, source)
            if any(fnmatch.fnmatch(name, p) for p in CXX_SOURCES) and path not in compiled:
                found.append(f"{rel}: compiled into no program that a test runs")
            elif any(fnmatch.fnmatch(name, p) for p in SCRIPTS) and path not in words:
                found.append(f"{rel}: run by no test")
    return found


def check(args):
    found = faults(args.ctest, args.source, args.under, args.exclude, args.build)
    for line in found:
        print(line)
    return 1 if found else 0


def self_test(args):
    # A project of five test files: one in a program a test runs and one in a
    # library it links, one in a program no test runs, one in no target, and
    # a script no test names.
    files = {
        "CMakeLists.txt": (
            "cmake_minimum_required(VERSION 3.25)\nproject(p LANGUAGES CXX)\n"
            "enable_testing()\n"
            "add_library(support STATIC tests/a/support.cpp)\n"
            "add_executable(runs tests/a/runs_test.cpp)\ntarget_link_libraries(runs PRIVATE support)\n"
            "add_test(NAME runs COMMAND runs)\n"
            "add_executable(idle tests/a/idle_test.cpp)\n"
            f"include({args.target_list})\n"
            f"korvane_write_target_list(${{CMAKE_BINARY_DIR}}/{TARGET_LIST})\n"),
        "tests/a/support.cpp": "int f() { return 0; }\n",
        "tests/a/runs_test.cpp": "int main() {}\n",
        "tests/a/idle_test.cpp": "int main() {}\n",
        "tests/a/lost_test.cpp": "int main() {}\n",
        "tests/a/check_lost.sh": "",
    }
    with tempfile.TemporaryDirectory() as tree:
        for rel, body in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, "src", rel)), exist_ok=True)
            with open(os.path.join(tree, "src", rel), "w", encoding="utf-8") as f:
                f.write(body)
        build = os.path.join(tree, "build")
        # ctest names a program in a test's command only once it is built.
        for command in ([args.cmake, "-S", os.path.join(tree, "src"), "-B", build],
                        [args.cmake, "--build", build]):
            subprocess.run(command, check=True, capture_output=True)
        got = faults(args.ctest, os.path.join(tree, "src"), "tests", [], [build])
    want = [
        "tests/a/check_lost.sh: run by no test",
        "tests/a/idle_test.cpp: compiled into no program that a test runs",
        "tests/a/lost_test.cpp: compiled into no program that a test runs",
    ]
    if sorted(got) != want:
        print("expected:", *want, "got:", *got, sep="\n  ")
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--ctest", required=True)
    parser.add_argument("--cmake")
    parser.add_argument("--target-list", help="cmake/target_list.cmake, for the self-test")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--source")
    parser.add_argument("--under", default="tests")
    parser.add_argument("--except", dest="exclude", action="append", default=[])
    parser.add_argument("--build", action="append", default=[])
    args = parser.parse_args()
    if args.self_test:
        return self_test(args)
    if not args.source or not args.build:
        parser.error("--source and --build are needed")
    return check(args)


if __name__ == "__main__":
    sys.exit(main())
