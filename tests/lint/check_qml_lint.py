#!/usr/bin/env python3
"""The QML linter finds nothing in the app's QML beyond what qml_lint_baseline.txt lists.

    check_qml_lint.py <build folder> <source folder> [--update]

Runs the build's lint target (app_qmllint_json, which writes <build>/app_qmllint.json) and compares
its warnings with the baseline: one line per warning, "file<TAB>kind<TAB>message", the file relative
to the source folder and no line numbers, so that an edit elsewhere in a file moves nothing. A
warning the baseline does not hold (or holds fewer times) fails the check; what the baseline holds
and the linter no longer finds is reported, so that it can be dropped. `--update` rewrites the
baseline from this run.
"""
import collections
import json
import re
import subprocess
import sys
from pathlib import Path

BASELINE = Path(__file__).with_name("qml_lint_baseline.txt")


def run_lint(build):
    report = build / "app_qmllint.json"
    report.unlink(missing_ok=True)
    # The linter exits non-zero whenever it warns; the report is what counts.
    run = subprocess.run(["cmake", "--build", str(build), "--target", "app_qmllint_json"],
                         capture_output=True, text=True)
    if not report.exists():
        sys.stdout.write(run.stdout + run.stderr)
        raise SystemExit("the lint target wrote no report")
    return json.loads(report.read_text(encoding="utf-8"))


def stable(text, source):
    """The message on one line, with no folder of this checkout and no line numbers."""
    text = " ".join(str(text).split()).replace(source.as_posix() + "/", "")
    return re.sub(r"(\.qml):\d+(:\d+)?", r"\1", text)


def warnings_of(report, source):
    """(entry, where) for every warning: entry as the baseline holds it, where with the line."""
    found = []
    for checked in report.get("files", []):
        path = Path(checked["filename"])
        name = path.relative_to(source).as_posix() if path.is_absolute() else path.as_posix()
        for warning in checked.get("warnings", []):
            kind = warning.get("id") or warning.get("type", "warning")
            entry = f"{name}\t{kind}\t{stable(warning.get('message', ''), source)}"
            found.append((entry, f"{name}:{warning.get('line', '?')}"))
    return found


def read_baseline():
    if not BASELINE.exists():
        return collections.Counter()
    lines = BASELINE.read_text(encoding="utf-8").splitlines()
    return collections.Counter(line for line in lines if line and not line.startswith("#"))


HEADER = """\
# Warnings of the QML linter (app_qmllint_json) that are known and accepted, one per occurrence:
# file, kind and message, tab-separated. tests/lint/check_qml_lint.py fails on any other; rewrite
# this file with `python3 tests/lint/check_qml_lint.py build . --update` once one is fixed.
"""


def main(build, source, update):
    found = warnings_of(run_lint(build), source)
    if update:
        BASELINE.write_text(HEADER + "".join(e + "\n" for e in sorted(e for e, _ in found)),
                            encoding="utf-8")
        print(f"baseline rewritten: {len(found)} warnings")
        return 0
    allowed = read_baseline()
    new = []
    for entry, where in found:
        if allowed[entry] > 0:
            allowed[entry] -= 1
        else:
            new.append((entry, where))
    gone = sorted(allowed.elements())
    for entry in gone:
        print(f"no longer found (drop it from the baseline): {entry}")
    for entry, where in new:
        _, kind, message = entry.split("\t", 2)
        print(f"new QML lint warning: {where}: [{kind}] {message}")
    print(f"{len(found)} warnings, {len(new)} not in the baseline, {len(gone)} baselined ones gone")
    return 1 if new else 0


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if a != "--update"]
    if len(arguments) != 2:
        raise SystemExit(__doc__)
    sys.exit(main(Path(arguments[0]).resolve(), Path(arguments[1]).resolve(), "--update" in sys.argv))
