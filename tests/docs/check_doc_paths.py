#!/usr/bin/env python3
"""Every path of the repository that README.md and docs/*.md name in backticks exists.

A path counts when it starts with one of the repository's top folders, read from the repository
itself (a list written out once left a new folder unchecked). Placeholders (`<screen>`), globs
(`*_test.cpp`) and elisions (`...`) end the part that is checked, so `app/views/<screen>/` checks
`app/views/`; a stem names the files it begins (`platform/kernel/yaml_json`).

docs/BUILD.md names, with the reason, every test that is named after a source under app/ but
does not sit at the path that mirrors it, and names none that does: kept by hand, the list fell
behind.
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


def away_from_mirror(root, test_glob, name_of, source_suffixes):
    """The tests of one kind that are named after a source under app/ but do not lie in the place
    of that source's folder under tests/."""
    folders = {}
    for source in (root / "app").rglob("*"):
        if source.suffix in source_suffixes:
            folders.setdefault(source.stem, set()).add(source.parent.relative_to(root / "app"))
    for test in sorted((root / "tests").rglob(test_glob)):
        where = next((folders[n] for n in name_of(test.stem) if n in folders), None)
        if where is not None and test.parent.relative_to(root / "tests") not in where:
            yield test.relative_to(root).as_posix()


def qml_names(stem):
    # tst_resources_page.qml tests ResourcesPage.qml (or a file named resources_page.qml).
    name = stem[len("tst_"):]
    return name, "".join(part[:1].upper() + part[1:] for part in name.split("_"))


# The list in docs/BUILD.md: one item a test, "- `tests/...`: why it is where it is", the reason
# going on over the lines indented beneath it.
AWAY_LIST = re.compile(r"Not at the mirrored path, and why:\n((?:[ \t]+\S.*\n)*)")
AWAY_ITEM = re.compile(r"^[ \t]+- `(tests/[^`]+)`:?((?:.*\n?)(?:[ \t]+[^-\s].*\n?)*)", re.M)


def mirror_faults(root):
    cxx = away_from_mirror(root, "*_test.cpp", lambda stem: [stem[: -len("_test")]], {".h", ".cpp"})
    qml = away_from_mirror(root, "tst_*.qml", qml_names, {".qml"})
    away = {*cxx, *qml}
    found = AWAY_LIST.search((root / "docs" / "BUILD.md").read_text(encoding="utf-8"))
    items = AWAY_ITEM.findall(found.group(1)) if found else []
    listed = {test: " ".join(why.split()) for test, why in items}
    faults = [f"docs/BUILD.md does not say why {test} is not at the mirrored path"
              for test in sorted(away) if not listed.get(test)]
    faults += [f"docs/BUILD.md lists {test} as not at the mirrored path, but it is"
               for test in sorted(set(listed) - away) if (root / test).exists()]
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
    faults = mirror_faults(root)
    for fault in faults:
        print(fault)
    return 1 if missing or faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]))
