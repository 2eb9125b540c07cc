"""The test cases a Python test file defines, read from its source without
running it, for cmake/python_tests.cmake; and the check that every test
file of the tree is run by a build.

Usage: python_tests.py list [--classes] FILE
         One line per case, Class.test_name (per class with --classes):
         each unittest.TestCase subclass of the file, with the test methods
         it defines or inherits from the file's other classes.
       python_tests.py check SOURCE_DIR CLAIMED
         Fails, naming them, when a *_test.py file of the tree is in no line
         of the file CLAIMED (paths from SOURCE_DIR): a file that no build
         registers would never run.
"""

import ast
import os
import sys


def cases(path):
    """{class name: [test method names]} for the file's test classes."""
    found = {}
    for name, (is_test_case, methods) in classes_of(path).items():
        if is_test_case and methods:
            found[name] = methods
    return found


def classes_of(path, _cache={}):
    """{class name: (whether it is a unittest.TestCase, its test methods)}
    for the classes the file defines or imports from a file beside it."""
    if path in _cache:
        return _cache[path]
    _cache[path] = {}
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    imported = {}
    for node in tree.body:
        if isinstance(node, ast.ImportFrom) and node.module and not node.level:
            neighbour = os.path.join(os.path.dirname(path), node.module + ".py")
            if os.path.exists(neighbour):
                for alias in node.names:
                    if alias.name in classes_of(neighbour):
                        imported[alias.asname or alias.name] = classes_of(neighbour)[alias.name]
    defined = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    known = dict(imported)

    def base_names(node):
        for base in node.bases:
            if isinstance(base, ast.Name):
                yield base.id
            elif isinstance(base, ast.Attribute):
                yield base.attr

    for name, node in defined.items():  # bases stand before the classes that use them
        bases = [known[b] for b in base_names(node) if b in known]
        own = [f.name for f in node.body if isinstance(f, (ast.FunctionDef, ast.AsyncFunctionDef))
               and f.name.startswith("test")]
        inherited = [m for _, methods in bases for m in methods if m not in own]
        known[name] = ("TestCase" in base_names(node) or any(t for t, _ in bases), inherited + own)
    _cache[path] = {name: known[name] for name in defined} | imported
    return _cache[path]


def main(argv):
    if argv[:1] == ["list"]:
        per_class = "--classes" in argv
        found = cases(argv[-1])
        if not found:
            sys.exit("%s: no test cases found" % argv[-1])
        for name, methods in found.items():
            print(name if per_class else "\n".join("%s.%s" % (name, m) for m in methods))
        return 0
    if argv[:1] == ["check"]:
        source_dir, claimed_file = argv[1:3]
        with open(claimed_file, encoding="utf-8") as f:
            claimed = {line.strip() for line in f if line.strip()}
        unclaimed = []
        for folder, subfolders, files in os.walk(source_dir):
            subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and d != "build")
            for name in sorted(files):
                path = os.path.relpath(os.path.join(folder, name), source_dir)
                if name.endswith("_test.py") and path not in claimed and cases(os.path.join(folder, name)):
                    unclaimed.append(path)
        for path in unclaimed:
            print("%s: its test cases run in no build: register it with tarvelin_python_tests "
                  "(cmake/python_tests.cmake)" % path)
        return 1 if unclaimed else 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
