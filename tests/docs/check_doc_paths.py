#!/usr/bin/env python3
"""Every path of the repository that README.md and docs/*.md name in backticks exists.

A path counts when it starts with one of the repository's top folders. Placeholders (`<screen>`),
globs (`*_test.cpp`) and elisions (`...`) end the part that is checked, so `app/views/<screen>/`
checks `app/views/`; a stem names the files it begins (`platform/kernel/yaml_json`).
"""
import re
import sys
from pathlib import Path

TOP = ("app/", "tests/", "runner/", "helper/", "plugins/", "platform/", "gallery/", "bench/",
       "cmake/", "docs/", ".ci/")
CUT = re.compile(r"[<*{\[]|\.\.\.|…")


def named_paths(text):
    for span in re.findall(r"`([^`\n]+)`", text):
        # A placeholder may hold spaces (`<its path under app/>`): it is one word.
        span = re.sub(r"<[^<>]*>", "<>", span)
        for word in span.split():
            word = word.strip(",;:()\"'")
            if word.startswith(TOP):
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


def main(root):
    root = Path(root)
    missing = []
    for doc in [root / "README.md", *sorted((root / "docs").glob("*.md"))]:
        for number, line in enumerate(doc.read_text(encoding="utf-8").splitlines(), 1):
            for path in named_paths(line):
                part = checked_part(path)
                if part and not exists(root / part):
                    missing.append(f"{doc.relative_to(root)}:{number}: {path}")
    for entry in missing:
        print(f"names a path that does not exist: {entry}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]))
