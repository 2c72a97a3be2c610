#!/usr/bin/env python3
"""usage: scripts/plan-picture.py PLAN LINES OUTPUT.svg

Draws what a plan placed: its keep-out shapes, its scene's objects (grey) and the placement
lines that `vondrel plan PLAN` wrote (each name in a colour of its own), every object as a disc
of its footprint from the plan's names table. Make a PNG of it with rsvg-convert."""
import json
import os
import sys

COLOURS = ["#2e7d32", "#8d6e63", "#1565c0", "#f9a825", "#6a1b9a", "#00838f", "#c62828"]


def objects(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        for line in text:
            fields = line.rstrip("\r\n").split(None, 9)
            if len(fields) >= 9 and fields[0] == "obj":
                yield float(fields[2].replace(",", ".")), float(fields[3].replace(",", ".")), (
                    fields[9] if len(fields) > 9 else "")


def main():
    plan_path, lines_path, output = sys.argv[1:4]
    with open(plan_path, encoding="utf-8") as text:
        plan = json.load(text)
    folder = os.path.dirname(plan_path)
    footprint = {n["name"]: n.get("footprint", 1.0) for n in plan.get("names", [])}
    scene = [o for s in plan.get("scenes", []) for o in objects(os.path.join(folder, s))]
    placed = list(objects(lines_path))
    xs = [x for x, _, _ in scene + placed]
    ys = [y for _, y, _ in scene + placed]
    for shape in plan["shapes"]:
        for ring in shape.get("rings", [shape.get("points", [])]):
            xs += [p[0] for p in ring]
            ys += [p[1] for p in ring]
    left, right, bottom, top = min(xs) - 10, max(xs) + 10, min(ys) - 10, max(ys) + 10
    scale = 1200 / (right - left)
    width, height = 1200, int((top - bottom) * scale)

    def at(x, y):
        return (x - left) * scale, (top - y) * scale

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">',
           f'<rect width="{width}" height="{height}" fill="#f4f1e8"/>']
    for shape in plan["shapes"]:
        if shape["kind"] == "keep-out path":
            points = " ".join("%.1f,%.1f" % at(*p) for p in shape["points"])
            out.append(f'<polyline points="{points}" fill="none" stroke="#9e9e9e" '
                       f'stroke-width="{shape["width"] * scale:.1f}" stroke-linejoin="round"/>')
        elif shape["kind"] == "keep-out area":
            for ring in shape["rings"]:
                points = " ".join("%.1f,%.1f" % at(*p) for p in ring)
                out.append(f'<polygon points="{points}" fill="#90caf9"/>')
    for x, y, name in scene:
        r = footprint.get(name, 4) * scale
        cx, cy = at(x, y)
        out.append(f'<rect x="{cx - r:.1f}" y="{cy - r:.1f}" width="{2 * r:.1f}" '
                   f'height="{2 * r:.1f}" fill="#b0a79a" stroke="#6d6256"/>')
    names = sorted({name for _, _, name in placed})
    for x, y, name in placed:
        cx, cy = at(x, y)
        colour = COLOURS[names.index(name) % len(COLOURS)]
        out.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{footprint.get(name, 1) * scale:.1f}" '
                   f'fill="{colour}" fill-opacity="0.75"/>')
    out.append(f'<rect x="6" y="8" width="96" height="{12 + 22 * len(names)}" rx="4" '
               'fill="#ffffff" fill-opacity="0.9" stroke="#9e9e9e"/>')
    for k, name in enumerate(names):
        y = 24 + 22 * k
        out.append(f'<circle cx="20" cy="{y}" r="7" fill="{COLOURS[k % len(COLOURS)]}"/>'
                   f'<text x="34" y="{y + 5}" font-family="DejaVu Sans" font-size="15">{name}</text>')
    out.append("</svg>")
    with open(output, "w", encoding="utf-8") as svg:
        svg.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
