#!/usr/bin/env python3
"""Checks a build's unity units for names their files would share.

The test programs' files are compiled several to a unit (tests/CMakeLists.txt).
Two files of one unit must not both define a name at namespace scope, nor may
one define a name that another brings in with a using-directive: together they
clash, or worse, a call finds the other file's overload and still compiles.
Such a file is listed in QV_TESTS_COMPILED_ALONE.

    scripts/unity-names.py BUILD_DIR

Prints every such name with its files and exits 1 if there is one. Needs
Universal Ctags (Debian's universal-ctags).
"""
import collections
import glob
import json
import os
import re
import subprocess
import sys

# Names that GoogleTest's macros and its printing hook give every test file.
GTEST_NAMES = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "PrintTo", "SetUp", "TearDown",
               "SetUpTestSuite", "TearDownTestSuite"}
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def tags(paths):
    """The tags of every file in `paths`, by file (one ctags run)."""
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+sK", "--fields-c++=+{properties}",
                          "--c++-kinds=fvsctgeudp", "--extras=-q", "-o", "-"] + paths,
                         capture_output=True, text=True, check=True).stdout
    by_file = collections.defaultdict(list)
    for t in map(json.loads, out.splitlines()):
        if t.get("_type") == "tag":
            by_file[t["path"]].append(t)
    return by_file


def namespace_scope(tag):
    scope = tag.get("scope", "")
    return not scope or tag.get("scopeKind") == "namespace"


def plain(scope):
    """A scope without its anonymous namespaces: what a unit shares."""
    return re.sub(r"(::)?__anon\w+", "", scope).lstrip(":")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: scripts/unity-names.py BUILD_DIR")
    # What each namespace of the project's headers declares, for the using-directives.
    declared = collections.defaultdict(set)
    listing = subprocess.run(["git", "-C", SOURCE_ROOT, "ls-files", "*.h"], capture_output=True, text=True)
    if listing.returncode == 0:
        headers = listing.stdout.split()
    else:  # a copy of the sources without git: every header outside build/
        headers = []
        for folder, folders, files in os.walk(SOURCE_ROOT):
            folders[:] = [f for f in folders if f != "build" and not f.startswith(".")]
            headers += [os.path.relpath(os.path.join(folder, f), SOURCE_ROOT) for f in files if f.endswith(".h")]
    for header_tags in tags([os.path.join(SOURCE_ROOT, h) for h in headers]).values():
        for t in header_tags:
            if t.get("scopeKind") == "namespace":
                declared[t["scope"]].add(t["name"])
    found = 0
    for unit in sorted(glob.glob(f"{sys.argv[1]}/**/Unity/unity_*.cxx", recursive=True)):
        # A generated source not yet made holds data tables only.
        sources = [s for s in re.findall(r'#include "([^"]+)"', open(unit).read()) if os.path.exists(s)]
        defined = collections.defaultdict(set)
        aliases = collections.defaultdict(set)
        internal = collections.defaultdict(set)
        imported = collections.defaultdict(set)
        source_tags = tags(sources)
        for source in sources:
            name = os.path.relpath(source, SOURCE_ROOT)
            for t in source_tags.get(source, []):
                if t["kind"] == "prototype" or t["name"] in GTEST_NAMES or not namespace_scope(t):
                    continue
                key = plain(t.get("scope", "")) + "::" + t["name"]
                defined[key].add(name)
                aliases[key].add(t.get("typeref", "") if t["kind"] == "typedef" else name)
                if "__anon" in t.get("scope", "") or "static" in t.get("properties", "") or t["kind"] == "macro":
                    internal[t["name"]].add(name)
            for namespace in re.findall(r"^using namespace ([\w:]+);", open(source).read(), re.M):
                for declared_name in declared.get(namespace, ()):
                    imported[declared_name].add(name)
        unit_name = os.path.relpath(unit, sys.argv[1])
        for key, files in sorted(defined.items()):
            # The same alias declared again names the same type: no clash.
            if len(files) > 1 and len(aliases[key]) > 1:
                found += 1
                print(f"{unit_name}: {key.lstrip(':')} defined in {', '.join(sorted(files))}")
        for key, files in sorted(internal.items()):
            others = imported.get(key, set()) - files
            if others:
                found += 1
                print(f"{unit_name}: {key} defined in {', '.join(sorted(files))}, "
                      f"brought in by a using-directive in {', '.join(sorted(others))}")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
