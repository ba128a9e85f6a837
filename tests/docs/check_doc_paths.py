#!/usr/bin/env python3
"""Every path of the repository that README.md and docs/*.md name in backticks exists.

A path counts when it starts with one of the repository's top folders, read from the repository
itself (a list written out once left a new folder unchecked). Placeholders (`<screen>`), globs
(`*_test.cpp`) and elisions (`...`) end the part that is checked, so `app/views/<screen>/` checks
`app/views/`; a stem names the files it begins (`platform/kernel/yaml_json`).

The figures docs/BUILD.md gives for the tests named after a source under app/ ("N of M C++ pairs
and K of L QML pairs are at the mirrored path") are the tree's, and it names every test that is
not at the mirrored path: counted by hand, they fell behind.
"""
import re
import sys
from pathlib import Path

# Build folders and the version control's own are not the repository's paths.
NOT_TOP = re.compile(r"build.*|\.git|\.cache")
CUT = re.compile(r"[<*{\[]|\.\.\.|…")


def top_folders(root):
    folders = (d.name for d in root.iterdir() if d.is_dir() and not NOT_TOP.fullmatch(d.name))
    return tuple(sorted(f"{name}/" for name in folders))


def named_paths(text, top):
    for span in re.findall(r"`([^`\n]+)`", text):
        # A placeholder may hold spaces (`<its path under app/>`): it is one word.
        span = re.sub(r"<[^<>]*>", "<>", span)
        for word in span.split():
            word = word.strip(",;:()\"'")
            if word.startswith(top):
                yield word


def checked_part(path):
    cut = CUT.search(path)
    if cut:
        path = path[: cut.start()]
        path = path[: path.rfind("/") + 1] if "/" in path else ""
    return path.split(":")[0]


def exists(path):
    # A file may be named by its stem, as `platform/kernel/yaml_json` names the pair of files.
    return path.exists() or any(path.parent.glob(path.name + ".*"))


def mirrored_pairs(root, test_glob, name_of, source_suffixes):
    """(pairs at the mirrored path, pairs, the tests of the others) for one kind of test: a test
    pairs with the sources under app/ named as it is named; it is at the mirrored path when one of
    them lies in its folder's place under app/."""
    folders = {}
    for source in (root / "app").rglob("*"):
        if source.suffix in source_suffixes:
            folders.setdefault(source.stem, set()).add(source.parent.relative_to(root / "app"))
    pairs, elsewhere = 0, []
    for test in sorted((root / "tests").rglob(test_glob)):
        where = next((folders[n] for n in name_of(test.stem) if n in folders), None)
        if where is None:
            continue
        pairs += 1
        if test.parent.relative_to(root / "tests") not in where:
            elsewhere.append(test.relative_to(root).as_posix())
    return pairs - len(elsewhere), pairs, elsewhere


def qml_names(stem):
    # tst_resources_page.qml tests ResourcesPage.qml (or a file named resources_page.qml).
    name = stem[len("tst_"):]
    return name, "".join(part[:1].upper() + part[1:] for part in name.split("_"))


PAIRS = re.compile(r"\d+\s+of\s+\d+\s+C\+\+\s+pairs\s+and\s+\d+\s+of\s+\d+\s+QML\s+pairs")


def pair_faults(root):
    cxx = mirrored_pairs(root, "*_test.cpp", lambda stem: [stem[: -len("_test")]], {".h", ".cpp"})
    qml = mirrored_pairs(root, "tst_*.qml", qml_names, {".qml"})
    build = (root / "docs" / "BUILD.md").read_text(encoding="utf-8")
    said = PAIRS.search(build)
    counted = f"{cxx[0]} of {cxx[1]} C++ pairs and {qml[0]} of {qml[1]} QML pairs"
    faults = []
    if not said or said.group(0).split() != counted.split():
        faults.append(f"docs/BUILD.md should say \"{counted}\" are at the mirrored path")
    faults += [f"docs/BUILD.md does not say why {test} is not at the mirrored path"
               for test in cxx[2] + qml[2] if f"`{test}`" not in build]
    return faults


def main(root):
    root = Path(root)
    top = top_folders(root)
    missing = []
    for doc in [root / "README.md", *sorted((root / "docs").glob("*.md"))]:
        for number, line in enumerate(doc.read_text(encoding="utf-8").splitlines(), 1):
            for path in named_paths(line, top):
                part = checked_part(path)
                if part and not exists(root / part):
                    missing.append(f"{doc.relative_to(root)}:{number}: {path}")
    for entry in missing:
        print(f"names a path that does not exist: {entry}")
    faults = pair_faults(root)
    for fault in faults:
        print(fault)
    return 1 if missing or faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]))
