#!/usr/bin/env python3
"""Fails when a folder includes a header of a folder above it, or modules include each other in a circle.

Headers are included by bare name ("Render.h"), so each name is looked up in the
folders the rules name. A rule reads: files under LOWER include no header of UPPER
(optionally only the listed headers of UPPER, or all of them but the listed ones). Inside one folder, a rule reads: the
listed files include none of the listed headers of their own folder. A folder that stands alone includes its own headers
and the standard library's, nothing else. Test folders include headers of their own and of tests/support, none of
another test folder's; tests/support includes none of a test folder's. A module is a header with the source of its name,
and a circle may close through a source (a.h includes b.h, b.cpp includes a.h). Prints every offending include as
file:line: header and every circle as the files that carry its includes, a.h -> b.cpp -> a.h, and exits 1 if there is
any.
"""
import argparse
import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCES = {".h", ".hpp", ".cpp", ".c"}


class AllBut(tuple):
    """Every header of the upper folder counts but these."""


class Own(str):
    """A folder's own files, without those of its subfolders."""


# The engine stand-in's public headers. The add-on builds against an engine that ships only its KSDK declarations
# (KerkytheaEcho.h): it includes no other header of the stand-in.
ENGINE_HEADERS = "platform/engine/include"
# The engine stand-in, which includes its own headers and the IES reader, nothing of the add-on's libraries.
ENGINE = "platform/engine"
# The add-on's IES reader, which the extension and the engine stand-in both compile: it stands on the standard library
# alone.
PHOTOMETRY = "photometry"
# Each folder under tests/ but the shared one is one test's (or one group's) own.
TESTS = "tests"
TEST_SUPPORT = "support"

# (lower folder, upper folder, headers of the upper folder that count: None for all of them, a list for only those,
# AllBut for all but those). A lower folder given as Own counts only its own files, not its subfolders'.
RULES = [
    ("extension/base", "extension/scene", None),
    ("extension/base", "extension/core", None),
    ("extension/scene", "extension/core", None),
    ("gui/foundation", "gui/render", None),
    ("gui/foundation", "gui/editors", None),
    ("gui/foundation", "gui/app", None),
    ("gui/render", "gui/editors", None),
    ("gui/render", "gui/app", None),
    ("gui/editors", "gui/app", None),
    # The light and material editors share only what gui/editors holds itself, and that serves both.
    ("gui/editors/light", "gui/editors/material", None),
    ("gui/editors/material", "gui/editors/light", None),
    (Own("gui/editors"), "gui/editors/light", None),
    (Own("gui/editors"), "gui/editors/material", None),
    ("interfaces", "extension", None),
    ("interfaces", "gui", None),
    ("extension", "gui", None),
    ("gui", "extension", None),
    ("extension", ENGINE_HEADERS, AllBut(["KerkytheaEcho.h"])),
    ("gui", ENGINE_HEADERS, None),
    (ENGINE, "extension", None),
    (ENGINE, "gui", None),
    (ENGINE, "interfaces", None),
]

