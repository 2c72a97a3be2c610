#!/usr/bin/python3
"""The program as a screen reader reaches it, for end_to_end.sh: a module for its inline checks,
and these commands for the preview:

extents NAME [ROLE]
               prints the screen position and size of the control named NAME (and of the role
               ROLE where given): X Y WIDTH HEIGHT
placed SKIP    the result list's lines after the first SKIP lie along the path in "Points"
rows N         the "Points" table has N rows
cell TABLE ROW COLUMN   prints the screen position and size of a cell of the table named TABLE
shown NAME     the control named NAME is not scrolled out of view
table NAME     prints the rows of the table named NAME, its cells parted by tabs
lines FILE     writes the result list's text to FILE and prints how many lines it holds
points FILE    writes the "Points" table's rows to FILE, a point "X Y" a line
kept SKIP KEEPOUT SCENE NAME=FOOTPRINT...
               the result list's lines after the first SKIP stand clear of each other, of the
               scene file SCENE's objects and of the keep-out area whose outline KEEPOUT holds (as
               "points" writes it): no object's centre inside the area, no two objects closer
               than the sum of their names' footprints (0 for a name not given)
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


def result_lines(skip=0):
    text = named("Result", "text").queryText().getText(0, -1)
    return [line for line in text.split("\r\n")[skip:] if line]


def objects_of(lines):
    """The objects of placement lines: (x, y, name), with the line."""
    objects = []
    for line in lines:
        fields = line.split(" ")
        if fields[0] != "obj" or len(fields) != 10:
            sys.exit("not a placement line: %r" % line)
        objects.append((float(fields[2]), float(fields[3]), fields[9], line))
    return objects


def inside(point, ring):
    """Even-odd rule: whether the point lies inside the ring."""
    x, y = point
    result = False
    for (ax, ay), (bx, by) in zip(ring, ring[1:] + ring[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            result = not result
    return result


def check_kept(skip, keep_out_file, scene_file, footprints):
    ring = [tuple(float(v) for v in line.split()) for line in open(keep_out_file) if line.strip()]
    if len(ring) < 3:
        sys.exit("the keep-out area has %d points" % len(ring))
    placed = []
    for _ in range(50):
        placed = objects_of(result_lines(skip))
        if placed:
            break
        time.sleep(0.2)
    scene = objects_of(line.rstrip("\r\n") for line in open(scene_file, newline="")
                       if line.startswith("obj "))
    # Written with two decimals: a distance may be short by twice half a hundredth's diagonal.
    slack = 0.015
    for x, y, name, line in placed:
        if inside((x, y), ring):
            sys.exit("%r stands inside the keep-out area %r" % (line, ring))
    everything = placed + scene
    for i, (x, y, name, line) in enumerate(placed):
        for other in everything[i + 1:]:
            least = footprints.get(name, 0.0) + footprints.get(other[2], 0.0)
            gap = math.hypot(x - other[0], y - other[1])
            if gap < least - slack:
                sys.exit("%r and %r are %.3f apart, their footprints %.3f" %
                         (line, other[3], gap, least))
    counts = {}
    for _, _, name, _ in placed:
        counts[name] = counts.get(name, 0) + 1
    print("%d placed objects clear of the keep-out area, of %d scene objects and of each other: %s"
          % (len(placed), len(scene), ", ".join("%d %s" % (n, k) for k, n in sorted(counts.items()))))


def main():
    command = sys.argv[1]
    if command == "extents":
        role = sys.argv[3] if len(sys.argv) > 3 else None
        box = named(sys.argv[2], role).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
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
    elif command == "cell":
        table = named(sys.argv[2], "table").queryTable()
        cell = table.getAccessibleAt(int(sys.argv[3]), int(sys.argv[4]))
        if cell is None:
            sys.exit("no cell %s, %s in %s" % (sys.argv[3], sys.argv[4], sys.argv[2]))
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)
    elif command == "shown":
        # Shown when no container cuts it off: not scrolled out of its scroll area's view.
        node = named(sys.argv[2])
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        up = node.parent
        while up is not None and up.getRoleName() != "application":
            view = up.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if not (view.y <= box.y and box.y + box.height <= view.y + view.height):
                sys.exit("%r is out of view" % sys.argv[2])
            up = up.parent
    elif command == "table":
        table = named(sys.argv[2], "table").queryTable()
        for row in range(table.nRows):
            print("\t".join(table.getAccessibleAt(row, column).name
                            for column in range(table.nColumns)))
    elif command == "lines":
        text = named("Result", "text").queryText().getText(0, -1)
        with open(sys.argv[2], "w", newline="") as out:
            out.write(text)
        print(len([line for line in text.split("\r\n") if line]))
    elif command == "points":
        with open(sys.argv[2], "w") as out:
            for x, y in table_points():
                out.write("%r %r\n" % (x, y))
    elif command == "kept":
        footprints = {}
        for given in sys.argv[5:]:
            name, footprint = given.split("=")
            footprints[name] = float(footprint)
        check_kept(int(sys.argv[2]), sys.argv[3], sys.argv[4], footprints)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
