#!/usr/bin/env python3
"""Checks the include walls between layers and the folders that wrap third-party libraries.

usage: check_layers.py [ROOT]   exits non-zero and names each offending line.
"""
import re
import sys
from pathlib import Path

# Game layers, low to high. A header may include only its own layer or lower ones.
GAME_LAYERS = ["core", "wire", "livery/model", "ui/framework", "data", "car", "events", "ui", "garage",
               "livery", "backend", "online", "content", "app"]

# Engine folders and the engine folders each may include.
ENGINE = {
    "engine/base": set(),
    "engine/net": {"engine/base"},
    "engine/scene": {"engine/base"},
    "engine/platform": {"engine/base"},
    "engine/i18n": {"engine/base"},
    "engine/input": {"engine/base", "engine/platform"},
    "engine/render": {"engine/base", "engine/scene", "engine/platform"},
    "engine/physics": {"engine/base", "engine/scene"},
    "engine/audio": {"engine/base", "engine/scene"},
    "engine/ui": {"engine/base", "engine/scene", "engine/platform", "engine/render", "engine/input", "engine/i18n"},
}
SERVER_MAY_USE = {"engine/base", "engine/net", "wire", "server"}

# Upward calls from a .cpp that the behaviour demands; docs/architecture.md explains each.
UPWARD_CPP = {
    ("events", "ui"),  # a race opens its result pane and HUD
    ("car", "events"),  # a car reads the race it is in
}

# Which folder wraps each library. GLM and fmt may be used anywhere.
WRAPPERS = [
    (r"^(SDL2/)?SDL_image", {"engine/render"}),
    (r"^SDL2?/|^SDL[_.]", {"engine/platform"}),
    (r"^epoxy/", {"engine/render"}),
    (r"^(btBulletDynamicsCommon|btBulletCollisionCommon|BulletCollision|BulletDynamics|LinearMath)", {"engine/physics"}),
    (r"^AL/", {"engine/audio"}),
    (r"^(ft2build|freetype/|hb\.h|hb-|harfbuzz/|fribidi)", {"engine/ui"}),
    (r"^utf8proc", {"engine/base"}),
    (r"^(nlohmann/|zlib\.h|spdlog/)", {"engine/base"}),
    (r"^(asio|curl/)", {"engine/net"}),
    (r"^(httplib\.h|sqlite3\.h|sodium)", {"server"}),
    (r"^CLI/", {"app", "server"}),
    (r"^(gtest|gmock|benchmark)/", set()),
]
HEAVY_IN_HEADERS = re.compile(r"^(spdlog/|nlohmann/|asio|httplib\.h|btBullet)")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def folder_of(rel):
    """The layer folder a path under src/ belongs to."""
    parts = rel.split("/")
    if parts[0] == "engine" and len(parts) > 1:
        return "/".join(parts[:2])
    if parts[0] in ("livery", "ui") and len(parts) > 1 and "/".join(parts[:2]) in GAME_LAYERS:
        return "/".join(parts[:2])
    return parts[0]


def rank(folder):
    if folder.startswith("engine/"):
        return -1
    return GAME_LAYERS.index(folder) if folder in GAME_LAYERS else None


def check(root):
    src = root / "src"
    local = {p.relative_to(src).as_posix() for p in src.rglob("*") if p.suffix in (".h", ".cpp")}
    faults = []
    for rel in sorted(local):
        mine = folder_of(rel)
        is_header = rel.endswith(".h")
        for number, line in enumerate((src / rel).read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match[1]
            where = f"src/{rel}:{number}: {target}"
            if target in local or (src / target).exists():
                theirs = folder_of(target)
                if mine == "server":
                    if theirs not in SERVER_MAY_USE:
                        faults.append(f"{where}: the server may use only engine/base, engine/net and wire")
                elif mine.startswith("engine/"):
                    if theirs != mine and theirs not in ENGINE.get(mine, set()):
                        faults.append(f"{where}: {mine} may not include {theirs}")
                elif theirs == "server":
                    faults.append(f"{where}: only the server includes server/")
                elif theirs == "content" and mine not in ("content", "app"):
                    faults.append(f"{where}: only app includes content")
                else:
                    a, b = rank(mine), rank(theirs)
                    if a is not None and b is not None and b > a:
                        upward_ok = not is_header and any(
                            mine.split("/")[0] == x and theirs.split("/")[0] == y for x, y in UPWARD_CPP)
                        if not upward_ok:
                            faults.append(f"{where}: {mine} includes the higher layer {theirs}")
                continue
            for pattern, owners in WRAPPERS:
                if re.match(pattern, target):
                    if mine not in owners:
                        owner = ", ".join(sorted(owners)) or "tests"
                        faults.append(f"{where}: only {owner} includes this library")
                    break
            if is_header and HEAVY_IN_HEADERS.match(target):
                faults.append(f"{where}: too costly to include in a header; include it in the .cpp")
    return faults


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} faults")
    return 1 if faults else 0


sys.exit(main())