# Folders that stand on the standard library alone: the IES reader, which the extension and the engine stand-in both
# compile.
STANDALONE = [PHOTOMETRY]
# The headers of the C++ standard library (C++20), with those of C it carries.
STANDARD_HEADERS = set("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts condition_variable
    coroutine deque exception execution expected filesystem format forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource
    mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
    shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view syncstream
    system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
    vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef cstdint cstdio
    cstdlib cstring ctime cuchar cwchar cwctype
    """.split())
# Where the headers are whose circles count: the libraries, the stand-ins, the plug-ins and what tests and benchmarks
# share.
CIRCLE_FOLDERS = ["bench", "extension", "gui", "interfaces", "photometry", "platform", "plugins", "tests"]

# (folder, files by name without extension, headers of the same folder they include none of)
WITHIN_RULES = [
    # A model's render and scene objects get what they use from the model's context at
    # construction; the context gets what it uses from the application.
    ("extension/core", ["Render", "RenderLog", "RenderSettings", "SceneBuilder", "RenderOperation",
                        "LegacyRenderOperation", "PreviewRender", "rubySceneIterator"],
     ["Context.h", "OrvelleApp.h"]),
    ("extension/core", ["Context"], ["OrvelleApp.h"]),
    # The walks fill the models that start them and send the lights they meet through the lights' own export: they
    # call back into neither model.
    ("extension/scene", ["GeometryWalk", "LightWalk"], ["rubyModel.h", "rubyDefModel.h"]),
    # The material preview and the scene builds get what they use from the render object
    # that owns them.
    ("extension/core", ["PreviewRender", "RayTracerSettings", "RenderOperation", "LegacyRenderOperation",
                        "RenderLog", "RenderSettings", "SceneBuilder"],
     ["Render.h"]),
]


def files_under(root, folder):
    base = root / folder
    if not base.is_dir():
        sys.exit(f"check_includes: no folder {folder} under {root}")
    found = base.glob("*") if isinstance(folder, Own) else base.rglob("*")
    return sorted(p for p in found if p.suffix in SOURCES and p.is_file())


def violations(root, lower, upper, only):
    upper_headers = {p.name for p in files_under(root, upper) if p.suffix in {".h", ".hpp"}}
    if only is not None:
        missing = set(only) - upper_headers
        if missing:
            sys.exit(f"check_includes: {upper} has no {', '.join(sorted(missing))}")
        upper_headers = upper_headers - set(only) if isinstance(only, AllBut) else set(only)
    lower_headers = {p.name for p in files_under(root, lower) if p.suffix in {".h", ".hpp"}}
    for path in files_under(root, lower):
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = pathlib.PurePosixPath(match.group(1)).name
            # A header of the same name in the lower folder is the one found first.
            if name in upper_headers and name not in lower_headers:
                yield f"{path.relative_to(root)}:{number}: includes {upper}/{name}"


def within_violations(root, folder, stems, headers):
    files = files_under(root, folder)
    names = {p.name for p in files}
    missing = sorted(set(headers) - names) + sorted(set(stems) - {p.stem for p in files})
    if missing:
        sys.exit(f"check_includes: {folder} has no {', '.join(missing)}")
    for path in files:
        if path.stem not in stems:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            header = pathlib.PurePosixPath(match.group(1)) if match else None
            # A file's own header is never against the order.
            if header and header.name in headers and header.stem != path.stem:
                yield f"{path.relative_to(root)}:{number}: includes {folder}/{match.group(1)}"


def standalone_violations(root, folder):
    own = {p.name for p in files_under(root, folder) if p.suffix in {".h", ".hpp"}}
    for path in files_under(root, folder):
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = ANY_INCLUDE.match(line)
            if not match:
                continue
            quoted, header = match.group(1) == '"', match.group(2)
            if quoted and pathlib.PurePosixPath(header).name not in own:
                yield f"{path.relative_to(root)}:{number}: includes {header}, not of {folder}"
            elif not quoted and header not in STANDARD_HEADERS:
                yield f"{path.relative_to(root)}:{number}: includes <{header}>, not of the standard library"


def test_folder_violations(root):
    folders = sorted(p.name for p in (root / TESTS).iterdir() if p.is_dir())
    headers = {f: {p.name for p in files_under(root, f"{TESTS}/{f}") if p.suffix in {".h", ".hpp"}} for f in folders}
    shared = headers.get(TEST_SUPPORT, set())
    for folder in folders:
        # The shared kit is below every test folder: it includes none of theirs.
        others = {name: other for other in folders if other not in (folder, TEST_SUPPORT) for name in headers[other]}
        for path in files_under(root, f"{TESTS}/{folder}"):
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                name = pathlib.PurePosixPath(match.group(1)).name if match else None
                # The folder's own header, or the shared kit's of the same name, is the one found first.
                if name in others and name not in headers[folder] and name not in shared:
                    yield f"{path.relative_to(root)}:{number}: includes {TESTS}/{others[name]}/{name}"


def include_circles(root, folders):
    """Each circle of modules that include each other, once, from its first module: a module is a header and the
    source of the same name beside it (or, with none beside it, the only header of that name), and it includes what
    either file includes, so a circle may close through a source. Told as the files that carry each include, ending at
    the header the circle comes back to: a.h -> b.cpp -> a.h. A bare name is the header of the including file's folder
    when it has one, else every header of that name."""
    files = [p for f in folders if (root / f).is_dir() for p in files_under(root, f)]
    headers = [p for p in files if p.suffix in {".h", ".hpp"}]
    by_name = {}
    for path in headers:
        by_name.setdefault(path.name, []).append(path)
    by_stem = {}
    for path in headers:
        by_stem.setdefault(path.stem, []).append(path)

    def module_of(path):
        if path.suffix in {".h", ".hpp"}:
            return path
        beside = [h for h in by_stem.get(path.stem, []) if h.parent == path.parent]
        alone = by_stem.get(path.stem, [])
        return beside[0] if beside else alone[0] if len(alone) == 1 else path

    # module -> [(module it includes, the file that includes it)], the header's includes before the source's.
    edges = {}
    for path in sorted(files, key=lambda p: (p.suffix not in {".h", ".hpp"}, p)):
        module = module_of(path)
        found = edges.setdefault(module, [])
        for line in path.read_text(errors="replace").splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            candidates = by_name.get(pathlib.PurePosixPath(match.group(1)).name, [])
            near = [c for c in candidates if c.parent == path.parent]
            found += [(c, path) for c in near or candidates if c != module and c not in (m for m, _ in found)]
    # Each module's circle back to itself through modules after it in the order, so that each circle is found once.
    modules = sorted(edges)
    order = {module: i for i, module in enumerate(modules)}
    for start in modules:
        trail, seen = [], {start}
        stack = [iter(edges[start])]
        while stack:
            step = next(stack[-1], None)
            if step is None:
                stack.pop()
                if trail:
                    trail.pop()
                continue
            module, via = step
            if module == start:
                yield " -> ".join(str(p.relative_to(root)) for p in [*(v for _, v in trail), via, start])
                break
            if order.get(module, -1) > order[start] and module not in seen:
                seen.add(module)
                trail.append(step)
                stack.append(iter(edges.get(module, [])))


def check(root):
    return ([v for lower, upper, only in RULES for v in violations(root, lower, upper, only)] +
            [v for folder in STANDALONE for v in standalone_violations(root, folder)])


def made_up_tree(root, files):
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)


def expect(what, found, expected):
    if found == expected:
        return 0
    print(f"self test, {what}: expected {expected}, found {found}", file=sys.stderr)
    return 1


def self_test():
    """The check on small made-up trees. One pair of folders: one include upward, one
    downward, one of a header that both folders have; only the upward one may be reported,
    and the downward one only when its header counts. The engine's headers under the real
    rules: the add-on may include the KSDK declarations and nothing else of the engine, the
    GUI nothing at all.
    The add-on's IES reader under the real rules: the extension and the engine stand-in may include it, it includes
    its own headers and the standard library's and nothing else (a library's, a stand-in's, the plug-ins' interface, a
    system library's), and the engine stand-in nothing of the add-on's libraries.
    The GUI's floors under the real rules: every include from the foundation into a floor
    above it, and from render or the editors into the application layer, is reported; the
    includes downward are not. Between the editors: an include from the light editor into the
    material editor, the other way, or from the editors' shared files into either is reported;
    both editors may include the shared files. Inside one folder: the include a rule forbids is reported,
    the header's own file and a file the rule does not list may include it. Test folders: an include of another test
    folder's header is reported, of the folder's own or the shared kit's (even where another test folder has one of
    that name) not; the shared kit's include of a test folder's header is reported, of its own not. Circles: two
    headers that include each other and three in a ring are reported once each, from their first header; a header
    included by a circle's header but outside it is not, nor a circle that a header of the including folder's own
    breaks. A circle that closes through a source is reported, with the source in another folder than its header when
    that header is the only one of its name; a source that includes its own header, or one with no header of its name
    that includes both ends, is no circle."""
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        made_up_tree(root, {
            "low/Low.h": "#pragma once\n#include \"Same.h\"\n",
            "low/Same.h": "#pragma once\n",
            "low/Low.cpp": '#include "Low.h"\n  #  include "sub/High.h"\n',
            "high/sub/High.h": '#pragma once\n#include "Low.h"\n',
            "high/Same.h": "#pragma once\n",
        })
        failures += expect("one pair", list(violations(root, "low", "high", None)),
                           ["low/Low.cpp:2: includes high/High.h"])
        failures += expect("all headers but one", list(violations(root, "high", "low", AllBut(["Low.h"]))), [])
        failures += expect("only one header", list(violations(root, "high", "low", ["Low.h"])),
                           ["high/sub/High.h:2: includes low/Low.h"])
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        made_up_tree(root, {
            "core/Up.h": "#pragma once\n",
            "core/Up.cpp": '#include "Up.h"\n',
            "core/Side.cpp": '#include "Up.h"\n',
            "core/sub/Down.h": '#pragma once\n#include "Side.h"\n#include "Up.h"\n',
        })
        failures += expect("inside one folder", list(within_violations(root, "core", ["Up", "Down"], ["Up.h"])),
                           ["core/sub/Down.h:3: includes core/Up.h"])
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for lower, upper, _ in RULES:
            (root / lower).mkdir(parents=True, exist_ok=True)
            (root / upper).mkdir(parents=True, exist_ok=True)
        made_up_tree(root, {
            "gui/foundation/Kit.h": "#pragma once\n",
            "gui/foundation/Kit.cpp": '#include "Window.h"\n#include "Editor.h"\n#include "Controller.h"\n',
            "gui/render/Window.h": '#pragma once\n#include "Kit.h"\n',
            "gui/render/Window.cpp": '#include "Window.h"\n#include "Controller.h"\n',
            "gui/editors/material/Editor.h": '#pragma once\n#include "Kit.h"\n#include "Window.h"\n#include "Shared.h"\n',
            "gui/editors/material/Editor.cpp": '#include "Editor.h"\n#include "Lamp.h"\n',
            "gui/editors/light/Lamp.h": '#pragma once\n#include "Shared.h"\n',
            "gui/editors/light/Light.cpp": '#include "Editor.h"\n#include "Controller.h"\n#include "Lamp.h"\n',
            "gui/editors/Shared.h": '#pragma once\n#include "Window.h"\n',
            "gui/editors/Shared.cpp": '#include "Shared.h"\n#include "Lamp.h"\n',
            "gui/app/Controller.h": '#pragma once\n#include "Kit.h"\n',
            "gui/app/Controller.cpp": '#include "Controller.h"\n#include "Window.h"\n#include "Editor.h"\n',
            "platform/engine/include/KerkytheaEcho.h": "#pragma once\n",
            "platform/engine/include/IesTable.h": "#pragma once\n",
            "extension/base/Engine.cpp": '#include "KerkytheaEcho.h"\n#include "IesTable.h"\n',
            "gui/render/Canvas.cpp": '#include "KerkytheaEcho.h"\n',
            "extension/core/Context.h": "#pragma once\n",
            "extension/scene/Web.cpp": '#include "Profile.h"\n',
            "photometry/Profile.h": "#pragma once\n",
            "photometry/Profile.cpp": '#include "Profile.h"\n#include "Kit.h"\n#include "KerkytheaEcho.h"\n'
                                      '#include <vector>\n#include "TheaPlugin.h"\n#include <expat.h>\n',
            "plugins/include/TheaPlugin.h": "#pragma once\n",
            "platform/engine/src/Light.cpp": '#include "Profile.h"\n#include "Context.h"\n',
        })
        failures += expect("the GUI's floors and the engine's headers", sorted(check(root)), [
            "extension/base/Engine.cpp:2: includes platform/engine/include/IesTable.h",
            "gui/editors/Shared.cpp:2: includes gui/editors/light/Lamp.h",
            "gui/editors/light/Light.cpp:1: includes gui/editors/material/Editor.h",
            "gui/editors/light/Light.cpp:2: includes gui/app/Controller.h",
            "gui/editors/material/Editor.cpp:2: includes gui/editors/light/Lamp.h",
            "gui/foundation/Kit.cpp:1: includes gui/render/Window.h",
            "gui/foundation/Kit.cpp:2: includes gui/editors/Editor.h",
            "gui/foundation/Kit.cpp:3: includes gui/app/Controller.h",
            "gui/render/Canvas.cpp:1: includes platform/engine/include/KerkytheaEcho.h",
            "gui/render/Window.cpp:2: includes gui/app/Controller.h",
            "photometry/Profile.cpp:2: includes Kit.h, not of photometry",
            "photometry/Profile.cpp:3: includes KerkytheaEcho.h, not of photometry",
            "photometry/Profile.cpp:5: includes TheaPlugin.h, not of photometry",
            "photometry/Profile.cpp:6: includes <expat.h>, not of the standard library",
            "platform/engine/src/Light.cpp:2: includes extension/Context.h",
        ])
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        made_up_tree(root, {
            "tests/support/Kit.h": "#pragma once\n",
            "tests/support/Same.h": "#pragma once\n",
            "tests/a/Fixture.h": '#pragma once\n#include "Kit.h"\n',
            "tests/a/ATest.cpp": '#include "Fixture.h"\n#include "Same.h"\n#include "Helper.h"\n#include "Own.h"\n',
            "tests/a/Own.h": "#pragma once\n",
            "tests/b/Helper.h": "#pragma once\n",
            "tests/b/Same.h": "#pragma once\n",
            "tests/b/Own.h": "#pragma once\n",
            "tests/b/BTest.cpp": '#include "Helper.h"\n#include "Kit.h"\n#include "Fixture.h"\n',
            "tests/support/Kit.cpp": '#include "Kit.h"\n#include "Same.h"\n#include "Fixture.h"\n',
        })
        failures += expect("test folders", sorted(test_folder_violations(root)), [
            "tests/a/ATest.cpp:3: includes tests/b/Helper.h",
            "tests/b/BTest.cpp:3: includes tests/a/Fixture.h",
            "tests/support/Kit.cpp:3: includes tests/a/Fixture.h",
        ])
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        made_up_tree(root, {
            "x/A.h": '#pragma once\n#include "B.h"\n#include "Leaf.h"\n',
            "y/B.h": '#pragma once\n#include "C.h"\n',
            "y/C.h": '#pragma once\n#include "A.h"\n',
            "x/Leaf.h": "#pragma once\n",
            "x/Above.h": '#pragma once\n#include "A.h"\n',
            "x/P.h": '#pragma once\n#include "Q.h"\n',
            "x/Q.h": '#pragma once\n#include "P.h"\n',
            "x/Q.cpp": '#include "Q.h"\n',
            "x/N.h": '#pragma once\n#include "Same.h"\n',
            "x/Same.h": "#pragma once\n",
            "z/Same.h": '#pragma once\n#include "N.h"\n',
            "m/Index.h": '#pragma once\n#include "Model.h"\n',
            "m/Index.cpp": '#include "Index.h"\n',
            "m/Model.h": "#pragma once\n",
            "m/Model.cpp": '#include "Model.h"\n#include "Index.h"\n',
            "m/Kinds.cpp": '#include "Index.h"\n#include "Model.h"\n',
            "m/Lone.h": '#pragma once\n#include "Model.h"\n',
            "e/include/Tex.h": "#pragma once\n",
            "e/src/Tex.cpp": '#include "Tex.h"\n#include "Plug.h"\n',
            "e/src/Plug.h": '#pragma once\n#include "Tex.h"\n',
        })
        failures += expect("include circles", sorted(include_circles(root, ["e", "m", "x", "y", "z"])), [
            "e/src/Tex.cpp -> e/src/Plug.h -> e/include/Tex.h",
            "m/Index.h -> m/Model.cpp -> m/Index.h",
            "x/A.h -> y/B.h -> y/C.h -> x/A.h",
            "x/P.h -> x/Q.h -> x/P.h",
        ])
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    parser.add_argument("--self-test", action="store_true", help="check the checker on a made-up tree")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    root = arguments.root.resolve()
    found = check(root)
    found += [v for folder, stems, headers in WITHIN_RULES for v in within_violations(root, folder, stems, headers)]
    found += list(test_folder_violations(root))
    circles = list(include_circles(root, CIRCLE_FOLDERS))
    for v in found:
        print(v)
    for circle in circles:
        print(f"include circle: {circle}")
    if found:
        print(f"{len(found)} include(s) against the layer order", file=sys.stderr)
    if circles:
        print(f"{len(circles)} include circle(s)", file=sys.stderr)
    return 1 if found or circles else 0


if __name__ == "__main__":
    sys.exit(main())
