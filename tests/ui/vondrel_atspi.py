#!/usr/bin/python3
"""The program as a screen reader reaches it, for end_to_end.sh: a module for its inline checks,
and these commands for the preview:

extents NAME   prints the screen position and size of the control named NAME: X Y WIDTH HEIGHT
placed SKIP    the result list's lines after the first SKIP lie along the path in "Points"
rows N         the "Points" table has N rows
"""
import math
import sys
import time

import pyatspi


def find(node, test, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if test(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), test, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def application():
    for _ in range(50):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "vondrel":
                return app
        time.sleep(0.2)
    sys.exit("no application named vondrel")


def named(name, role=None):
    app = application()
    for _ in range(25):
        node = find(app, lambda n: n.name == name and (role is None or n.getRoleName() == role))
        if node is not None:
            return node
        time.sleep(0.2)
    sys.exit("nothing named %r" % name)


def table_points():
    table = named("Points", "table").queryTable()
    points = []
    for row in range(table.nRows):
        x = float(table.getAccessibleAt(row, 0).name)
        y = float(table.getAccessibleAt(row, 1).name)
        points.append((x, y))
    return points


def distance_to_segment(p, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length))
    return math.hypot(p[0] - (ax + t * dx), p[1] - (ay + t * dy))


def main():
    command = sys.argv[1]
    if command == "extents":
        box = named(sys.argv[2]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)
    elif command == "rows":
        rows = named("Points", "table").queryTable().nRows
        if rows != int(sys.argv[2]):
            sys.exit("the Points table has %d rows" % rows)
        print("the Points table has %d rows" % rows)
    elif command == "placed":
        points = table_points()
        if len(points) != 3:
            sys.exit("the Points table has %d points: %r" % (len(points), points))
        lines = []
        for _ in range(25):
            text = named("Result", "text").queryText()
            lines = text.getText(0, -1).split("\r\n")[int(sys.argv[2]):]
            lines = [line for line in lines if line]
            if lines:
                break
            time.sleep(0.2)
        if len(lines) < 3:
            sys.exit("%d new lines in the result list" % len(lines))
        # Written with two decimals: each coordinate is within half a hundredth of the path.
        for line in lines:
            fields = line.split(" ")
            at = (float(fields[2]), float(fields[3]))
            nearest = min(distance_to_segment(at, points[i], points[i + 1]) for i in range(2))
            if fields[0] != "obj" or nearest > 0.0075:
                sys.exit("%r is %.4f from the path through %r" % (line, nearest, points))
        first = tuple(float(v) for v in lines[0].split(" ")[2:4])
        if math.dist(first, points[0]) > 0.0075:
            sys.exit("the first object %r is not at the path's start %r" % (first, points[0]))
        print("%d new lines along the path through %r" % (len(lines), points))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
