#!/usr/bin/env python3
"""The include checker's own test: the tree as it is passes, and each case of
cases/ (an include planted in a copy of the tree, or a line taken out) is
refused with the rule it breaks.

A case is a text file of lines:
    # what it plants
    in <file>              the lines after it, each starting with +, go at the
    +<line>                top of that file of the copy (made if it is not there)
    drop <file> <line>     that line is taken out of the file of the copy
    expect <text>          a line the checker must print

    tests/includes/CheckIncludesCases.py [<root>]
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDERS = ("platform", "library", "game")


def run_checker(root, tree):
    result = subprocess.run([sys.executable, os.path.join(root, "tools", "check-includes"), "--root", tree],
                            capture_output=True, text=True)
    return result.returncode, result.stderr


def copy_tree(root, tree):
    for folder in FOLDERS:
        shutil.copytree(os.path.join(root, folder), os.path.join(tree, folder), symlinks=True)


def plant(tree, case_path):
    """Applies a case to the copy; gives back the lines the checker must print."""
    expected = []
    target = None
    with open(case_path, encoding="utf-8") as case:
        lines = [line.rstrip("\n") for line in case]
    added = {}
    for line in lines:
        if line.startswith("#") or not line.strip():
            continue
        if line.startswith("in "):
            target = line[3:].strip()
            added.setdefault(target, [])
        elif line.startswith("+"):
            if target is None:
                raise SystemExit("%s: a + line before any 'in <file>'" % case_path)
            added[target].append(line[1:])
        elif line.startswith("drop "):
            name, text = line[5:].split(" ", 1)
            path = os.path.join(tree, name)
            with open(path, encoding="utf-8") as source:
                kept = [kept_line for kept_line in source if kept_line.rstrip("\n") != text]
            with open(path, "w", encoding="utf-8") as source:
                source.writelines(kept)
        elif line.startswith("expect "):
            expected.append(line[len("expect "):])
        else:
            raise SystemExit("%s: '%s' is no line of a case" % (case_path, line))
    for name, new_lines in added.items():
        path = os.path.join(tree, name)
        old = ""
        if os.path.exists(path):
            with open(path, encoding="utf-8") as source:
                old = source.read()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as source:
            source.write("".join(new_line + "\n" for new_line in new_lines) + old)
    if not expected:
        raise SystemExit("%s: a case expects at least one refusal" % case_path)
    return expected


def main(arguments):
    root = os.path.abspath(arguments[0]) if arguments else os.path.dirname(os.path.dirname(HERE))
    failures = []
    with tempfile.TemporaryDirectory(prefix="check-includes-") as scratch:
        clean = os.path.join(scratch, "clean")
        copy_tree(root, clean)
        code, output = run_checker(root, clean)
        if code != 0 or output:
            failures.append("the tree as it is: refused (exit %d)\n%s" % (code, output))
        cases = sorted(name for name in os.listdir(os.path.join(HERE, "cases")) if name.endswith(".txt"))
        for name in cases:
            tree = os.path.join(scratch, name[:-len(".txt")])
            copy_tree(root, tree)
            expected = plant(tree, os.path.join(HERE, "cases", name))
            code, output = run_checker(root, tree)
            printed = output.splitlines()
            missing = [line for line in expected if line not in printed]
            if code != 1 or missing:
                failures.append("%s: exit %d, missing:\n  %s\nprinted:\n%s" % (
                    name, code, "\n  ".join(missing) or "(none)", output))
        if not failures:
            print("check-includes: the tree passes, and each of the %d planted cases is refused with its rule"
                  % len(cases))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
