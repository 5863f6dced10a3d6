#!/usr/bin/env bash
# Fails, naming FILE:LINE and the include, when an #include under src/ breaks the
# floors written in src/floors.txt: it goes up a floor, goes sideways where the
# file does not allow it, reaches game code from src/platform/, or brings a
# third-party header outside src/platform/ that the file does not allow. It also
# refuses WW_REGISTER_COMPONENT outside src/platform/: the game's types are named
# at start-up by their folder's registration function, never by a static
# initialiser.
# Usage: scripts/check_floors.sh [SRC_DIR] (default: the tree's src/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="${1:-$root/src}"
command -v python3 >/dev/null || { echo "check_floors: python3 is not installed"; exit 1; }
exec python3 - "$src" <<'PY'
import os
import re
import sys

src = sys.argv[1]
floors_path = os.path.join(src, "floors.txt")
problems = []


def fail(where, what):
    problems.append(f"{where}: {what}")


# ---------------------------------------------------------------- the floors file
floor_of = {}   # folder -> floor number, 0 at the bottom
sideways = set()  # (a, b): a may include b
vocabulary = []
system = set()
try:
    with open(floors_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
except OSError as e:
    print(f"check_floors: cannot read {floors_path}: {e.strerror}")
    sys.exit(1)
floors = 0
for number, raw in enumerate(lines, 1):
    words = raw.split("#", 1)[0].split()
    if not words:
        continue
    where = f"src/floors.txt:{number}"
    kind, names = words[0], words[1:]
    if not names:
        fail(where, f'"{kind}" names nothing')
    elif kind == "floor":
        for name in names:
            if name in floor_of:
                fail(where, f'folder "{name}" is on two floors')
            floor_of[name] = floors
        floors += 1
    elif kind == "sideways":
        if len(names) != 2:
            fail(where, '"sideways" takes two folders')
        else:
            sideways.add((names[0], names[1]))
            sideways.add((names[1], names[0]))
    elif kind == "vocabulary":
        vocabulary.extend(names)
    elif kind == "system":
        system.update(names)
    else:
        fail(where, f'unknown word "{kind}" (floor, sideways, vocabulary or system)')
for a, b in sorted(sideways):
    if a not in floor_of or b not in floor_of:
        fail("src/floors.txt", f'sideways names a folder on no floor: "{a}" "{b}"')
    elif floor_of[a] != floor_of[b]:
        fail("src/floors.txt", f'sideways "{a}" "{b}": they are not on one floor')
if "platform" not in floor_of:
    fail("src/floors.txt", 'the folder "platform" is on no floor')
elif floor_of["platform"] != 0:
    fail("src/floors.txt", '"platform" must be the bottom floor')

folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
for folder in folders:
    if folder not in floor_of:
        fail(f"src/{folder}/", "this folder is on no floor of src/floors.txt")
for folder in sorted(floor_of):
    if folder not in folders:
        fail("src/floors.txt", f'"{folder}" is no folder of src/')

# ---------------------------------------------------------------- the includes
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
self_registration = re.compile(r'^\s*WW_REGISTER_COMPONENT\s*\(')


def standard(header):
    # <vector>, <cmath>, <sys/...> aside: the standard library's names have
    # neither a dot nor a slash.
    return "." not in header and "/" not in header


def third_party_allowed(header):
    return any(header == p or header.startswith(p + "/") for p in vocabulary) or header in system


checked = 0
for folder in folders:
    if folder not in floor_of:
        continue
    for dirpath, dirnames, filenames in os.walk(os.path.join(src, folder)):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inl")):
                continue
            path = os.path.join(dirpath, name)
            shown = "src/" + os.path.relpath(path, src)
            checked += 1
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    if folder != "platform" and self_registration.match(text):
                        fail(f"{shown}:{number}", "WW_REGISTER_COMPONENT registers from a static initialiser: "
                                                 "use WW_DEFINE_COMPONENT and name the type in the folder's "
                                                 "registration function")
                        continue
                    m = include.match(text)
                    if not m:
                        continue
                    bracket, header = m.groups()
                    where = f"{shown}:{number}"
                    quoted = f"#include {bracket}{header}{'>' if bracket == '<' else chr(34)}"
                    target = header.split("/", 1)[0] if "/" in header else None
                    if bracket == '"' or target in floor_of:
                        if target is None:
                            fail(where, f"{quoted}: name the header by its folder under src/")
                            continue
                        if target not in floor_of:
                            fail(where, f'{quoted}: "{target}" is no folder on the floors')
                            continue
                        if target == folder:
                            continue
                        if folder == "platform":
                            fail(where, f"{quoted}: the platform includes no game code")
                        elif floor_of[target] > floor_of[folder]:
                            fail(where, f'{quoted} goes up from "{folder}" (floor {floor_of[folder]}) '
                                        f'to "{target}" (floor {floor_of[target]})')
                        elif floor_of[target] == floor_of[folder] and (folder, target) not in sideways:
                            fail(where, f'{quoted} goes sideways from "{folder}" to "{target}", '
                                        "which src/floors.txt does not allow")
                        continue
                    if standard(header) or folder == "platform" or third_party_allowed(header):
                        continue
                    fail(where, f"{quoted}: a third-party header outside src/platform/ "
                                "(put it behind an interface of the platform)")

for problem in problems:
    print(f"check_floors: {problem}")
if problems:
    print(f"check_floors: {len(problems)} problem(s); the floors are in src/floors.txt")
    sys.exit(1)
print(f"check_floors: {checked} files keep to the {floors} floors of src/floors.txt")
PY
