#!/usr/bin/env python3
"""Fails when anything of the add-on but its undo operations object opens, commits or aborts an operation at the host.

The host keeps one undo operation open at a time and a start commits the one open, so a second way to the host's
operations cuts the step the first holds open in two. The extension's undo operations object (rubyOperation) is the one
way: its source alone calls the host's start_operation, commit_operation and abort_operation, and the identifier table
(RubyDictionary.h) alone names them. Every source and script under extension/ and gui/ is read. Prints every other
mention as file:line and exits 1 if there is any.
"""
import argparse
import pathlib
import re
import sys
import tempfile

FOLDERS = ("extension", "gui")
SOURCES = {".h", ".hpp", ".cpp", ".c", ".rb"}
HOST_OPERATION = re.compile(r"\b(?:id_)?(?:start|commit|abort)_operation\b")
ALLOWED = {"extension/base/rubyOperation.cpp", "extension/base/RubyDictionary.h"}


def violations(root):
    found = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            if relative in ALLOWED:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                if HOST_OPERATION.search(line):
                    found.append(f"{relative}:{number}: {line.strip()}")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        files = {
            "extension/base/rubyOperation.cpp": "model_.Call(dictionary_->id_abort_operation);\n",
            "extension/base/RubyDictionary.h": 'X(start_operation, "start_operation")\n',
            "extension/scene/Writer.cpp": "// nothing here\nmodel.Call(dictionary_.id_start_operation, name);\n",
            "gui/render/Manager.cpp": "int restart_operations = 0;\n",
            "extension/core/loader.rb": "Sketchup.active_model.commit_operation\n",
            "gui/render/notes.txt": "start_operation\n",
        }
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        found = [line.split(": ", 1)[0] for line in violations(root)]
        expected = ["extension/core/loader.rb:1", "extension/scene/Writer.cpp:2"]
        if found != expected:
            print(f"self test: found {found}, expected {expected}")
            return 1
    print("self test passed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", nargs="?", type=pathlib.Path)
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    found = violations(arguments.root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} host undo operations outside rubyOperation")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
