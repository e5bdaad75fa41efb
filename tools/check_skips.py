#!/usr/bin/env python3
"""Lists every test case that was skipped in ctest's JUnit reports and fails
on one that tests/expected_skips.txt does not expect.

A skip hides a case as well as a pass does: where the README's commands have
installed everything, every case is meant to run. Skips are found at three
levels: a ctest entry that did not run or was skipped, a GoogleTest case
("[  SKIPPED ]") and a Qt Test case ("SKIP   :").

Usage: tools/check_skips.py REPORT.xml [REPORT.xml ...]
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def expected_skips():
    """(entry, case) pairs from the list, each with the reason it gives."""
    expected = {}
    with open(os.path.join(root, "tests", "expected_skips.txt"), encoding="utf-8") as listing:
        for line in listing:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            entry, case, why = (line.split("\t") + ["", ""])[:3]
            expected[(entry, case)] = why
    return expected


def skips_in(report):
    """(entry, case, reason) for every skip the report shows."""
    found = []
    for testcase in ElementTree.parse(report).getroot().iter("testcase"):
        entry = testcase.get("name", "")
        status = testcase.get("status", "")
        if status in ("notrun", "disabled") or testcase.find("skipped") is not None:
            skipped = testcase.find("skipped")
            reason = skipped.get("message", "") if skipped is not None else status
            found.append((entry, "", reason or "not run"))
        output = "\n".join(node.text or "" for node in testcase.iter("system-out"))
        lines = output.splitlines()
        for index, line in enumerate(lines):
            # GoogleTest: "file:line: Skipped" then the reason, then the case.
            match = re.match(r"\[  SKIPPED \] (\S+) \(\d+ ms\)$", line)
            if match:
                reason = ""
                for back in range(index - 1, max(index - 6, -1), -1):
                    if lines[back].endswith(": Skipped"):
                        reason = " ".join(lines[back + 1:index]).strip()
                        break
                found.append((entry, match.group(1), reason))
            # Qt Test: "SKIP   : Class::case(row) reason".
            match = re.match(r"SKIP   : (\S+(?:\([^)]*\))?) ?(.*)$", line)
            if match:
                found.append((entry, match.group(1), match.group(2).strip()))
    return found


def main(reports):
    if not reports:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    expected = expected_skips()
    unexpected = 0
    for report in reports:
        if not os.path.exists(report):
            print(f"skips: no report {report}", file=sys.stderr)
            return 2
        for entry, case, reason in skips_in(report):
            name = f"{entry} {case}".strip()
            if (entry, case) in expected:
                print(f"skips: {name}: skipped as expected ({expected[(entry, case)]})")
            else:
                unexpected += 1
                print(f"skips: {name}: SKIPPED, not expected here: {reason or 'no reason given'}")
    if unexpected:
        print(f"skips: {unexpected} unexpected skip(s); install what the case needs, "
              "or list it in tests/expected_skips.txt with the reason", file=sys.stderr)
        return 1
    print("skips: no unexpected skip")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
