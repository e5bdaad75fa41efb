"""Prints the accessibility tree of the running Tessivo as a screen reader
reads it (AT-SPI) and fails if an edit field, slider, table or progress bar
has no name. Run by accessibility_tree.sh."""
import sys
import time

import pyatspi

CHECKED = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SLIDER, pyatspi.ROLE_TABLE,
           pyatspi.ROLE_PROGRESS_BAR}


def find_application(name, tries=40):
    for _ in range(tries):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name and name.lower() in app.name.lower():
                return app
        time.sleep(0.5)
    return None


def describe(node):
    line = f"[{node.getRoleName()}] {node.name!r}"
    try:
        value = node.queryValue()
        line += f" value={value.currentValue:g} ({value.minimumValue:g}..{value.maximumValue:g})"
    except NotImplementedError:
        pass
    if node.description:
        line += f" description={node.description!r}"
    return line


def walk(node, depth, counts, unnamed, skip_cells):
    role = node.getRole()
    if skip_cells and role in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TABLE_ROW_HEADER):
        return
    print("  " * depth + describe(node))
    if role in CHECKED:
        counts[node.getRoleName()] = counts.get(node.getRoleName(), 0) + 1
        if not (node.name or "").strip():
            unnamed.append(describe(node))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, counts, unnamed, skip_cells)


def main():
    app = find_application("tessivo")
    if app is None:
        print("Tessivo is not on the accessibility bus")
        return 2
    counts, unnamed = {}, []
    walk(app, 0, counts, unnamed, skip_cells=True)
    frame = app.getChildAtIndex(0)
    extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(f"window at {extents.x},{extents.y} size {extents.width}x{extents.height}")
    print("checked:", ", ".join(f"{n} {r}" for r, n in sorted(counts.items())))
    print("unnamed:", len(unnamed))
    for line in unnamed:
        print("  ", line)
    return 1 if unnamed else 0


sys.exit(main())
