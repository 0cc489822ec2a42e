#!/usr/bin/env python3
"""Holds the includes of conversion/, cli/ and ui/ against the order that the Layers section of
docs/design.md writes down, and lists every include that runs against it.

Usage: include_order_test.py SOURCE_ROOT [--all]
  --all  also lists every include that keeps to the order, with the places of both ends.
Exits 1 where an include runs against the order, or a file stands in no place of it, or a
place names no file.
"""
import os
import re
import sys

DESIGN = "docs/design.md"
SOURCE_ENDINGS = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
NAME = re.compile(r"`([^`]+)`")


def read_order(root):
    """The folders' layers and each folder's entries, bottom first, from the Layers section."""
    folder_layers = []  # [set of folders], bottom first
    entries = {}  # folder -> [(layer number, entry)], bottom first
    folder = None
    in_layers = False
    item = None
    with open(os.path.join(root, DESIGN), encoding="utf-8") as design:
        lines = design.read().splitlines()
    items = []
    for line in lines:
        if line.startswith("## "):
            in_layers = line.strip() == "## Layers"
            continue
        if not in_layers:
            continue
        heading = re.match(r"^#### `([^`]+/)`", line)
        if heading:
            folder = heading.group(1)
            entries[folder] = []
            item = None
            continue
        numbered = re.match(r"^(\d+)\. (.*)$", line)
        if numbered:
            item = [folder, int(numbered.group(1)), numbered.group(2)]
            items.append(item)
        elif item is not None and line.startswith("   ") and line.strip():
            item[2] += " " + line.strip()
        else:
            item = None
    for owner, number, text in items:
        names = NAME.findall(text.split(":", 1)[1] if owner is not None and ":" in text else text)
        if owner is None:
            folder_layers.append(set(names))
        else:
            entries[owner].extend((number, name) for name in names)
    return folder_layers, entries


def entry_of(path, folders):
    """The folder and the entry of the order that a file of the tree belongs to."""
    folder = max((f for f in folders if path.startswith(f)), key=len, default=None)
    if folder is None:
        return None, None
    rest = path[len(folder):]
    if "/" in rest:
        return folder, rest.split("/", 1)[0] + "/"  # a platform folder is one entry
    stem, ending = os.path.splitext(rest)
    return folder, stem if ending in SOURCE_ENDINGS else rest


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    show_all = "--all" in sys.argv[2:]
    folder_layers, entries = read_order(root)
    folder_layer = {f: n for n, layer in enumerate(folder_layers) for f in layer}
    folders = sorted(folder_layer, key=lambda f: (folder_layer[f], f))
    problems = []
    for folder in folders:
        if folder not in entries:
            problems.append(f"{folder}: no order of its files in {DESIGN}")
    # The place of each entry: its index in the folder's list, and the layer it is written in.
    place = {}
    for folder, listed in entries.items():
        for index, (layer, name) in enumerate(listed):
            key = entry_of(folder + name, folders)
            if key in place:
                problems.append(f"{folder}{name} is written twice in {DESIGN}")
            place[key] = (index, layer)

    files = []
    for folder in folders:
        for directory, subfolders, names in os.walk(os.path.join(root, folder)):
            subfolders[:] = sorted(s for s in subfolders
                                   if os.path.relpath(os.path.join(directory, s), root) + "/"
                                   not in folder_layer)
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    files.append(os.path.relpath(os.path.join(directory, name), root))
    seen = set()
    arrows = against = 0
    for path in files:
        key = entry_of(path, folders)
        seen.add(key)
        if key not in place:
            problems.append(f"{path} stands in no layer of {DESIGN}: add it where it belongs")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            includes = [m.group(1) for m in map(INCLUDE.match, source) if m]
        for included in includes:
            if not os.path.exists(os.path.join(root, included)):
                continue  # a generated header, or one of the system's
            target = entry_of(included, folders)
            if target[0] is None or target == key:
                continue
            arrows += 1
            folder, target_folder = key[0], target[0]
            if folder == target_folder:
                ok = place.get(target, (len(files), 0))[0] < place[key][0]
                where = f"{folder}: layer {place[key][1]} -> layer {place.get(target, (0, '?'))[1]}"
                if not ok:
                    where += f", {target[1]} stands after {key[1]}"
            else:
                ok = folder_layer[target_folder] < folder_layer[folder]
                where = f"{folder} -> {target_folder}"
            if not ok:
                against += 1
                print(f"AGAINST THE ORDER: {path} includes {included} ({where})")
            elif show_all:
                print(f"{path} -> {included} ({where})")
    for key in place:
        if key not in seen:
            problems.append(f"{key[0]}{key[1]} is written in {DESIGN} but no file is")
    for problem in problems:
        print(f"FAIL: {problem}")
    print(f"{arrows} includes between the entries of {', '.join(folders)}; "
          f"{against} against the order of {DESIGN}")
    return 1 if against or problems else 0


if __name__ == "__main__":
    sys.exit(main())
