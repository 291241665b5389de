#!/usr/bin/env python3
"""Fails when a C++ source of the tree is not as the tree's .clang-format lays it out.

The sources are the tracked ones (git ls-files) when the root is a git checkout, else every
C++ file under it outside build folders. Prints each file clang-format would change and exits
1 if there is any; exits 77 (skipped) when clang-format is not installed.
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

EXTENSIONS = (".cpp", ".h", ".hpp", ".c", ".cc")
SKIPPED = 77
# Enough files per run to keep the command line short.
BATCH = 200


def tracked_sources(root):
    """The git checkout's tracked C++ files, or None when root is not one."""
    if shutil.which("git") is None:
        return None
    inside = subprocess.run(["git", "-C", str(root), "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    if inside.returncode != 0 or pathlib.Path(inside.stdout.strip()).resolve() != root:
        return None
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--", *("*" + e for e in EXTENSIONS)],
                            capture_output=True, text=True, check=True)
    return sorted(root / name for name in listed.stdout.split("\0") if name)


def globbed_sources(root):
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        found += [pathlib.Path(folder) / n for n in names if n.endswith(EXTENSIONS)]
    return sorted(found)


def unformatted(clang_format, root, files):
    """The files clang-format would change, relative to root."""
    bad = []
    for start in range(0, len(files), BATCH):
        batch = files[start:start + BATCH]
        run = subprocess.run([clang_format, "--dry-run", "--Werror", *map(str, batch)], cwd=root,
                             capture_output=True, text=True)
        for path in batch:
            if f"{path}:" in run.stderr:
                bad.append(str(path.relative_to(root)))
        if run.returncode != 0 and not any(f"{p}:" in run.stderr for p in batch):
            sys.exit(f"check_format: clang-format failed:\n{run.stderr}")
    return bad


def self_test(clang_format):
    """The check on a made-up tree with the tree's style: one file laid out as the style
    wants, one not, one in a build folder. Only the second may be reported."""
    style = pathlib.Path(__file__).resolve().parents[2] / ".clang-format"
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder).resolve()
        shutil.copy(style, root / ".clang-format")
        files = {
            "src/Good.cpp": "int Add(int a, int b);\n",
            "src/Bad.h": "int  Add(int a,int b);\n",
            "build/Made.cpp": "int  Made( );\n",
        }
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        found = unformatted(clang_format, root, globbed_sources(root))
        expected = ["src/Bad.h"]
        if found != expected:
            print(f"self test: expected {expected}, found {found}", file=sys.stderr)
            return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    parser.add_argument("--self-test", action="store_true", help="check the checker on a made-up tree")
    arguments = parser.parse_args()
    clang_format = shutil.which("clang-format")
    if clang_format is None:
        print("check_format: skipped, clang-format is not installed (debian-packages.txt names it)")
        return SKIPPED
    if arguments.self_test:
        return self_test(clang_format)
    root = arguments.root.resolve()
    files = tracked_sources(root)
    if files is None:
        files = globbed_sources(root)
    bad = unformatted(clang_format, root, files)
    for name in bad:
        print(f"{name}: not formatted (clang-format -i {name})")
    if bad:
        print(f"{len(bad)} of {len(files)} file(s) not formatted", file=sys.stderr)
        return 1
    print(f"{len(files)} file(s) formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
